#pragma once
// A console reporter that also keeps each run's figures, so that a benchmark program can
// print, after the runs, our figure beside each peer's as a ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vrd::bench {

class PeerReporter : public benchmark::ConsoleReporter {
 public:
  // A benchmark run with repetitions gives the median of its repetitions.
  struct Figure {
    double Seconds = 0;  // real time per iteration
    std::map<std::string, double> Counters;
  };

  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const auto& r : Runs) {
      if (r.error_occurred) continue;
      // Found by function name and arguments, whatever run settings the name also holds.
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name != "median") continue;
        FMedians.insert(name);
      } else if (FMedians.count(name) != 0) {
        continue;
      }
      Figure& f = FFigures[name];
      f.Seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      for (const auto& [counter, c] : r.counters) f.Counters[counter] = c.value;
    }
    ConsoleReporter::ReportRuns(Runs);
  }

  const Figure* Find(const std::string& Name) const {
    auto it = FFigures.find(Name);
    return it == FFigures.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Figure> FFigures;
  std::set<std::string> FMedians;
};

// Runs the benchmarks the command line selects with a PeerReporter, then prints the
// program's summary of the figures; the body of a benchmark program's main.
inline int RunAndSummarise(int argc, char** argv, void (*Summary)(const PeerReporter&)) {
  benchmark::Initialize(&argc, argv);
  PeerReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  Summary(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vrd::bench
