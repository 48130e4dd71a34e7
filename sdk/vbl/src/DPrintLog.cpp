/*
 * Formats log records, masks secrets in them and hands them to whichever outputs are on: a file,
 * stderr, syslog and a capture function. All settings live in one state behind one mutex, which
 * the setters and Log take; the static helpers that get the state as an argument expect it to be
 * held already. A file that reaches its size limit is closed and the next numbered part opened,
 * and each successful opening also clears out old files.
 */
#include "vbl/DPrintLog.h"
#include "vbl/Redact.h"
#include "vbl/Sim.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sys/time.h>
#include <syslog.h>
#include <vector>

namespace vbl {

namespace {

struct LogState
{
    std::mutex mutex;
    std::string fileName; // as set; the lines go to it or to its part filePart
    FILE *file = nullptr;
    int filePart = 0;
    int startPart = -1; // the part the lines since SetFile began in: it holds the session's start
    std::uint64_t fileBytes = 0; // in the open file
    // Zero means no limit, so the log stays in one part.
    std::uint64_t maxFileBytes = 0;
    // Counts the open file too; zero or less turns the removal off.
    int keptFiles = 0;
    // Gets a bare file name and decides whether RemoveOldFiles may delete it. It runs with the
    // mutex held, so it must not log.
    std::function<bool(const std::string &)> isLogFile;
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

// Part 0 has the plain name, later ones a number: "app.log", "app.log.1", "app.log.2".
std::string PartName(const LogState &state, int part)
{
    return part == 0 ? state.fileName : state.fileName + "." + std::to_string(part);
}

std::string PartName(const LogState &state) { return PartName(state, state.filePart); }

// Removes the log's files of the folder of the open file but for the newest; the open file and the
// file the lines since SetFile began in stay, and count among those kept.
void RemoveOldFiles(const LogState &state)
{
    namespace fs = std::filesystem;
    if (state.keptFiles <= 0 || !state.isLogFile)
        return;
    std::error_code error;
    // Made absolute so that a bare file name still has a parent folder to scan.
    const fs::path current = fs::absolute(PartName(state), error);
    if (error)
        return;
    const fs::path start = state.startPart >= 0 ? fs::path(PartName(state, state.startPart)).filename() : fs::path();
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (fs::directory_iterator it(current.parent_path(), error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's own error: a file that vanishes during the scan costs only
        // its entry, while a failing iterator ends the loop.
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || entryError || !state.isLogFile(it->path().filename().string()))
            continue;
        const fs::file_time_type time = it->last_write_time(entryError);
        if (!entryError)
            files.emplace_back(time, it->path());
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    const auto isStart = [&start](const auto &file) { return file.second.filename() == start; };
    // The files that must stay take their places first. With keptFiles 3 and the session's start
    // in an earlier part that still exists, kept begins at 2, so just the newest of the others
    // survives. With keptFiles 1 both still stay.
    int kept = 1; // the open file
    if (start != current.filename() && std::any_of(files.begin(), files.end(), isStart))
        ++kept;
    for (const auto &file : files) {
        if (file.second.filename() == current.filename() || file.second.filename() == start)
            continue;
        if (kept < state.keptFiles) {
            ++kept;
            continue;
        }
        fs::remove(file.second, error);
    }
}

// Opens the file of the current part for appending, moving on to later parts while one is full
// already (left so by an earlier run).
void OpenFile(LogState &state)
{
    constexpr int kMaxParts = 100000;
    for (; state.filePart < kMaxParts; ++state.filePart) {
        state.file = std::fopen(PartName(state).c_str(), "a");
        if (!state.file)
            return;
        // The position of a file opened for appending is not reliably its end before the first
        // write, so the size is measured after an explicit seek.
        std::fseek(state.file, 0, SEEK_END);
        const long size = std::ftell(state.file);
        state.fileBytes = size > 0 ? std::uint64_t(size) : 0;
        // With a limit of 1000, a part of 999 bytes is continued and one of 1000 is passed over.
        if (state.maxFileBytes == 0 || state.fileBytes < state.maxFileBytes)
            break;
        std::fclose(state.file);
        state.file = nullptr;
    }
    if (state.file)
        RemoveOldFiles(state);
}

void CloseFile(LogState &state)
{
    if (state.file)
        std::fclose(state.file);
    state.file = nullptr;
    state.fileBytes = 0;
}

} // namespace

DPrintLog *DPrintLog::instance()
{
    static DPrintLog log;
    return &log;
}

// Returns the length of the masked text, trailing line breaks included, or 0 when no output is on.
int DPrintLog::Log(const char *file, int line, const char *function, const char *module, int level,
                   const char *format, ...)
{
    LogState &state = State();
    {
        // A cheap way out before any formatting. The lock is not kept while formatting, so each
        // output is checked again under the second lock.
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.file && !state.toStderr && !state.toSyslog && !state.capture)
            return 0;
    }

    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it works on a copy and the real pass on the
    // original.
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // An empty message or a formatting error leaves a single zero byte, which reads as empty text.
    std::vector<char> buffer(size > 0 ? size_t(size) + 1 : 1, '\0');
    if (size > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    // Masked before any output sees it, the capture function included.
    const std::string text = RedactSecrets(buffer.data());

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    localtime_r(&tv.tv_sec, &local);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(tv.tv_usec / 1000));

