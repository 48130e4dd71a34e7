#pragma once

// Control surface of the base library stand-in, for tests only.

#include <functional>
#include <string>

namespace vbl {
namespace sim {

struct LogLine
{
    std::string file;
    int line = 0;
    std::string function;
    std::string module;
    int level = 0;
    std::string text; // formatted and redacted
};

// Receives every line the log would write, whether or not a file is set. Pass an empty
// function to stop capturing.
void SetLogCapture(std::function<void(const LogLine &)> sink);

// The file currently set with DPrintLog::SetFile ("" when none).
std::string CurrentLogFile();

// Name of the dump file the crash monitor would write, "" while it is not started.
std::string CrashDumpName();

// Replaces the name look-up of DNetUtil::ResolveAddr: the function gets the host text and returns
// 0 with the address filled, or a non-zero failure. An empty function restores the system's
// look-up. Tests never depend on a real name service.
void SetResolver(std::function<int(const std::string &host, std::string &address)> resolver);

} // namespace sim
} // namespace vbl
