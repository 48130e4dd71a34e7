#pragma once
// What every benchmark here reports: the cost of the code under test as a ratio to a baseline
// measured in the same run, and the limit that ratio must stay within. A ratio travels between
// machines and survives a busy one far better than an absolute time does.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the CPU time per iteration of every benchmark run, by name ("BM_Sign/1024"). With
// repetitions the median of the repetitions is kept. CPU time, because wall time on a shared
// machine counts the other processes too.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Nanoseconds per iteration, or a negative number when the run is missing or failed.
    double Nanoseconds(const std::string &name) const
    {
        const auto found = m_nanoseconds.find(name);
        return found == m_nanoseconds.end() ? -1.0 : found->second;
    }

    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && !m_medians.count(run.run_name.str());
            if (!median && !single)
                continue;
            if (median)
                m_medians[run.run_name.str()] = true;
            m_nanoseconds[run.run_name.str()]
                = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(reports);
    }

private:
    std::map<std::string, double> m_nanoseconds;
    std::map<std::string, bool> m_medians;
};

// Runs the benchmarks named on the command line (all by default) through the reporter; false
// when the command line holds something the library does not know.
inline bool RunBenchmarks(int *argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// Prints "<what>: 1.23x (limit 2.00x) ok" for the time of 'measured' over the time of
// 'baseline'; nothing when either run is missing (filtered out or failed). Returns false only
// for a ratio over the limit.
inline bool PrintRatio(const RatioReporter &reporter, const char *what, const std::string &measured,
    const std::string &baseline, double limit)
{
    const double time = reporter.Nanoseconds(measured);
    const double base = reporter.Nanoseconds(baseline);
    if (time < 0 || base <= 0)
        return true;
    const double ratio = time / base;
    std::printf("%s: %.2fx (limit %.2fx) %s\n", what, ratio, limit, ratio <= limit ? "ok" : "OVER THE LIMIT");
    return ratio <= limit;
}

} // namespace bench
