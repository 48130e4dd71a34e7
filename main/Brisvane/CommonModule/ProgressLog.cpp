/*
 * Rations a transfer's progress lines, measuring from the last one logged.
 */
#include "CommonModule/ProgressLog.h"

bool ProgressLog::Due(qint64 done, qint64 total)
{
    if (!m_clock.isValid())
        m_clock.start();
    return Due(done, total, m_clock.elapsed());
}

bool ProgressLog::Due(qint64 done, qint64 total, qint64 nowMs)
{
    // After the final line m_lastBytes is no longer below total, so a repeated call isn't whole
    // again.
    const bool whole = total > 0 && done >= total && m_lastBytes < total;
    if (m_logged && !whole && nowMs - m_lastMs < kIntervalMs && done - m_lastBytes < kBytes)
        return false;
    m_logged = true;
    m_lastMs = nowMs;
    m_lastBytes = done;
    return true;
}
