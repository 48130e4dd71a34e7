#pragma once

#include "CircleDisplay/PreparePlayResult.h"
#include "CommonModule/ChannelPlayParams.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "CommonModule/TourStay.h"

#include <QList>
#include <QObject>

class PreparePlayManager;
class TourTimer;

// The loop of one window of a tour task: it opens the window's first channel, and every channel
// after that is pre-opened about 20 seconds before its switch, so the switch shows a playing
// picture at once. A switch finding nothing ready keeps the current channel and switches the
// moment a pre-open completes. Two switch timers take turns; the one started last is the one that
// suspend and continue act on.
class WndDisplayTask : public QObject
{
    Q_OBJECT
public:
    // Channels are pre-opened this long before their switch.
    static constexpr int kPrepareLeadSeconds = TourStay::kPrepareLeadSeconds;

    explicit WndDisplayTask(QObject *parent = nullptr);
    ~WndDisplayTask() override;

    int SetChannelList(const QList<CircleDisplayChannel_t> &channels);
    void StartWndTask();
    void SuspendWndTask();
    void ContinueWndTask();
    void StopWndTask();

    int WindowIndex() const { return m_window; }
    int CurrentIndex() const { return m_currentIndex; }
    bool IsWaiting() const { return m_waiting; }
    bool IsSuspended() const { return m_suspended; }
    PreparePlayManager *GetPreparePlayManager() const { return m_pPreparePlayManager; }
    // How long a channel of the list stays, in milliseconds: its stay time, at least one second
    // and at most a year (TourStay::ChannelMs).
    qint64 StayMs(int index) const;

public slots:
    void onChannelSwitch();
    void onChannelSwitchSupply();
    void onPreparePlayTimer();
    void onHandlePreparePlayResult(const PreparePlayResult_t &result);

signals:
    // Declared for the task's interface; a window loop reaches its pane through the hub only.
    void sgnOpenVideoByCircleDisplay(const ChannelPlayParams_t &params);

private:
    // One switch: 'fired' expired, 'next' runs the new stay.
    void Switch(TourTimer *fired, TourTimer *next);
    void StartPrepareTimer(qint64 stayMs);

    int m_window = -1;
    int m_channelCount = 0;
    int m_currentIndex = 0;
    TourTimer *m_pChannelSwitchTimer = nullptr;
    TourTimer *m_pChannelSwitchTimerSupply = nullptr;
    TourTimer *m_pActiveTimer = nullptr;
    TourTimer *m_pPrepareTimer = nullptr;
    qint64 m_remainingMs = 0;
    bool m_suspended = false;
    QList<CircleDisplayChannel_t> m_channels;
    PreparePlayManager *m_pPreparePlayManager = nullptr;
    bool m_waiting = false;
};
