/*
 * Leaves a small file naming the signal when a fatal one ends the process. StartMonitor prepares
 * the path in a static buffer beforehand, so the handler needs no string building for it.
 */
#include "vbl/DExceptionHandler.h"
#include "vbl/Sim.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vbl {

namespace {

char g_dumpPath[512];
std::string g_dumpName;

void OnFatalSignal(int sig)
{
    // Only async-signal-safe calls here.
    int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        char line[64];
        int len = std::snprintf(line, sizeof line, "fatal signal %d\n", sig);
        if (len > 0)
            (void)!::write(fd, line, size_t(len));
        ::close(fd);
    }
    // With the default action restored, the raised signal ends the process instead of coming back
    // to this handler.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

bool DExceptionHandler::StartMonitor(const char *dumpName)
{
    if (!dumpName || !*dumpName)
        return false;
    g_dumpName = dumpName;
    ::mkdir("dump", 0755);
    // The time in the name is that of this call, not of the crash.
    std::snprintf(g_dumpPath, sizeof g_dumpPath, "dump/%s_%ld.dmp", dumpName, long(std::time(nullptr)));
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(sig, OnFatalSignal);
    return true;
}

namespace sim {
std::string CrashDumpName()
{
    return g_dumpName;
}
} // namespace sim

} // namespace vbl
