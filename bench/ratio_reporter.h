// A console reporter that also prints, after the run, the ratio of the
// times of named benchmark pairs (benchmark / its baseline), so that one run
// gives the figure to compare against a goal.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // A pair of (benchmark name, baseline name) as Google Benchmark names
    // them (with their arguments, e.g. "BM_Bound/1000").
    RatioReporter(std::string measured, std::string baseline) : RatioReporter() {
        add(std::move(measured), std::move(baseline));
    }
    // Colours only on a terminal.
    RatioReporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    // One more pair to print.
    void add(std::string measured, std::string baseline) {
        pairs_.emplace_back(std::move(measured), std::move(baseline));
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [measured, baseline] : pairs_) {
            auto m = times_.find(measured);
            auto b = times_.find(baseline);
            if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
            std::printf("ratio %s / %s = %.2f\n", measured.c_str(), baseline.c_str(), m->second / b->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;
};

}  // namespace bench
