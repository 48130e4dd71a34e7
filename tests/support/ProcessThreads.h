#pragma once

// The threads of the test process by name, as the kernel lists them in /proc/self/task. A thread
// that has just been joined can still be listed for a moment: a test that expects a count to
// drop waits for it with a bound (QTRY_COMPARE_WITH_TIMEOUT) instead of reading it once.
//
//     QTRY_COMPARE_WITH_TIMEOUT(ProcessThreads::Named(ProcessThreads::kQtNetwork), 1, 10000);

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace ProcessThreads {

// The name Qt gives the network thread an access manager starts at its first request
// ("QNetworkAccessManager thread"), cut to the kernel's 15 characters.
constexpr char kQtNetwork[] = "QNetworkAccessM";

// How many threads of this process carry the name (whole, as /proc/self/task/<id>/comm has it).
inline int Named(const QByteArray &name)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}

} // namespace ProcessThreads
