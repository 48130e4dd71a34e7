#pragma once
// Processor time of the whole process (every thread), what the media benchmarks compare: the
// library's own threads count as well as the caller's; and of one thread.

#include <ctime>

namespace bench {

inline double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Processor time of the calling thread only, for code that runs on it alone.
inline double ThreadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace bench
