#include "platform/HeldProgram.h"

#include <QFileInfo>

#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

void ReportAndExit(int report)
{
    const int error = errno;
    const ssize_t written = ::write(report, &error, sizeof error);
    (void)written;
    ::_exit(127);
}

} // namespace

std::unique_ptr<HeldProgram> HeldProgram::Open(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a named pipe waits for a writer, and opening a device may do
    // whatever the device does.
    struct stat named
    {
    };
    if (::lstat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
        return nullptr;
    // Another file may take the name in between: not waiting on whatever is opened, and checked again through
    // the handle, which must hold the very file looked at.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    struct stat info
    {
    };
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || info.st_dev != named.st_dev || info.st_ino != named.st_ino || flags < 0
        || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<HeldProgram>(new HeldProgram(descriptor, path));
}

HeldProgram::HeldProgram(int descriptor, const QString &path)
    : m_descriptor(descriptor)
    , m_path(path)
{
    m_contents.open(m_descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
}

HeldProgram::~HeldProgram()
{
    m_contents.close();
    ::close(m_descriptor);
}

bool HeldProgram::StartDetached(const QStringList &arguments, const QString &workingFolder)
{
    struct stat info
    {
    };
    if (::fstat(m_descriptor, &info) != 0 || ::fchmod(m_descriptor, (info.st_mode & 07777) | S_IXUSR) != 0)
        return false;

    // Everything the new process needs is made before the fork: after it, only calls that are safe in the copy
    // of a process with other threads.
    std::vector<QByteArray> texts { QFile::encodeName(QFileInfo(m_path).fileName()) };
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingFolder);

    // The start's failure comes back through this pipe; a successful start closes it without a word.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        // Detached: a session of its own, and a parent (the middle process) that is gone at once.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            ReportAndExit(report[1]);
        if (grandchild > 0)
            ::_exit(0);
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            ReportAndExit(report[1]);
        // A script's interpreter reads the script through /dev/fd: the handle has to outlive the start.
        const int flags = ::fcntl(m_descriptor, F_GETFD);
        if (flags < 0 || ::fcntl(m_descriptor, F_SETFD, flags & ~FD_CLOEXEC) != 0)
            ReportAndExit(report[1]);
        ::fexecve(m_descriptor, argv.data(), environ);
        ReportAndExit(report[1]);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform
