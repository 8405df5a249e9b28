#pragma once
// Runs one measurement in a fresh process, so that its peak memory is its own: the benchmark
// program starts itself again with the measurement's arguments; the child prints the seconds
// it measured on its standard output, and the parent takes the child's peak resident size
// from the kernel (and any second figure the child prints after the seconds). A reader can run such a child alone (under callgrind, say) with the
// arguments that the parent prints on failure.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace vrd::bench {

struct TChildFigures {
  bool Ok = false;
  double Seconds = 0;
  double PeakMegabytes = 0;
  // A second figure the child printed after the seconds, when it printed one.
  double Reported = 0;
};

inline TChildFigures RunChild(const std::vector<std::string>& AArguments) {
  TChildFigures figures;
  int out[2];
  if (pipe(out) != 0) return figures;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args{"/proc/self/exe"};
  args.insert(args.end(), AArguments.begin(), AArguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  if (spawned != 0) return figures;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "child failed:");
    for (const std::string& a : AArguments) std::fprintf(stderr, " %s", a.c_str());
    std::fprintf(stderr, "\n");
    return figures;
  }
  figures.Ok = std::sscanf(text.c_str(), "%lf %lf", &figures.Seconds, &figures.Reported) >= 1;
  figures.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return figures;
}

// Each iteration of State one child run with AArguments: the seconds it measured are the
// iteration's time, the second figure it printed the counter ACounter.
inline void RunChildIterations(benchmark::State& State, const std::vector<std::string>& AArguments,
                               const char* ACounter) {
  for (auto _ : State) {
    const TChildFigures figures = RunChild(AArguments);
    if (!figures.Ok) {
      State.SkipWithError("the child failed");
      break;
    }
    State.SetIterationTime(figures.Seconds);
    State.counters[ACounter] = figures.Reported;
  }
}

// The middle value of AValues; 0 for none.
inline double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

}  // namespace vrd::bench
