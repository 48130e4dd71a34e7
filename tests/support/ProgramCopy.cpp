/*
 * Runs the program as two processes: the first copies its own executable into a new folder, starts
 * the copy and waits, and the copy goes on as the test. An environment variable tells the two
 * apart. While it waits, the first process forwards signals to the copy; afterwards it removes the
 * folder and ends the way the copy did.
 */
#include "ProgramCopy.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kMarker[] = "NIMBREL_PROGRAM_COPY";

volatile sig_atomic_t g_copy = 0;

// An end asked of this process (ctest's time-out, a Ctrl+C) is the copy's to answer.
void PassOn(int signal)
{
    if (g_copy > 0)
        kill(pid_t(g_copy), signal);
}

} // namespace

int RunAsProgramCopy(int argc, char *argv[])
{
    // Clearing the marker keeps it from programs the copy starts, which could otherwise take
    // themselves for copies.
    if (std::getenv(kMarker)) {
        unsetenv(kMarker);
        return -1;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + self.filename().string() + "-XXXXXX";
    if (error || !mkdtemp(pattern.data())) {
        std::fprintf(stderr, "RunAsProgramCopy: no folder for a copy of %s: %s\n", self.c_str(),
            error ? error.message().c_str() : std::strerror(errno));
        return 1;
    }
    const fs::path folder(pattern);
    const fs::path copy = folder / self.filename();
    if (!fs::copy_file(self, copy, error)) {
        std::fprintf(stderr, "RunAsProgramCopy: cannot copy %s to %s: %s\n", self.c_str(), copy.c_str(),
            error.message().c_str());
        fs::remove_all(folder, error);
        return 1;
    }

    std::vector<char *> arguments(argv, argv + argc);
    std::string program = copy.string();
    arguments[0] = program.data();
    arguments.push_back(nullptr);
    setenv(kMarker, "1", 1);
    // Whatever this process has buffered comes out before the copy's own output.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The copy goes with this process, also when this one is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl took effect, no signal would come; a changed parent id
        // is how the child notices.
        if (getppid() != parent)
            _exit(127);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    unsetenv(kMarker);
    int status = 0;
    if (child > 0) {
        g_copy = child;
        for (int signal : { SIGTERM, SIGINT, SIGHUP })
            std::signal(signal, PassOn);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    }
    fs::remove_all(folder, error);
    if (child < 0) {
        std::fprintf(stderr, "RunAsProgramCopy: cannot start %s: %s\n", copy.c_str(), std::strerror(errno));
        return 1;
    }
    if (WIFSIGNALED(status)) {
        // PassOn may still be installed for this signal, so the default action comes back first.
        // The return below matters only if raise does not end the process; for SIGTERM it would
        // give 143.
        std::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
