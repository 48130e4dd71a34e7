// The framework's log for the fuzz targets of the cipher library: every line is formatted, so that a
// format that does not fit its arguments still shows, and then dropped, so that a run does not print
// every input it refuses.

#include "Brask/Log.h"

#include <cstdarg>
#include <cstdio>

extern "C" void Brask_logFilter(
    int, const char *, const char *, const char *, int, const char *, const char *format, ...)
{
    if (!format)
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
}
