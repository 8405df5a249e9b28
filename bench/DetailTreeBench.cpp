// Shows a keybox of 100,000 keys, each written plainly, for a context and for a user (300,000
// key entries, 600,000 lines), in the detail tree as the window does: the file loaded, its
// lines built and every line expanded in a shown tree, the events up to the painted tree
// handled. Beside it, the same with the lines added one by one to the shown tree and expanded
// item by item (the way it was built before), and the library's load of the file alone. Each
// figure comes from a fresh process: its time, and how far its peak resident size rose above
// the size before the load. Prints medians.
//
// One measurement alone, for a profiler (KEYBOX holding N keys as this benchmark writes them):
//   detail_tree_bench --child=tree --file=KEYBOX --keys=N   (or before, load)
// --keys=N measures a keybox of N keys instead.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/admin/app/detail/DetailTree.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/OpenChild.h"
#include "veredav/bench/PeerReporter.h"

namespace {

using vrd::bench::Median;

int64_t Keys = 100000;
constexpr int kRounds = 5;
constexpr const char* kKinds[] = {"tree", "before", "load"};

// A /proc/self/status figure in megabytes.
double StatusMegabytes(const char* AName) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(AName, 0) == 0) return std::strtod(line.c_str() + std::strlen(AName) + 1, nullptr) / 1024.0;
  return 0;
}

// The lines added one by one to the shown tree, as before.
void FillBefore(QTreeWidget* ATree, vrd::TOrvaneXmlDoc& ADocument, const vrd::TImageList& AImages) {
  using namespace vrd;
  const auto add = [&](QTreeWidgetItem* AParent, const String& ACaption, TWideXmlNode* AElement, intptr_t ATag,
                       int AImage) {
    QTreeWidgetItem* line = AddTreeChild(ATree, AParent, ACaption, AElement, ATag);
    SetNodeImage(line, AImage, AImages);
    return line;
  };
  TWideXmlNode* root = ADocument.GetRoot();
  QTreeWidgetItem* rootLine = add(nullptr, u"OVKeybox", root, dtKeybox, 1);
  TWideXmlNode* groups = root->NodeByName(u"KeyGroups");
  QTreeWidgetItem* groupsLine = add(rootLine, u"KeyGroups", groups, dtKeyGroups, 9);
  for (int g = 0; g < groups->GetNodeCount(); ++g) {
    TWideXmlNode* group = groups->GetNodesW(g);
    QTreeWidgetItem* groupLine = add(groupsLine, group->GetAttributeByName(u"name"), group, dtKeyGroup, 6);
    TWideXmlNode* keys = group->NodeByName(u"Keys");
    QTreeWidgetItem* keysLine = add(groupLine, u"Keys", keys, dtKeys, 9);
    for (int k = 0; k < keys->GetNodeCount(); ++k) {
      TWideXmlNode* key = keys->GetNodesW(k);
      QTreeWidgetItem* keyLine =
          add(keysLine, key->GetAttributeByName(u"name") + ContextUserNameSuffix(key), key, dtKey2File, 8);
      add(keyLine, u"filename=\"" + key->GetAttributeByName(u"filename") + u"\"", key, dtKey2File, 3);
    }
  }
  ExpandWithDescendants(rootLine);
}

int Child(int argc, char** argv, const std::string& AKind, const std::string& AFile) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTreeWidget tree;
  const vrd::TImageList images;
  vrd::SetupDetailTree(&tree, images);
  tree.resize(600, 800);
  tree.show();
  QApplication::processEvents();
  const double before = StatusMegabytes("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  vrd::TOrvaneXmlDoc doc(vrd::Utf8ToUtf16(AFile), u"OVKeybox", u"", u"context");
  if (!doc.LoadFile()) return 1;
  if (AKind != "load") {
    tree.setUpdatesEnabled(false);
    if (AKind == "tree") vrd::FillKeyboxDetailTree(&tree, doc, images);
    else FillBefore(&tree, doc, images);
    tree.setUpdatesEnabled(true);
    if (AKind == "tree") {
      const QSignalBlocker blocker(&tree);
      tree.expandAll();
    }
    QApplication::processEvents();
    if (tree.topLevelItem(0)->child(0)->child(1)->child(0)->childCount() != 3 * Keys) return 1;
  }
  const auto end = std::chrono::steady_clock::now();
  std::printf("%.6f %.1f\n", std::chrono::duration<double>(end - start).count(), StatusMegabytes("VmHWM:") - before);
  std::fflush(stdout);
  _exit(0);
}

std::string RoundName(const char* AKind, int ARound) {
  return std::string("BM_Detail/") + AKind + "/round:" + std::to_string(ARound);
}

vrd::bench::TScratchFolder& Folder() {
  static vrd::bench::TScratchFolder folder("vrd-detailbench");
  return folder;
}

void BM_Detail(benchmark::State& State, const char* AKind) {
  vrd::bench::RunChildIterations(State,
                                 {std::string("--child=") + AKind, "--file=" + Folder().Path() + "/OVKeybox.xml",
                                  "--keys=" + std::to_string(Keys)},
                                 "rise_mb");
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  const std::string title = "medians, " + std::to_string(Keys) + " keys (" + std::to_string(6 * Keys) + " lines)";
  std::printf("\n%-52s %10s %12s %8s\n", title.c_str(), "ms", "memory MB", "target");
  const struct {
    const char* Kind;
    const char* Label;
  } rows[] = {{"tree", "load and detail tree shown"}, {"before", "load and detail tree shown, lines one by one"},
              {"load", "load alone"}};
  for (const auto& row : rows) {
    std::vector<double> s, m;
    for (int round = 0; round < kRounds; ++round)
      if (const auto* f = R.Find(RoundName(row.Kind, round))) {
        s.push_back(f->Seconds);
        m.push_back(f->Counters.at("rise_mb"));
      }
    if (s.empty()) continue;
    std::printf("%-52s %10.1f %12.1f %8s\n", row.Label, Median(s) * 1e3, Median(m),
                std::strcmp(row.Kind, "tree") == 0 ? "1000/120" : "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string child, file;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--child=", 8) == 0) child = argv[i] + 8;
    else if (std::strncmp(argv[i], "--file=", 7) == 0) file = argv[i] + 7;
    else if (std::strncmp(argv[i], "--keys=", 7) == 0) Keys = std::strtoll(argv[i] + 7, nullptr, 10);
  }
  if (!child.empty()) return Child(argc, argv, child, file);
  std::ofstream(Folder().Path() + "/OVKeybox.xml") << vrd::bench::KeyboxText(Keys);
  for (int round = 0; round < kRounds; ++round)
    for (const char* kind : kKinds)
      benchmark::RegisterBenchmark(RoundName(kind, round).c_str(), BM_Detail, kind)
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  return vrd::bench::RunAndSummarise(argc, argv, PrintSummary);
}
