/*
 * Finds, checks and ends processes by program name, and starts new ones detached. A process
 * matches when both its program file name and its user agree with what is expected; the search,
 * the running check and the ending share that one test. Windows asks through process handles, the
 * other branch through /proc. The path lookup checks the user but no name, and the peer lookup
 * returns an id with neither check, so that id still has to go through one of the others.
 */
#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on
#else
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_WIN
namespace {

// Closes the handle at the end of the scope, so early returns need no cleanup. Copying is deleted
// because two owners would close the same handle twice.
struct Handle
{
    explicit Handle(HANDLE value)
        : value(value)
    {
    }
    ~Handle()
    {
        // Failure has two forms: OpenProcess gives null, CreateToolhelp32Snapshot gives
        // INVALID_HANDLE_VALUE.
        if (value && value != INVALID_HANDLE_VALUE)
            CloseHandle(value);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE value;
};

// Returns the raw bytes of the user's SID, so that two users can be compared with ==. Empty when
// the token cannot be read.
QByteArray UserSidOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return QByteArray();
    const Handle tokenHandle(token);
    DWORD size = 0;
    // This call passes no buffer and just fetches the needed size; the next one fills the buffer.
    GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
    QByteArray buffer(int(size), Qt::Uninitialized);
    if (size == 0 || !GetTokenInformation(token, ::TokenUser, buffer.data(), size, &size))
        return QByteArray();
    // The SID lies inside buffer, so its bytes are copied out before buffer is freed.
    PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
    return QByteArray(static_cast<const char *>(sid), int(GetLengthSid(sid)));
}

QString ImagePath(HANDLE process)
{
    wchar_t path[MAX_PATH * 2];
    // Counted in characters, not bytes. The call replaces it with the length it wrote.
    DWORD size = DWORD(sizeof(path) / sizeof(path[0]));
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return QString();
    return QDir::fromNativeSeparators(QString::fromWCharArray(path, int(size)));
}

bool OfCurrentUser(HANDLE process)
{
    // Without the empty check, two failed queries would compare equal and pass as the same user.
    const QByteArray own = UserSidOf(GetCurrentProcess());
    return !own.isEmpty() && UserSidOf(process) == own;
}

// The open process runs the named program for the user of this process.
bool RunsProgramOfCurrentUser(HANDLE process, const QString &programName)
{
    if (programName.isEmpty() || QFileInfo(ImagePath(process)).fileName() != programName)
        return false;
    return OfCurrentUser(process);
}

bool RunsProgramOfCurrentUser(qint64 pid, const QString &programName)
{
    if (pid <= 0)
        return false;
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid)));
    return process.value && RunsProgramOfCurrentUser(process.value, programName);
}

} // namespace
#else
namespace {

// The program file a process runs, as its link in /proc names it. Only processes of the current
// user (or all of them for root) can be read; a replaced program file reads as "<path> (deleted)"
// and does not count as the program any more.
QString ProgramPathOf(qint64 pid) { return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)); }

QString ProgramFileName(qint64 pid)
{
    const QString target = ProgramPathOf(pid);
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

// Compares the owner of the /proc entry with the real user id. A process that is gone has no entry
// and gives false.
bool BelongsToCurrentUser(qint64 pid)
{
    struct stat info;
    const QByteArray path = QStringLiteral("/proc/%1").arg(pid).toLocal8Bit();
    return ::stat(path.constData(), &info) == 0 && info.st_uid == ::getuid();
}

bool RunsProgramOfCurrentUser(qint64 pid, const QString &programName)
{
    // The tests on the arguments come first, so /proc is not touched for an id or name that cannot
    // match.
    return pid > 0 && !programName.isEmpty() && BelongsToCurrentUser(pid) && ProgramFileName(pid) == programName;
}

} // namespace
#endif

QString NativeProgramName(const QString &windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    // The suffix has four characters: "Tool.exe" has 8, so the first 4 remain and give "Tool".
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
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.value == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry;
    // Process32FirstW fails unless the structure size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.value, &entry); more; more = Process32NextW(snapshot.value, &entry)) {
        // The name in the snapshot is compared first, so a process is opened only when its name
        // already fits.
        if (QString::fromWCharArray(entry.szExeFile) == programName
            && RunsProgramOfCurrentUser(qint64(entry.th32ProcessID), programName))
            found.append(qint64(entry.th32ProcessID));
    }
    std::sort(found.begin(), found.end());
#else
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        // /proc also holds folders such as "sys" that are no processes; the number test drops
        // them.
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && RunsProgramOfCurrentUser(pid, programName))
            found.append(pid);
    }
    // As folder names "10" comes before "9", so numeric order needs a sort of its own.
    std::sort(found.begin(), found.end());
#endif
    return found;
}

QString ProgramFilePath(qint64 pid)
{
    if (pid <= 0)
        return QString();
#ifdef Q_OS_WIN
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid)));
    if (!process.value || !OfCurrentUser(process.value))
        return QString();
    return ImagePath(process.value);
#else
    return BelongsToCurrentUser(pid) ? ProgramPathOf(pid) : QString();
#endif
}

bool IsProcessRunning(qint64 pid, const QString &programName) { return RunsProgramOfCurrentUser(pid, programName); }

bool EndProcess(qint64 pid, const QString &programName)
{
#ifdef Q_OS_WIN
    if (pid <= 0 || DWORD(pid) == GetCurrentProcessId())
        return false;
    // The open handle keeps the id from being reused between the check and the end.
    const Handle process(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid)));
    if (!process.value || !RunsProgramOfCurrentUser(process.value, programName))
        return false;
    DWORD code = 0;
    GetExitCodeProcess(process.value, &code);
    return TerminateProcess(process.value, code) != 0;
#else
    if (pid <= 0 || pid == ::getpid())
        return false;
        // A handle on the process first, then the check, then the signal through that handle: an id
        // freed and reused between the check and the signal cannot hand the signal to a stranger.
#ifdef SYS_pidfd_open
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    // A negative handle means the call failed, for instance on a kernel that lacks it. Control
    // then falls through to the check and kill by id below.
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

// Tells which process is at the other end of a local connection; 0 stands for unknown. On Windows
// the descriptor is a named pipe handle, elsewhere a socket.
qint64 LocalPeerProcessId(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return 0;
#ifdef Q_OS_WIN
    ULONG pid = 0;
    return GetNamedPipeClientProcessId(reinterpret_cast<HANDLE>(socketDescriptor), &pid) ? qint64(pid) : 0;
#else
    struct ucred peer
    {
    };
    socklen_t size = sizeof(peer);
    // getsockopt writes back the length it filled in; a different one means peer does not hold a
    // whole record.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer))
        return 0;
    return qint64(peer.pid);
#endif
}

// The started process lives on independently of this one. True means that it was started and says
// nothing about how it ends.
bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Without a folder the new process inherits the current one.
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    return process.startDetached();
}

} // namespace platform
