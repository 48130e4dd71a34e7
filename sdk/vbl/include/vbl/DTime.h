#pragma once

#include <cstdint>

namespace vbl {

class DTime
{
public:
    // Wall-clock time in milliseconds since 1970-01-01 UTC.
    static std::int64_t GetTime();
    // Milliseconds of a monotonic clock, for measuring intervals.
    static std::int64_t GetTickCount();
};

} // namespace vbl
