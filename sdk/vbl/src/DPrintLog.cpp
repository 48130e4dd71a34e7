#include "vbl/DPrintLog.h"
#include "vbl/Redact.h"
#include "vbl/Sim.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/time.h>
#include <syslog.h>
#include <vector>

namespace vbl {

namespace {

struct LogState
{
    std::mutex mutex;
    std::string fileName;
    FILE *file = nullptr;
    bool toStderr = false;
    bool toSyslog = false;
    std::function<void(const sim::LogLine &)> capture;
};

LogState &State()
{
    static LogState state;
    return state;
}

const char *LevelName(int level)
{
    switch (level) {
    case DPrintLog::LevelProgress:
        return "INFO";
    case DPrintLog::LevelWarning:
        return "WARN";
    case DPrintLog::LevelFailure:
        return "ERROR";
    default:
        return "DEBUG";
    }
}

const char *BaseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

DPrintLog *DPrintLog::instance()
{
    static DPrintLog log;
    return &log;
}

int DPrintLog::Log(const char *file, int line, const char *function, const char *module, int level,
                   const char *format, ...)
{
    LogState &state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.file && !state.toStderr && !state.toSyslog && !state.capture)
            return 0;
    }

    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(size > 0 ? size_t(size) + 1 : 1, '\0');
    if (size > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    const std::string text = RedactSecrets(buffer.data());

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    localtime_r(&tv.tv_sec, &local);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(tv.tv_usec / 1000));

    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.capture) {
        sim::LogLine captured{file ? file : "", line, function ? function : "", module ? module : "", level, text};
        state.capture(captured);
    }
    const char *fn = function ? function : "";
    if (state.file) {
        std::fprintf(state.file, "%s [%s] %s:%d %s %s\n", stamp, LevelName(level), BaseName(file ? file : ""), line,
                     fn, text.c_str());
        std::fflush(state.file);
    }
    if (state.toStderr)
        std::fprintf(stderr, "%s [%s] %s %s\n", stamp, LevelName(level), fn, text.c_str());
    if (state.toSyslog)
        syslog(level >= LevelFailure ? LOG_ERR : (level == LevelWarning ? LOG_WARNING : LOG_INFO), "%s %s", fn,
               text.c_str());
    return int(text.size());
}

void DPrintLog::SetFile(const char *fileName)
{
    LogState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.file) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    state.fileName = fileName ? fileName : "";
    if (!state.fileName.empty())
        state.file = std::fopen(state.fileName.c_str(), "a");
}

void DPrintLog::SetStderr(bool on)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().toStderr = on;
}

void DPrintLog::SetSyslog(bool on)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().toSyslog = on;
}

std::string QualifiedFunctionName(const char *prettyFunction)
{
    std::string s = prettyFunction ? prettyFunction : "";
    // Cut the parameter list, then the return type and qualifiers in front of the name.
    size_t paren = s.find('(');
    if (paren != std::string::npos)
        s.erase(paren);
    size_t space = s.rfind(' ');
    if (space != std::string::npos)
        s.erase(0, space + 1);
    while (!s.empty() && (s[0] == '*' || s[0] == '&'))
        s.erase(0, 1);
    for (const char *anon : {"{anonymous}::", "(anonymous namespace)::"}) {
        size_t at;
        while ((at = s.find(anon)) != std::string::npos)
            s.erase(at, std::strlen(anon));
    }
    return s;
}

namespace sim {

void SetLogCapture(std::function<void(const LogLine &)> sink)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().capture = std::move(sink);
}

std::string CurrentLogFile()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().fileName;
}

} // namespace sim

} // namespace vbl
