#pragma once
// Processor time of the whole process (every thread), what the media benchmarks compare: the
// library's own threads count as well as the caller's; of one thread; and a process kept to one
// processor.

#include <sched.h>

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

// Keeps this process, and the threads it starts from now on, on the processor it runs on. Code
// that runs on a library's thread and its baseline on the caller's then run on the same core:
// otherwise the processor time of each follows the core the scheduler put it on (a core whose
// sibling is busy takes longer for the same work), and a whole run leans one way.
inline bool KeepOnOneProcessor()
{
    const int processor = sched_getcpu();
    if (processor < 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

} // namespace bench
