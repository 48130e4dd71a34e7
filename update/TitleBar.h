#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The caption of the frameless update window: icon, title, minimise, maximise and close, and
// dragging the window by the bar. The window installs the bar as an event filter on itself so
// that the maximise button follows the window's state.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *parent = nullptr);

    // 1: minimise and maximise; 2: minimise only; 4: maximise only; 8: neither. The close
    // button shows in all four; any other value changes nothing.
    void SetButtonType(int type);
    void SetTitleIcon(const QIcon &icon);
    void SetTitleText(const QString &text);

signals:
    void SgnCloseWindow();

public slots:
    void onClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateMaximize();

    QLabel *m_pIconLabel = nullptr;
    QLabel *m_pTitleLabel = nullptr;
    QPushButton *m_pMinimizeButton = nullptr;
    QPushButton *m_pMaximizeButton = nullptr;
    QPushButton *m_pCloseButton = nullptr;
};
