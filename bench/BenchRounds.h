#pragma once
// The code under test and its baseline timed in alternating rounds, so that a ratio does not move
// with the machine's load: within a round the two run back to back (the order swapping from one
// round to the next), so both meet the machine as it is at that moment, and the ratio is the
// median of the rounds' own ratios, which one disturbed round cannot move. A benchmark's iteration
// is one round; the benchmark reports the counter "ratio", and "measured_ms" and "baseline_ms",
// the medians of each side's times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// 'clock' gives seconds (processor time of the thread or of the process); 'measured' and 'baseline'
// run once each and return false on a failure, which ends the benchmark with an error (theirs,
// when they gave the state one). 'untimed' runs after each of them, off the clock (to free what a
// side built, say).
template <class Clock, class Measured, class Baseline, class Untimed>
void AlternatingRounds(benchmark::State &state, Clock clock, Measured measured, Baseline baseline, Untimed untimed)
{
    std::vector<double> measuredTimes, baselineTimes, ratios;
    bool baselineFirst = true;
    for (auto _ : state) {
        double times[2] = { 0, 0 }; // measured, baseline
        for (int turn = 0; turn < 2; ++turn) {
            const bool isBaseline = (turn == 0) == baselineFirst;
            const double before = clock();
            if (!(isBaseline ? baseline() : measured())) {
                if (!state.error_occurred())
                    state.SkipWithError(isBaseline ? "the baseline failed" : "the measured code failed");
                return;
            }
            times[isBaseline ? 1 : 0] = clock() - before;
            untimed();
        }
        baselineFirst = !baselineFirst;
        measuredTimes.push_back(times[0]);
        baselineTimes.push_back(times[1]);
        if (times[1] > 0)
            ratios.push_back(times[0] / times[1]);
        state.SetIterationTime(times[0] + times[1]);
    }
    state.counters["ratio"] = Median(ratios);
    state.counters["measured_ms"] = Median(measuredTimes) * 1e3;
    state.counters["baseline_ms"] = Median(baselineTimes) * 1e3;
}

template <class Clock, class Measured, class Baseline>
void AlternatingRounds(benchmark::State &state, Clock clock, Measured measured, Baseline baseline)
{
    AlternatingRounds(state, clock, measured, baseline, [] {});
}

} // namespace bench
