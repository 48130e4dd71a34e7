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

// Keeps, by name ("BM_Sign/1024": the function and its arguments), the time per iteration and the
// user counters of every benchmark run. With repetitions the median of the repetitions is kept.
// The time is the CPU time, because wall time on a shared machine counts the other processes too,
// except for a benchmark that measures its iterations itself (manual time): then its own measure.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Nanoseconds per iteration, or a negative number when the run is missing or failed.
    double Nanoseconds(const std::string &name) const
    {
        const auto found = m_runs.find(name);
        return found == m_runs.end() ? -1.0 : found->second.nanoseconds;
    }

    // A user counter of the run, or a negative number when the run or the counter is missing.
    double Counter(const std::string &name, const std::string &counter) const
    {
        const auto found = m_runs.find(name);
        if (found == m_runs.end())
            return -1.0;
        const auto value = found->second.counters.find(counter);
        return value == found->second.counters.end() ? -1.0 : value->second;
    }

    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.args.empty() ? run.run_name.function_name
                                                               : run.run_name.function_name + "/" + run.run_name.args;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && !m_medians.count(name);
            if (!median && !single)
                continue;
            if (median)
                m_medians[name] = true;
            Measures &measures = m_runs[name];
            const bool ownTime = run.run_name.time_type == "manual_time";
            measures.nanoseconds = (ownTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) * 1e9
                / benchmark::GetTimeUnitMultiplier(run.time_unit);
            measures.counters.clear();
            for (const auto &counter : run.counters)
                measures.counters[counter.first] = counter.second.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }

private:
    struct Measures
    {
        double nanoseconds = -1.0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Measures> m_runs;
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

// Prints "<what>: 1.23x (limit 2.00x) ok" for measured over baseline; nothing when either is
// missing (negative: filtered out or failed). Returns false only for a ratio over the limit.
inline bool PrintRatio(const char *what, double measured, double baseline, double limit)
{
    if (measured < 0 || baseline <= 0)
        return true;
    const double ratio = measured / baseline;
    std::printf("%s: %.2fx (limit %.2fx) %s\n", what, ratio, limit, ratio <= limit ? "ok" : "OVER THE LIMIT");
    return ratio <= limit;
}

// The same for the time of the run 'measured' over the time of the run 'baseline'.
inline bool PrintRatio(const RatioReporter &reporter, const char *what, const std::string &measured,
    const std::string &baseline, double limit)
{
    return PrintRatio(what, reporter.Nanoseconds(measured), reporter.Nanoseconds(baseline), limit);
}

// The same for a run that measured its own ratio (alternating rounds: its counter "ratio").
inline bool PrintRoundsRatio(const RatioReporter &reporter, const char *what, const std::string &run, double limit)
{
    return PrintRatio(what, reporter.Counter(run, "ratio"), 1.0, limit);
}

} // namespace bench
