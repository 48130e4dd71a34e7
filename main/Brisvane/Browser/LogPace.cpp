/*
 * Paces log lines with a credit refilled by time: a line costs 1000, a millisecond adds 5, so 200
 * ms earn one line.
 */
#include "Browser/LogPace.h"

namespace {

constexpr qint64 kLine = 1000;

} // namespace

bool LogPace::Admit(qint64 nowMs)
{
    const qint64 full = qint64(kBurst) * kLine;
    if (!m_started) {
        m_started = true;
        m_credit = full;
    } else if (nowMs > m_lastMs) {
        m_credit = qMin(full, m_credit + (nowMs - m_lastMs) * kPerSecond);
    }
    // Never moves back, so no span of time is credited twice.
    m_lastMs = qMax(m_lastMs, nowMs);
    if (m_credit >= kLine) {
        m_credit -= kLine;
        return true;
    }
    ++m_leftOut;
    return false;
}

void LogPace::AddLeftOut(qint64 count)
{
    if (count > 0)
        m_leftOut += count;
}

qint64 LogPace::TakeLeftOut()
{
    const qint64 count = m_leftOut;
    m_leftOut = 0;
    return count;
}
