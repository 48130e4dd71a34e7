#pragma once

namespace vbl {

// Writes a short crash report ("<dumpName>_<time>.dmp" in the working folder's "dump"
// folder) when the process dies of a fatal signal.
class DExceptionHandler
{
public:
    static bool StartMonitor(const char *dumpName);
};

} // namespace vbl
