#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vbl {

// Process-wide log. Lines are written only once a file is set; every line passes through
// RedactSecrets before it leaves the process.
class DPrintLog
{
public:
    enum Level { LevelProgress = 4, LevelWarning = 5, LevelFailure = 6 };

    static DPrintLog *instance();

    int Log(const char *file, int line, const char *function, const char *module, int level, const char *format, ...)
        __attribute__((format(printf, 7, 8)));

    void SetFile(const char *fileName);
    // Bounds the disk the log takes. Once the file set by SetFile holds maxFileBytes, later lines
    // go to "<file>.1", then "<file>.2", and so on (a line is never split, so a file ends at most
    // one line past the bound). Each time a file is opened, the files of its folder that isLogFile
    // names as the log's (by file name) are removed but for the keptFiles newest; the file the
    // lines since SetFile began in (the session's start) always stays, as one of those kept. Other
    // files of the folder are left alone. A bound of 0 is no bound.
    void SetFileLimits(std::uint64_t maxFileBytes, int keptFiles,
                       std::function<bool(const std::string &fileName)> isLogFile);
    void SetStderr(bool on);
    void SetSyslog(bool on);

private:
    DPrintLog() = default;
    DPrintLog(const DPrintLog &) = delete;
    DPrintLog &operator=(const DPrintLog &) = delete;
};

// "Class::function" out of a compiler's pretty function signature.
std::string QualifiedFunctionName(const char *prettyFunction);

} // namespace vbl

// Logs with the caller's file, line and class-qualified function name and an empty module.
#define VBL_LOG(level, ...)                                                                                           \
    ::vbl::DPrintLog::instance()->Log(__FILE__, __LINE__, ::vbl::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), \
                                      "", (level), __VA_ARGS__)
#define VBL_PROGRESS(...) VBL_LOG(::vbl::DPrintLog::LevelProgress, __VA_ARGS__)
#define VBL_WARNING(...) VBL_LOG(::vbl::DPrintLog::LevelWarning, __VA_ARGS__)
#define VBL_FAILURE(...) VBL_LOG(::vbl::DPrintLog::LevelFailure, __VA_ARGS__)
