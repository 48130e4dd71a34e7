#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class VideoPlayDlgSlider;

// The bar under a played clip: play/pause, the played and total time, a seek slider, sound on
// and off, full screen. It only reports; the play window acts.
class QComVideoPlayBar : public QWidget
{
    Q_OBJECT
public:
    explicit QComVideoPlayBar(QWidget *parent = nullptr);
    ~QComVideoPlayBar() override;

    void SetTotalTime(qint64 milliseconds);
    void SetPlayedTime(qint64 milliseconds);
    void SetPlaying(bool playing);
    void SetSoundOn(bool on);

    // "hh:mm:ss" of a time in milliseconds (hours keep growing past 99).
    static QString TimeText(qint64 milliseconds);

    bool IsPlaying() const { return m_bPlaying; }
    bool IsSoundOn() const { return m_bSoundOn; }
    bool IsFullScreen() const { return m_bFullScreen; }

signals:
    void sgnPlay(bool play);
    void sgnOpenSound(bool on);
    void sgnFullScreen(bool fullScreen);
    void sgnPositionChange(int position);

public slots:
    void onButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void Repolish(QWidget *widget);

    VideoPlayDlgSlider *m_pSlider = nullptr;
    QPushButton *m_pPlay = nullptr;
    QLabel *m_pPosition = nullptr;
    QLabel *m_pDuration = nullptr;
    QPushButton *m_pSound = nullptr;
    QPushButton *m_pFullScreen = nullptr;
    bool m_bPlaying = false;
    bool m_bSoundOn = false;
    bool m_bFullScreen = false;
};
