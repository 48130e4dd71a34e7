#pragma once

#include <QWidget>

class QPushButton;
struct PlayWndInfo;

// The door-station bar shown instead of the view tool bar in the remote-door view: sound, talk,
// definition, snapshot and the aspect menu, each reported to the view as a number.
class QRemoteDoorPlayBar : public QWidget
{
    Q_OBJECT
public:
    explicit QRemoteDoorPlayBar(QWidget *parent = nullptr);

    // From the anchor button's coordinates ("btnResolution") to the screen.
    QPoint MapToGlobal(const QPoint &p) const;

signals:
    // 0 sound, 1 talk, 2 definition, 3 snapshot, 4 aspect menu.
    void sgnButtonClicked(int id);

public slots:
    void OnButtonClicked();
    void SetAudioState(const PlayWndInfo &info);
    // 0 disables sound, talk, definition and snapshot, 1 enables them; the ratio button stays enabled.
    void SetButtonsEnabled(int state);
    void SetStreamText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetImages(QPushButton *button, const QString &normal, const QString &hover, const QString &pressed,
        const QString &disabled, bool whiteText);
    QPushButton *Button(const char *name) const;
};