    std::lock_guard<std::mutex> lock(state.mutex);
    // The capture function runs with the mutex held, so it must not log or call the setters.
    if (state.capture) {
        sim::LogLine captured{file ? file : "", line, function ? function : "", module ? module : "", level, text};
        state.capture(captured);
    }
    const char *fn = function ? function : "";
    // Each record ends its own line: a message's own line break at its end would add an empty one.
    int shown = int(text.size());
    while (shown > 0 && (text[size_t(shown) - 1] == '\n' || text[size_t(shown) - 1] == '\r'))
        --shown;
    if (state.file) {
        const int written = std::fprintf(state.file, "%s [%s] %s:%d %s %.*s\n", stamp, LevelName(level),
                                         BaseName(file ? file : ""), line, fn, shown, text.c_str());
        // Flushed per record, so that lines already logged outlive a crash of the process.
        std::fflush(state.file);
        state.fileBytes += written > 0 ? std::uint64_t(written) : 0;
        // Checked after the write, so a record is never split between parts and a file may pass
        // the limit by part of its last record. If the next part cannot be opened, file output
        // stays off until SetFile is called.
        if (state.maxFileBytes != 0 && state.fileBytes >= state.maxFileBytes) {
            CloseFile(state);
            ++state.filePart;
            OpenFile(state);
        }
    }
    if (state.toStderr)
        std::fprintf(stderr, "%s [%s] %s %.*s\n", stamp, LevelName(level), fn, shown, text.c_str());
    if (state.toSyslog)
        syslog(level >= LevelFailure ? LOG_ERR : (level == LevelWarning ? LOG_WARNING : LOG_INFO), "%s %.*s", fn,
               shown, text.c_str());
    return int(text.size());
}

// A null or empty name just closes the current file.
void DPrintLog::SetFile(const char *fileName)
{
    LogState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    CloseFile(state);
    state.fileName = fileName ? fileName : "";
    state.filePart = 0;
    // Cleared before OpenFile, whose clean-up would otherwise spare a part by the previous
    // session's number.
    state.startPart = -1;
    if (!state.fileName.empty()) {
        OpenFile(state);
        // Not necessarily 0: when "app.log" is already full, the session starts in "app.log.1".
        if (state.file)
            state.startPart = state.filePart;
    }
}

// The new limits apply at once: an open file that is already too large is left for the next part,
// otherwise only the clean-up runs.
void DPrintLog::SetFileLimits(std::uint64_t maxFileBytes, int keptFiles,
                              std::function<bool(const std::string &fileName)> isLogFile)
{
    LogState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.maxFileBytes = maxFileBytes;
    state.keptFiles = keptFiles;
    state.isLogFile = std::move(isLogFile);
    if (state.file && state.maxFileBytes != 0 && state.fileBytes >= state.maxFileBytes) {
        CloseFile(state);
        ++state.filePart;
        OpenFile(state);
    } else if (state.file) {
        RemoveOldFiles(state);
    }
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

// Reduces "void vbl::DFile::Run(int)" to "vbl::DFile::Run".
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
    // A pointer or reference mark sticks to the name after the cut at the space: "char *vbl::F"
    // has become "*vbl::F".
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

// Gives the name as set, even while records go to a numbered part.
std::string CurrentLogFile()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().fileName;
}

} // namespace sim

} // namespace vbl
