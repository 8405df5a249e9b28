#pragma once
// A console reporter that also keeps each run's figures, so that a benchmark program can
// print, after the runs, our figure beside each peer's as a ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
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

// Medians over rounds, in seconds: of ours, of the peer beside it, and of the ratios taken
// round by round (each round met one load of the machine).
struct RoundMedians {
  double Ours = 0, Peer = 0, Ratio = 0;
};

// For each round the names of ours and of the peer; false when no round has both figures.
inline bool MediansOfRounds(const PeerReporter& R, const std::vector<std::pair<std::string, std::string>>& Rounds,
                            RoundMedians& Out) {
  std::vector<double> ours, peer, ratio;
  for (const auto& [oursName, peerName] : Rounds) {
    const auto* o = R.Find(oursName);
    const auto* p = R.Find(peerName);
    if (o == nullptr || p == nullptr) continue;
    ours.push_back(o->Seconds);
    peer.push_back(p->Seconds);
    ratio.push_back(o->Seconds / p->Seconds);
  }
  if (ratio.empty()) return false;
  const auto median = [](std::vector<double>& V) {
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
  };
  Out = {median(ours), median(peer), median(ratio)};
  return true;
}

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
