// Starts the administration tool's window (the main routine's window, parameter dialog and
// about box, then the window shown and its first events handled) on roots of 10, 40, 1,000 and
// 10,000 branches, each branch with a keybox, a context file and sub-branches of its own. Prints
// the times for 1,000 and 10,000 branches beside the time for 10 and their ratios; and, for
// information, beside the time for 40, whose branches also fill more than the tree's panel (so
// that its scroll bar shows, as it does for more). Qt's offscreen platform unless QT_QPA_PLATFORM names another
// (xcb under xvfb-run gives the figure with a window system).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/Program.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/PeerReporter.h"
#include "veredav/bench/WindowShown.h"

namespace {

constexpr int kSubBranches = 3;

// A root folder of ABranches branches, removed at exit.
class TBranchRoot {
 public:
  explicit TBranchRoot(int ABranches) {
    const std::string keybox = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVKeybox>\n  <KeyGroups/>\n</OVKeybox>\n";
    const std::string context =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVContext>\n  <DefaultContext value=\"Test\"/>\n</OVContext>\n";
    std::ofstream(FRoot.Path() + "/OVGlobal.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVGlobalSettings>\n  <DefaultContext value=\"Production\"/>\n"
           "</OVGlobalSettings>\n";
    for (int b = 0; b < ABranches; ++b) {
      const std::string branch = FRoot.Path() + "/Branch" + std::to_string(b);
      for (int s = 0; s < kSubBranches; ++s) {
        const std::string sub = branch + "/Sub" + std::to_string(s);
        std::filesystem::create_directories(sub + "/Deeper");
        std::ofstream(sub + "/OVKeybox.xml") << keybox;
      }
      std::ofstream(branch + "/OVKeybox.xml") << keybox;
      std::ofstream(branch + "/OVContext.xml") << context;
    }
  }
  const std::string& Path() const { return FRoot.Path(); }

 private:
  vrd::bench::TScratchFolder FRoot{"vrd-windowbench"};
};

constexpr int kBranchCounts[] = {10, 40, 1000, 10000};

const TBranchRoot& Root(int ABranches) {
  static const TBranchRoot small(10);
  static const TBranchRoot filled(40);
  static const TBranchRoot large(1000);
  static const TBranchRoot huge(10000);
  return ABranches == 10 ? small : ABranches == 40 ? filled : ABranches == 1000 ? large : huge;
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[AValues.size() / 2];
}

// From the main routine's first step to the shown window whose events are handled; the
// window's tear-down is not timed.
void BM_WindowStart(benchmark::State& State) {
  const int branches = static_cast<int>(State.range(0));
  setenv("Orvanix", Root(branches).Path().c_str(), 1);
  std::vector<double> seconds;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    auto program = std::make_unique<vrd::TVERedavProgram>(std::vector<vrd::String>{});
    vrd::TfmMain& window = program->GetMainWindow();
    const int result = program->Run([&window] { return vrd::bench::WaitUntilShown(window, 5000); });
    const auto end = std::chrono::steady_clock::now();
    if (result != 0 || window.BranchTrees().tviewOVBranch->topLevelItem(0)->childCount() != branches + 1) {
      State.SkipWithError("the window did not show the root");
      break;
    }
    seconds.push_back(std::chrono::duration<double>(end - start).count());
    State.SetIterationTime(seconds.back());
    program.reset();
    QApplication::processEvents();
  }
  // A shared machine: one slow start must not move the figure.
  if (!seconds.empty()) State.counters["median_s"] = Median(seconds);
}

constexpr int kRounds = 9;

std::string RoundName(int ABranches, int ARound) {
  return "BM_WindowStart/" + std::to_string(ABranches) + "/round:" + std::to_string(ARound);
}

// Alternating rounds, so that both roots meet the same load of the machine.
const bool kRegistered = [] {
  for (int round = 0; round < kRounds; ++round)
    for (int branches : kBranchCounts)
      benchmark::RegisterBenchmark(RoundName(branches, round).c_str(), BM_WindowStart)
          ->Arg(branches)
          ->UseManualTime()
          ->Iterations(7)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

// The median of the rounds' medians.
double MedianSeconds(const vrd::bench::PeerReporter& R, int ABranches) {
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round)
    if (const auto* figure = R.Find(RoundName(ABranches, round) + "/" + std::to_string(ABranches)))
      if (figure->Counters.contains("median_s")) seconds.push_back(figure->Counters.at("median_s"));
  return seconds.empty() ? 0 : Median(seconds);
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  const auto line = [&R](const char* ALabel, int ABranches, int ABesideBranches, const char* ATarget) {
    const double ours = MedianSeconds(R, ABranches), beside = MedianSeconds(R, ABesideBranches);
    if (ours > 0 && beside > 0)
      std::printf("%-52s %10.2f %10.2f %8.2f %8s\n", ALabel, ours * 1e3, beside * 1e3, ours / beside, ATarget);
  };
  std::printf("\n%-52s %10s %10s %8s %8s\n", "ratio (medians)", "ours ms", "beside us", "ratio", "target");
  line("window shown, 1,000 branches / 10 branches", 1000, 10, "<= 1.10");
  line("window shown, 10,000 branches / 10 branches", 10000, 10, "<= 1.10");
  line("window shown, 1,000 branches / 40 branches (info)", 1000, 40, "-");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  vrd::InstallScreenPixelsPerInch();
  return vrd::bench::RunAndSummarise(argc, argv, PrintSummary);
}
