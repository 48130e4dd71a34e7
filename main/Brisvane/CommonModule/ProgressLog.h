#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// When a transfer's progress is worth a line in the log. A server decides the pieces its body
// comes in, and a line a piece of a few bytes fills the log with millions of lines in a minute,
// which push the session's first files (its start and login) out of the log's folder. So a
// transfer logs its progress at its first piece, then once a second has passed or kBytes more
// have come since its last line, and when it is whole; the pieces between are left out of the log
// (not out of the progress shown). One per transfer, used on one thread.
class ProgressLog
{
public:
    static constexpr qint64 kIntervalMs = 1000;
    static constexpr qint64 kBytes = qint64(4) << 20;

    // Whether the progress to 'done' bytes of 'total' (0 or less: not known) gets its line now;
    // when it does, that line counts as written.
    bool Due(qint64 done, qint64 total);
    // The same at 'nowMs' of a steady clock.
    bool Due(qint64 done, qint64 total, qint64 nowMs);

private:
    QElapsedTimer m_clock;
    bool m_logged = false;
    qint64 m_lastMs = 0;
    qint64 m_lastBytes = 0;
};
