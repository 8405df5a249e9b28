#pragma once
// Runs ours and a peer by turns within every iteration of a benchmark, one call of each with
// the order swapped every iteration, so that both meet the same load of the machine; the
// counters "ours" and "peer" hold the seconds per call of each.
#include <benchmark/benchmark.h>

#include <chrono>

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

}  // namespace vrd::bench
