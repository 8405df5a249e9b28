#pragma once
// Runs ours and a peer by turns within every iteration of a benchmark, one call of each with
// the order swapped every iteration, so that both meet the same load of the machine; the
// counters "ours" and "peer" hold the seconds per call of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "veredav/bench/PeerReporter.h"

namespace vrd::bench {

template <typename TOurs, typename TPeer>
void ByTurns(benchmark::State& State, TOurs&& Ours, TPeer&& Peer) {
  using TClock = std::chrono::steady_clock;
  TClock::duration ours{}, peer{};
  const auto timed = [](auto& Run, TClock::duration& Sum) {
    const TClock::time_point start = TClock::now();
    Run();
    Sum += TClock::now() - start;
  };
  bool oursFirst = true;
  for (auto _ : State) {
    if (oursFirst) {
      timed(Ours, ours);
      timed(Peer, peer);
    } else {
      timed(Peer, peer);
      timed(Ours, ours);
    }
    oursFirst = !oursFirst;
  }
  const auto perCall = [](TClock::duration D) {
    return benchmark::Counter(std::chrono::duration<double>(D).count(), benchmark::Counter::kAvgIterations);
  };
  State.counters["ours"] = perCall(ours);
  State.counters["peer"] = perCall(peer);
}

// The figures of a benchmark run by turns over rounds, in seconds: the medians of ours, of the
// peer and of the ratios taken round by round (each round met one load of the machine), and
// the lowest and the highest of those ratios.
struct TurnMedians {
  double Ours = 0, Peer = 0, Ratio = 0, Low = 0, High = 0;
};

// Names: the benchmark's name in each round. False when no round has both counters.
inline bool MediansOfTurns(const PeerReporter& R, const std::vector<std::string>& Names, TurnMedians& Out) {
  std::vector<double> ours, peer, ratio;
  for (const std::string& name : Names) {
    const auto* f = R.Find(name);
    if (f == nullptr || f->Counters.count("ours") == 0 || f->Counters.count("peer") == 0) continue;
    ours.push_back(f->Counters.at("ours"));
    peer.push_back(f->Counters.at("peer"));
    ratio.push_back(ours.back() / peer.back());
  }
  if (ratio.empty()) return false;
  const auto median = [](std::vector<double>& V) {
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
  };
  const auto [low, high] = std::minmax_element(ratio.begin(), ratio.end());
  Out.Low = *low;
  Out.High = *high;
  Out.Ours = median(ours);
  Out.Peer = median(peer);
  Out.Ratio = median(ratio);
  return true;
}

}  // namespace vrd::bench
