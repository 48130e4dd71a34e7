#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace platform {

#ifndef Q_OS_WIN
namespace {

// The program file a process runs, as its link in /proc names it. Only processes of the current
// user (or all of them for root) can be read; a replaced program file reads as "<path> (deleted)"
// and does not count as the program any more.
QString ProgramFileName(qint64 pid)
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (target.isEmpty())
        return QString();
    return QFileInfo(target).fileName();
}

bool BelongsToCurrentUser(qint64 pid)
{
    struct stat info;
    const QByteArray path = QStringLiteral("/proc/%1").arg(pid).toLocal8Bit();
    return ::stat(path.constData(), &info) == 0 && info.st_uid == ::getuid();
}

bool RunsProgramOfCurrentUser(qint64 pid, const QString &programName)
{
    return pid > 0 && !programName.isEmpty() && BelongsToCurrentUser(pid) && ProgramFileName(pid) == programName;
}

} // namespace
#endif

QString NativeProgramName(const QString &windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    if (windowsName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return windowsName.left(windowsName.size() - 4);
    return windowsName;
#endif
}

QList<qint64> FindProcessesByName(const QString &programName)
{
    QList<qint64> found;
    if (programName.isEmpty())
        return found;
#ifdef Q_OS_WIN
        // The Windows build walks the tool-help snapshot; not built here.
#else
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && RunsProgramOfCurrentUser(pid, programName))
            found.append(pid);
    }
    std::sort(found.begin(), found.end());
#endif
    return found;
}

bool IsProcessRunning(qint64 pid, const QString &programName)
{
#ifdef Q_OS_WIN
    return FindProcessesByName(programName).contains(pid);
#else
    return RunsProgramOfCurrentUser(pid, programName);
#endif
}

bool EndProcess(qint64 pid, const QString &programName)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pid)
    Q_UNUSED(programName)
    return false;
#else
    if (pid <= 0 || pid == ::getpid())
        return false;
        // A handle on the process first, then the check, then the signal through that handle: an id
        // freed and reused between the check and the signal cannot hand the signal to a stranger.
#ifdef SYS_pidfd_open
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (handle >= 0) {
        bool ended = false;
        if (RunsProgramOfCurrentUser(pid, programName))
            ended = ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0) == 0;
        ::close(handle);
        return ended;
    }
#endif
    if (!RunsProgramOfCurrentUser(pid, programName))
        return false;
    return ::kill(pid_t(pid), SIGKILL) == 0;
#endif
}

bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    return process.startDetached();
}

bool MakeExecutable(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return false;
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace platform
