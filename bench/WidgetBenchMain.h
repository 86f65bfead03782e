#pragma once

// Entry point of the benchmarks that build screens: widgets need a
// QApplication, and without a display they run on the offscreen platform.
// The runs are kept so that a benchmark can print its target figures through
// BenchSummary.h once they are all done.

#include "BenchSummary.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace benchsummary {

using Run = benchmark::BenchmarkReporter::Run;

// The console's report, with every finished run kept.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter()
        : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                recorded.push_back(run);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<Run> recorded;
};

// Wall time of one iteration of the named run ("BM_X/8" with its argument), in
// milliseconds; the median of its repetitions (--benchmark_repetitions) on a
// busy machine. False for a run left out (--benchmark_filter), and for one that
// reported an error, whose figure is then printed as failed.
inline bool msPerIteration(const std::vector<Run>& runs, const std::string& runName,
                           const char* figureName, double* ms) {
    std::vector<double> times;
    for (const Run& run : runs) {
        if (run.benchmark_name() != runName)
            continue;
        if (run.error_occurred) {
            failed(figureName, run.error_message.c_str());
            return false;
        }
        times.push_back(run.GetAdjustedRealTime() /
                        benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3);
    }
    if (times.empty())
        return false;
    std::sort(times.begin(), times.end());
    *ms = times.at(times.size() / 2);
    return true;
}

// A run whose iteration should take at most targetMs.
inline void msAtMost(const std::vector<Run>& runs, const std::string& runName,
                     const char* figureName, double targetMs, const std::string& why = {}) {
    double ms = 0;
    if (msPerIteration(runs, runName, figureName, &ms))
        msAtMost(figureName, ms, targetMs, why);
}

// A scrolling run taken at several speeds: one figure per speed.
inline void framesAtMost(const std::vector<Run>& runs, const std::string& runName,
                         std::initializer_list<const char*> pointsPerFrame,
                         const std::string& caption, double targetMs) {
    for (const char* step : pointsPerFrame)
        msAtMost(runs, runName + '/' + step, (caption + ", " + step + " points per frame").c_str(),
                 targetMs);
}

} // namespace benchsummary

inline int runWidgetBenchmarks(
    int argc, char** argv,
    const std::function<void(const std::vector<benchsummary::Run>&)>& summarize = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchsummary::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (summarize)
        summarize(reporter.recorded);
    return 0;
}
