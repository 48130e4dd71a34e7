#pragma once

#include <QString>
#include <QWidget>

// One physical screen (tile) of a wall in the screen switch dialog. A press asks the dialog to
// select an unselected tile or to deselect a selected one.
class VideoWallScreenSwitch : public QWidget
{
    Q_OBJECT
public:
    enum State
    {
        StateOverControl = 0,
        StateChecked = 1,
        StateUnchecked = 2,
        StateDeviceOffline = 3,
    };

    VideoWallScreenSwitch(const QString &screenId, int number, QWidget *parent = nullptr);
    ~VideoWallScreenSwitch() override;

    // Ignored when unchanged; otherwise the state's own text is shown.
    void SetState(int state);
    int GetState() const { return m_state; }
    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    QString GetScreenId() const { return m_screenId; }
    int GetNumber() const { return m_number; }
    bool IsHovered() const { return m_hover; }

    // The state's text ("" for an unknown state).
    static QString StateText(int state);

signals:
    void sgnOnEnablePower(bool bOpen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_state = -1;
    QString m_text;
    bool m_hover = false;
    int m_number = 0;
    QString m_screenId;
};
