/*
 * Gives wall-clock time and monotonic ticks in milliseconds; intervals need the ticks, since
 * setting the system clock shifts GetTime.
 */
#include "vbl/DTime.h"

#include <chrono>

namespace vbl {

std::int64_t DTime::GetTime()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t DTime::GetTickCount()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace vbl
