#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QTimer;

// The small dark box near a pane's top-right corner that shows what the cash register rings up.
// It is a top-level tool window following its pane in screen coordinates (the player's native
// surface would cover a child widget), and it closes itself 10 s after the last text.
class CPosCoverWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHideAfterMs = 10000;

    explicit CPosCoverWidget(QWidget *parent);
    ~CPosCoverWidget() override;

    // Shows a text: it replaces the former one, the box scrolls to its end and the hide timer
    // starts again.
    void UpDateUIInfo(QString text);
    bool IsHideTimerActive() const;
    // Top-right of the parent: (parent width - own width - 20, 40), in screen coordinates.
    void Reposition();

    QString Text() const;
    int HideTimerRemaining() const;
    QScrollArea *ScrollArea() const { return m_pScrollArea; }

signals:
    void sgnClosePoscoversSatus();

public slots:
    void HidePosInfoWgt();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();
    void FollowAncestors();
    void UpdateMask();

    QWidget *m_pPosCoverWgt = nullptr;
    QScrollArea *m_pScrollArea = nullptr;
    QLabel *m_pPosInfo = nullptr;
    QTimer *m_pHideTimer = nullptr;
};
