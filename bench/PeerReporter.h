#pragma once
// A console reporter that also keeps each run's figures, so that a benchmark program can
// print, after the runs, our figure beside each peer's as a ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vrd::bench {

class PeerReporter : public benchmark::ConsoleReporter {
 public:
  struct Figure {
    double Seconds = 0;  // real time per iteration
    std::map<std::string, double> Counters;
  };

  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const auto& r : Runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      Figure& f = FFigures[r.benchmark_name()];
      f.Seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      for (const auto& [name, c] : r.counters) f.Counters[name] = c.value;
    }
    ConsoleReporter::ReportRuns(Runs);
  }

  const Figure* Find(const std::string& Name) const {
    auto it = FFigures.find(Name);
    return it == FFigures.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Figure> FFigures;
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
