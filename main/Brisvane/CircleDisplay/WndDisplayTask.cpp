/*
 * Moves one window through its channels by pairing stay timers with pre-opens. StartWndTask opens
 * the first channel and arms a switch timer and the prepare timer. When the prepare timer ends,
 * the PreparePlayManager is asked to pre-open the next channel; when the switch timer ends, Switch
 * shows the prepared channel or marks the loop as waiting, then arms the other switch timer and
 * the prepare timer again. The channel list must be set before the start.
 */
#include "CircleDisplay/WndDisplayTask.h"

#include "CircleDisplay/CircleDisplayEvent.h"
#include "CircleDisplay/PreparePlayManager.h"
#include "CircleDisplay/TourTimer.h"
#include "vbl/DPrintLog.h"

#include <algorithm>

WndDisplayTask::WndDisplayTask(QObject *parent)
    : QObject(parent)
    , m_pChannelSwitchTimer(new TourTimer(this))
    , m_pChannelSwitchTimerSupply(new TourTimer(this))
    , m_pPreparePlayManager(new PreparePlayManager(this))
{
    connect(m_pChannelSwitchTimer, &TourTimer::timeout, this, &WndDisplayTask::onChannelSwitch);
    connect(m_pChannelSwitchTimerSupply, &TourTimer::timeout, this, &WndDisplayTask::onChannelSwitchSupply);
    connect(m_pPreparePlayManager, &PreparePlayManager::sgnPreparePlayResultNotify, this,
        &WndDisplayTask::onHandlePreparePlayResult);
}

WndDisplayTask::~WndDisplayTask() = default;

int WndDisplayTask::SetChannelList(const QList<CircleDisplayChannel_t> &channels)
{
    // The first channel decides the window for the whole list; an empty list leaves it at -1, and
    // StartWndTask then does nothing.
    m_channels = channels;
    m_channelCount = channels.size();
    m_window = channels.isEmpty() ? -1 : channels.first().channel.window;
    return 0;
}

qint64 WndDisplayTask::StayMs(int index) const
{
    return TourStay::ChannelMs(index < 0 || index >= m_channels.size() ? 1 : m_channels.at(index).stayTime);
}

void WndDisplayTask::StartPrepareTimer(qint64 stayMs) { m_pPrepareTimer->start(TourStay::PrepareDelayMs(stayMs)); }

void WndDisplayTask::StartWndTask()
{
    if (m_channels.isEmpty())
        return;
    if (!m_pPrepareTimer) {
        m_pPrepareTimer = new TourTimer(this);
        connect(m_pPrepareTimer, &TourTimer::timeout, this, &WndDisplayTask::onPreparePlayTimer);
    }
    m_currentIndex = 0;
    m_suspended = false;
    m_waiting = false;
    m_pPreparePlayManager->OpenFirstChannel(m_window, m_channels.first());
    // A single channel stays open; nothing is scheduled.
    if (m_channelCount < 2)
        return;
    const qint64 stay = StayMs(0);
    m_pChannelSwitchTimer->start(stay);
    m_pActiveTimer = m_pChannelSwitchTimer;
    StartPrepareTimer(stay);
}

void WndDisplayTask::onPreparePlayTimer()
{
    // A TourTimer repeats, so without this stop the pre-open would be asked for again within the
    // same stay.
    m_pPrepareTimer->stop();
    // A run still in progress is left to finish.
    if (!m_pPreparePlayManager->GetPrepareResult().idle)
        return;
    // Wraps at the end of the list: with 3 channels, index 2 gives 3, which becomes 0.
    int next = m_currentIndex + 1;
    if (next >= m_channelCount)
        next = 0;
    m_pPreparePlayManager->PreparePlay(next, m_window, m_channels);
}

void WndDisplayTask::onChannelSwitch() { Switch(m_pChannelSwitchTimer, m_pChannelSwitchTimerSupply); }

void WndDisplayTask::onChannelSwitchSupply() { Switch(m_pChannelSwitchTimerSupply, m_pChannelSwitchTimer); }

void WndDisplayTask::Switch(TourTimer *fired, TourTimer *next)
{
    fired->stop();
    if (m_pPrepareTimer)
        m_pPrepareTimer->stop();
    const PreparePlayResult_t result = m_pPreparePlayManager->GetPrepareResult();
    if (result.prepared) {
        ChannelPlayParams_t step;
        step.window = m_window;
        step.state = 2;
        CircleDisplayEvent::Instance()->PostPreparePlayParams(step);
        // The prepared channel may lie several places ahead when those in between were skipped.
        m_currentIndex = result.index;
        m_waiting = false;
    } else {
        // The current channel stays for another full stay, in which the prepare timer can start a
        // new run, unless a result ends the wait early.
        m_waiting = true;
    }
    const qint64 stay = StayMs(m_currentIndex);
    if (m_pPrepareTimer)
        StartPrepareTimer(stay);
    next->start(stay);
    m_pActiveTimer = next;
}

void WndDisplayTask::onHandlePreparePlayResult(const PreparePlayResult_t &result)
{
    // A result that comes before the switch is due needs no action, since Switch reads it from the
    // manager itself.
    if (!result.prepared || !m_waiting || !m_pActiveTimer)
        return;
    m_waiting = false;
    if (m_suspended) {
        // The overdue switch happens as soon as the window continues.
        m_remainingMs = 0;
        return;
    }
    // The wait of 0 cuts the repeated stay short; Switch then runs from the timer, not inside this
    // handler.
    m_pActiveTimer->start(0);
}

void WndDisplayTask::SuspendWndTask()
{
    // Stays null until StartWndTask arms a switch timer, which it does only for two or more
    // channels, and is null again after a stop.
    if (!m_pActiveTimer) {
        VBL_PROGRESS("m_pChannelSwitchTimer pointer does not exist in SuspendWndTask function");
        return;
    }
    // A second suspend keeps the time the first one saved.
    if (m_suspended)
        return;
    m_remainingMs = std::max<qint64>(m_pActiveTimer->remainingTime(), 0);
    // The prepare timer keeps running, so a pre-open can still complete while the window is
    // suspended.
    m_pActiveTimer->stop();
    m_suspended = true;
}

void WndDisplayTask::ContinueWndTask()
{
    if (!m_pActiveTimer) {
        VBL_PROGRESS("m_pChannelSwitchTimer pointer does not exist in ContinueWndTask function");
        return;
    }
    if (!m_suspended)
        return;
    m_suspended = false;
    m_pActiveTimer->start(m_remainingMs);
}

void WndDisplayTask::StopWndTask()
{
    m_pChannelSwitchTimer->stop();
    m_pChannelSwitchTimerSupply->stop();
    if (m_pPrepareTimer)
        m_pPrepareTimer->stop();
    m_pPreparePlayManager->CancelPreparePlay();
    m_pPreparePlayManager->ForgetFirstChannel();
    // A stopped loop has nothing to suspend or continue until it starts again.
    m_pActiveTimer = nullptr;
    m_waiting = false;
    m_suspended = false;
    m_remainingMs = 0;
    m_currentIndex = 0;
}
