#pragma once

#include <Brask/Log.h>

#include <string>

namespace Tarvex {
namespace Halvik {

// Log levels of the library: severe covers allocation failures and failures of the components.
enum LogLevel
{
    kLogSevere = 2,
    kLogError = 3,
    kLogProgress = 4,
};

// "Namespace::Class::function" out of the compiler's full signature text.
std::string qualifiedFunctionName(const char *prettyFunction);

// OpenSSL's text for the oldest queued error (the queue is emptied), "" when none is queued.
std::string openSslError();

} // namespace Halvik
} // namespace Tarvex

// Logs as the given function; shared helpers use it to log in the name of their caller.
#define HALVIK_LOG_AS(function, level, ...)                                                                            \
    Brask_logFilter(level, "Unknown", __FILE__, function, __LINE__, "Unknown", __VA_ARGS__)

#define HALVIK_LOG(level, ...)                                                                                         \
    HALVIK_LOG_AS(::Tarvex::Halvik::qualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), level, __VA_ARGS__)
