#pragma once

#include <QtGlobal>

// How fast lines of one kind that a page sends at its own pace (its console, its calls) go into the
// log: a burst of kBurst lines at once, then kPerSecond a second; the lines beyond are left out and
// counted. A page that logs in a loop so cannot fill the log's folder, nor keep the client busy
// writing while the page's later messages wait. Used under its owner's lock.
class LogPace
{
public:
    static constexpr int kBurst = 50;
    static constexpr int kPerSecond = 5;

    // Whether a line at 'nowMs' of a steady clock goes to the log; one that does not is counted.
    bool Admit(qint64 nowMs);
    // Counts lines that were left out before they came here.
    void AddLeftOut(qint64 count);
    // The lines left out since the last call; the count starts again from none.
    qint64 TakeLeftOut();

private:
    bool m_started = false;
    qint64 m_lastMs = 0;
    // Lines that may go now, in thousandths of a line.
    qint64 m_credit = 0;
    qint64 m_leftOut = 0;
};
