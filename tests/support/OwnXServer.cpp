#include "OwnXServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// own_screen.sh may try a few numbers, each a server start, on a busy machine.
constexpr int kStartTimeoutMs = 120000;

std::string LockFile(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

// The lock's contents as X servers write them: the owner's process id in ten places and a newline.
std::string LockOf(pid_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", long(pid));
    return text;
}

std::string ReadFile(const std::string &path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return text;
    char chunk[64];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, std::size_t(got));
    close(fd);
    return text;
}

} // namespace

OwnXServer::~OwnXServer()
{
    Stop();
    ReleaseHold();
}

bool OwnXServer::Start(const Options &options)
{
    Stop();
    ReleaseHold();
    m_options = options;
    return Launch(-1);
}

bool OwnXServer::Restart()
{
    if (m_number < 0) {
        m_error = "no server was started";
        return false;
    }
    Stop();
    ReleaseHold();
    return Launch(m_number);
}

void OwnXServer::Crash()
{
    if (m_server <= 0)
        return;
    // The lock goes over to this process while the server still runs: a server killed leaves its
    // lock behind, which any other server would take for stale and remove.
    const std::string lock = LockFile(m_number);
    const std::string held = "/tmp/.tX" + std::to_string(m_number) + "-held-" + std::to_string(getpid());
    const std::string text = LockOf(getpid());
    const int fd = open(held.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0444);
    if (fd >= 0) {
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        m_holding = written && rename(held.c_str(), lock.c_str()) == 0;
        if (!m_holding)
            unlink(held.c_str());
    }
    kill(m_server, SIGKILL);
    m_server = 0;
    // own_screen.sh ends with its server.
    EndLauncher(0);
}

void OwnXServer::Stop()
{
    EndLauncher(SIGTERM);
    m_server = 0;
}

void OwnXServer::EndLauncher(int signal)
{
    if (m_launcher <= 0)
        return;
    if (signal)
        kill(m_launcher, signal);
    while (waitpid(m_launcher, nullptr, 0) < 0 && errno == EINTR) { }
    m_launcher = 0;
}

void OwnXServer::ReleaseHold()
{
    if (!m_holding)
        return;
    m_holding = false;
    const std::string lock = LockFile(m_number);
    if (ReadFile(lock) == LockOf(getpid()))
        unlink(lock.c_str());
}

bool OwnXServer::Launch(int number)
{
    m_error.clear();
    std::vector<std::string> arguments = { NIMBREL_OWN_SCREEN, "--serve", "--size", m_options.size };
    if (m_options.resetting)
        arguments.push_back("--resetting");
    if (m_options.windowManager)
        arguments.push_back("--window-manager");
    if (number >= 0) {
        arguments.push_back("--display");
        arguments.push_back(std::to_string(number));
    }
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        m_error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        m_error = std::string("cannot fork: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (child == 0) {
        // Only calls safe after a fork of a threaded process. The server goes with the test, also
        // when the test crashes; its output reaches the test's log.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDONLY);
        if (null < 0 || dup2(null, 0) < 0 || dup2(out[1], 1) < 0)
            _exit(127);
        close_range(3, ~0u, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    m_launcher = child;

    // "<number> <server's process id>" once the server takes connections.
    std::string written;
    pollfd wait = { out[0], POLLIN, 0 };
    char chunk[64];
    while (written.find('\n') == std::string::npos && poll(&wait, 1, kStartTimeoutMs) == 1) {
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        written.append(chunk, std::size_t(got));
    }
    close(out[0]);
    long shown = -1, server = -1;
    if (written.find('\n') == std::string::npos || std::sscanf(written.c_str(), "%ld %ld", &shown, &server) != 2
        || shown < 0 || server <= 0) {
        m_error = "own_screen.sh started no X server" + (number >= 0 ? " on :" + std::to_string(number) : std::string())
            + " (its reasons are in the test's output)";
        EndLauncher(SIGTERM);
        return false;
    }
    m_number = int(shown);
    m_server = pid_t(server);
    return true;
}
