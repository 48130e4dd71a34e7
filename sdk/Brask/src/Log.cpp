/*
 * Formats a printf-style message, passes it to the capture function if one is set, and prints
 * levels up to 3 on stderr. One mutex-guarded state holds the capture, so it can be replaced while
 * other threads log.
 */
#include "Brask/Log.h"
#include "Brask/Sim.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct LogState
{
    std::mutex mutex;
    std::function<void(const Tarvex::Brask::Sim::LogLine &)> capture;
};

LogState &state()
{
    // Not deleted, so destructors of static objects can still log while the process exits.
    static LogState *instance = new LogState;
    return *instance;
}

const char *baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

extern "C" void Brask_logFilter(
    int level, const char *, const char *file, const char *function, int line, const char *, const char *format, ...)
{
    if (!format)
        return;
    // vsnprintf cuts a longer message to 2047 characters and the closing zero.
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    Tarvex::Brask::Sim::LogLine entry;
    entry.level = level;
    entry.file = file ? file : "";
    entry.function = function ? function : "";
    entry.line = line;
    entry.text = text;

    // The capture is copied under the lock and called outside it, so it may itself log or replace
    // the capture without a deadlock.
    std::function<void(const Tarvex::Brask::Sim::LogLine &)> capture;
    {
        LogState &s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        capture = s.capture;
    }
    if (capture)
        capture(entry);
    if (level <= 3) {
        const size_t n = entry.text.size();
        std::fprintf(stderr, "[%d] %s:%d %s: %s%s", level, baseName(entry.file.c_str()), line, entry.function.c_str(),
            entry.text.c_str(), n && entry.text[n - 1] == '\n' ? "" : "\n");
    }
}

namespace Tarvex {
namespace Brask {
namespace Sim {

void setLogCapture(std::function<void(const LogLine &)> sink)
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.capture = std::move(sink);
}

} // namespace Sim
} // namespace Brask
} // namespace Tarvex
