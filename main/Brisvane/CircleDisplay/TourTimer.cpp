/*
 * Runs a long wait as a chain of parts: Schedule hands one part to the Qt timer and keeps the rest
 * in m_left, and onPart starts the next part or ends the round.
 */
#include "CircleDisplay/TourTimer.h"

#include <algorithm>

TourTimer::TourTimer(QObject *parent, qint64 maxPartMs)
    : QObject(parent)
    , m_maxPartMs(std::clamp<qint64>(maxPartMs, 1, kMaxPartMs))
{
    connect(&m_timer, &QTimer::timeout, this, &TourTimer::onPart);
}

void TourTimer::start(qint64 ms)
{
    m_interval = std::max<qint64>(ms, 0);
    Schedule(m_interval);
}

void TourTimer::stop()
{
    m_timer.stop();
    m_left = 0;
}

qint64 TourTimer::remainingTime() const
{
    if (!m_timer.isActive())
        return -1;
    return std::max(m_timer.remainingTime(), 0) + m_left;
}

void TourTimer::Schedule(qint64 ms)
{
    // With one-day parts, a wait of 2.5 days leaves m_left at 1.5, then 0.5, then 0.
    const qint64 part = std::min(ms, m_maxPartMs);
    m_left = ms - part;
    m_timer.start(int(part));
}

void TourTimer::onPart()
{
    if (m_left > 0) {
        Schedule(m_left);
        return;
    }
    // The next round is set before the receiver runs, which may start or stop the timer again.
    Schedule(m_interval);
    emit timeout();
}
