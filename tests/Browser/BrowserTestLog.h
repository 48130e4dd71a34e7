/*
 * Gathers the log lines that arrive through the vbl::sim capture hook into a mutex-guarded list,
 * from construction to destruction. Readers work on a copy taken under the lock, so searching it
 * does not hold up a thread that is logging.
 */
#pragma once

#include "vbl/Sim.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

// Collects the client's log lines while it lives.
class CapturedLog
{
public:
    struct Line
    {
        QString function;
        int level = 0;
        QString text;
    };

    CapturedLog()
    {
        vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
            QMutexLocker lock(&m_mutex);
            m_lines.append({ QString::fromStdString(line.function), line.level, QString::fromStdString(line.text) });
        });
    }
    ~CapturedLog() { vbl::sim::SetLogCapture({}); }

    QList<Line> Lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QList<Line> LinesOf(const QString &function) const
    {
        QList<Line> found;
        // Lines() takes the lock and releases it before the loop runs. Locking m_mutex in this
        // method too would deadlock, because a QMutex is not recursive by default.
        for (const Line &line : Lines()) {
            if (line.function == function)
                found.append(line);
        }
        return found;
    }
    // The texts of every line, for a quick search.
    QString All() const
    {
        QString all;
        for (const Line &line : Lines())
            all += line.function + QLatin1Char(' ') + line.text + QLatin1Char('\n');
        return all;
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<Line> m_lines;
};
