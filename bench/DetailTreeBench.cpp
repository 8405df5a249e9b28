// Shows a large keybox in the detail tree as the window does: the file loaded, its lines
// built into the tree's model, every line expanded in a shown view, the events up to the
// painted tree handled. Beside it, the library's load of the same file alone, so that the
// tree's own cost is the difference. Each figure comes from a fresh process: its time, and how
// far its peak resident size rose above the size before the load. Prints medians.
//
// Two keyboxes: N names, each written plainly, for a context and for a user (3 N key entries,
// two lines each), for N = 50,000 (300,008 lines: the case of the 1 s and 120 MB target) and
// N = 100,000 (600,008 lines).
//
// One measurement alone, for a profiler (KEYBOX holding N names as this benchmark writes them):
//   detail_tree_bench --child=tree --file=KEYBOX --keys=N   (or load)
// --keys=N measures only a keybox of N names.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/detail/DetailModel.h"
#include "veredav/admin/app/detail/DetailTree.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/OpenChild.h"
#include "veredav/bench/PeerReporter.h"

namespace {

using vrd::bench::Median;

std::vector<int64_t> Sizes = {50000, 100000};
constexpr int64_t kTargetSize = 50000;
constexpr int kRounds = 5;
constexpr const char* kKinds[] = {"tree", "load"};

int64_t LinesOf(int64_t AKeys) { return 6 * AKeys + 8; }

// A /proc/self/status figure in megabytes.
double StatusMegabytes(const char* AName) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(AName, 0) == 0) return std::strtod(line.c_str() + std::strlen(AName) + 1, nullptr) / 1024.0;
  return 0;
}

int Child(int argc, char** argv, const std::string& AKind, const std::string& AFile, int64_t AKeys) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const vrd::TImageList images;
  QTreeView tree;
  vrd::TDetailTreeModel model(images);
  tree.setModel(&model);
  vrd::SetupDetailTree(&tree, images);
  tree.resize(600, 800);
  tree.show();
  QApplication::processEvents();
  const double before = StatusMegabytes("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  vrd::TOrvaneXmlDoc doc(vrd::Utf8ToUtf16(AFile), u"OVKeybox", u"", u"context");
  if (!doc.LoadFile()) return 1;
  if (AKind == "tree") {
    tree.setUpdatesEnabled(false);
    vrd::TDetailLines lines;
    vrd::FillKeyboxDetailTree(lines, doc);
    model.SetLines(std::move(lines));
    tree.setUpdatesEnabled(true);
    tree.expandAll();
    QApplication::processEvents();
    // OVKeybox > KeyGroups > Bench > Keys, with all its keys.
    const QModelIndex keys = model.index(0, 0, model.index(1, 0, model.index(0, 0, model.index(0, 0))));
    if (model.rowCount(keys) != 3 * AKeys || !tree.isExpanded(keys)) return 1;
  }
  const auto end = std::chrono::steady_clock::now();
  std::printf("%.6f %.1f\n", std::chrono::duration<double>(end - start).count(), StatusMegabytes("VmHWM:") - before);
  std::fflush(stdout);
  _exit(0);
}

std::string RoundName(const char* AKind, int64_t AKeys, int ARound) {
  return std::string("BM_Detail/") + AKind + "/keys:" + std::to_string(AKeys) + "/round:" + std::to_string(ARound);
}

vrd::bench::TScratchFolder& Folder() {
  static vrd::bench::TScratchFolder folder("vrd-detailbench");
  return folder;
}

std::string KeyboxFile(int64_t AKeys) { return Folder().Path() + "/" + std::to_string(AKeys) + ".OVKeybox.xml"; }

void BM_Detail(benchmark::State& State, const char* AKind, int64_t AKeys) {
  vrd::bench::RunChildIterations(
      State, {std::string("--child=") + AKind, "--file=" + KeyboxFile(AKeys), "--keys=" + std::to_string(AKeys)},
      "rise_mb");
}

// The medians of AKind's rounds for AKeys: milliseconds and megabytes; false without rounds.
bool Medians(const vrd::bench::PeerReporter& R, const char* AKind, int64_t AKeys, double& AMs, double& AMb) {
  std::vector<double> s, m;
  for (int round = 0; round < kRounds; ++round)
    if (const auto* f = R.Find(RoundName(AKind, AKeys, round))) {
      s.push_back(f->Seconds);
      m.push_back(f->Counters.at("rise_mb"));
    }
  if (s.empty()) return false;
  AMs = Median(s) * 1e3;
  AMb = Median(m);
  return true;
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::printf("\n%-60s %10s %12s %10s\n", "medians", "ms", "rise MB", "target");
  for (const int64_t keys : Sizes) {
    double treeMs = 0, treeMb = 0, loadMs = 0, loadMb = 0;
    const bool tree = Medians(R, "tree", keys, treeMs, treeMb);
    const bool load = Medians(R, "load", keys, loadMs, loadMb);
    std::printf("%lld key entries, %lld lines%s\n", static_cast<long long>(3 * keys),
                static_cast<long long>(LinesOf(keys)), keys == kTargetSize ? " (the target's case)" : "");
    if (tree)
      std::printf("  %-58s %10.1f %12.1f %10s\n", "load and detail tree shown (the whole)", treeMs, treeMb,
                  keys == kTargetSize ? "1000/120" : "-");
    if (load) std::printf("  %-58s %10.1f %12.1f %10s\n", "load alone", loadMs, loadMb, "-");
    if (tree && load)
      std::printf("  %-58s %10.1f %12.1f %10s\n", "the tree's own share (difference)", treeMs - loadMs,
                  treeMb - loadMb, "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string child, file;
  int64_t keys = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--child=", 8) == 0) child = argv[i] + 8;
    else if (std::strncmp(argv[i], "--file=", 7) == 0) file = argv[i] + 7;
    else if (std::strncmp(argv[i], "--keys=", 7) == 0) keys = std::strtoll(argv[i] + 7, nullptr, 10);
  }
  if (!child.empty()) return Child(argc, argv, child, file, keys);
  if (keys > 0) Sizes = {keys};
  for (const int64_t size : Sizes) {
    std::ofstream(KeyboxFile(size)) << vrd::bench::KeyboxText(size);
    for (int round = 0; round < kRounds; ++round)
      for (const char* kind : kKinds)
        benchmark::RegisterBenchmark(RoundName(kind, size, round).c_str(), BM_Detail, kind, size)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
  }
  return vrd::bench::RunAndSummarise(argc, argv, PrintSummary);
}
