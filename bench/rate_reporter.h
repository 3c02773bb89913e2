// A console reporter that also keeps the bytes per second of every run by
// benchmark function name, so that main() can print the throughput of a
// benchmark against its baseline (memcpy) after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

class RateReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RateReporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Single runs, or the median of repetitions.
            if (!run.aggregate_name.empty() && run.aggregate_name != "median") continue;
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) rates[run.run_name.function_name] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace bench
