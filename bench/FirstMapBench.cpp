// A program's first map, in a fresh process: each figure comes from a child process that starts
// one map for a branch with a keybox of 20 keys and a context file (construction and Reset, as
// CreateForBranch does) and nothing before it, beside a child that loads the same two files
// with pugixml, likewise first in its process. Also, for information, the first map followed
// by its first key (KeyedFileName) beside the pugixml load followed by the same lookup through
// an XPath query. The kinds take turns, round by round; prints the medians of the times, the
// range of the rounds' ratios and the median of each round's ratio to its pugixml child.
//
// One measurement alone, for a profiler:
//   first_map_bench --child=map --root=FOLDER   (or key, pugixml, pugixml-key)
// where FOLDER is a root the parent made (kept with --keep-root).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/OpenChild.h"
#include "veredav/bench/PeerReporter.h"

namespace {

using vrd::bench::Median;

constexpr int kKeys = 20;
constexpr int kRounds = 15;
constexpr const char* kBranch = "Branch";
constexpr const char* kKinds[] = {"map", "pugixml", "key", "pugixml-key"};

std::string& RootPath() {
  static std::string root;
  return root;
}

std::string Keybox() { return RootPath() + "/" + kBranch + "/OVKeybox.xml"; }
std::string Context() { return RootPath() + "/" + kBranch + "/OVContext.xml"; }

// ---- The children ---------------------------------------------------------------------

void PrintSeconds(std::chrono::steady_clock::time_point AStart, std::chrono::steady_clock::time_point AEnd) {
  std::printf("%.9f\n", std::chrono::duration<double>(AEnd - AStart).count());
  std::fflush(stdout);
}

const vrd::String kLastKey = u"Key" + vrd::Utf8ToUtf16(std::to_string(kKeys - 1));

int MapChild(bool AWithKey) {
  const auto start = std::chrono::steady_clock::now();
  const auto map = vrd::TOrvanix::CreateForBranch(vrd::Utf8ToUtf16(kBranch));
  vrd::String file;
  if (AWithKey)
    file = map->KeyedFileName(u"Bench", kLastKey, vrd::TContextUsage::cxOptional, vrd::TUserNameUsage::usrNone, u"");
  const auto end = std::chrono::steady_clock::now();
  if (!map->GetBranchKeyboxXmlOK() || map->GetDefaultMapContext() != u"Test") return 1;
  if (AWithKey && file != u"/srv/app/test/config" + vrd::Utf8ToUtf16(std::to_string(kKeys - 1)) + u".xml") return 1;
  PrintSeconds(start, end);
  _exit(0);
}

int PugixmlChild(bool AWithKey) {
  const auto start = std::chrono::steady_clock::now();
  pugi::xml_document keyboxDoc, contextDoc;
  if (!keyboxDoc.load_file(Keybox().c_str()) || !contextDoc.load_file(Context().c_str())) return 1;
  const std::string context = contextDoc.child("OVContext").child("DefaultContext").attribute("value").value();
  std::string file;
  if (AWithKey) {
    const std::string query = "/OVKeybox/KeyGroups/KeyGroup[@name='Bench']/Keys/Key2File[@name='Key" +
                              std::to_string(kKeys - 1) + "' and @context='" + context + "']";
    file = keyboxDoc.select_node(query.c_str()).node().attribute("filename").value();
  }
  const auto end = std::chrono::steady_clock::now();
  if (context != "Test" || (AWithKey && file.empty())) return 1;
  PrintSeconds(start, end);
  _exit(0);
}

// ---- The parent ----------------------------------------------------------------------

std::string RoundName(const char* AKind, int ARound) {
  return std::string("BM_First/") + AKind + "/round:" + std::to_string(ARound);
}

void BM_First(benchmark::State& State, const char* AKind) {
  vrd::bench::RunChildIterations(State, {std::string("--child=") + AKind, "--root=" + RootPath()}, "unused");
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::printf("\n%-46s %10s %10s %8s %14s %8s\n", "medians; ratio: per round over its peer", "ours us", "peer us",
              "ratio", "range", "target");
  const auto line = [&](const char* ALabel, const char* AOurs, const char* APeer, const char* ATarget) {
    std::vector<double> ours, peer, ratio;
    for (int round = 0; round < kRounds; ++round) {
      const auto* o = R.Find(RoundName(AOurs, round));
      const auto* p = R.Find(RoundName(APeer, round));
      if (o == nullptr || p == nullptr) continue;
      ours.push_back(o->Seconds);
      peer.push_back(p->Seconds);
      ratio.push_back(o->Seconds / p->Seconds);
    }
    if (ratio.empty()) return;
    const auto [low, high] = std::minmax_element(ratio.begin(), ratio.end());
    const std::string range = std::to_string(*low).substr(0, 4) + "-" + std::to_string(*high).substr(0, 4);
    std::printf("%-46s %10.1f %10.1f %8.2f %14s %8s\n", ALabel, Median(ours) * 1e6, Median(peer) * 1e6, Median(ratio),
                range.c_str(), ATarget);
  };
  line("first map / pugixml load of its two files", "map", "pugixml", "<= 1.50");
  line("first map and key / pugixml load and XPath (info)", "key", "pugixml-key", "-");
}

}  // namespace

int main(int argc, char** argv) {
  std::string child;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--child=", 8) == 0) child = argv[i] + 8;
    else if (std::strncmp(argv[i], "--root=", 7) == 0) RootPath() = argv[i] + 7;
    else if (std::strcmp(argv[i], "--keep-root") == 0) keep = true;
  }
  if (!child.empty()) {
    setenv("Orvanix", RootPath().c_str(), 1);
    if (child == "map" || child == "key") return MapChild(child == "key");
    if (child == "pugixml" || child == "pugixml-key") return PugixmlChild(child == "pugixml-key");
    return 1;
  }
  vrd::bench::TScratchFolder root("vrd-firstmap");
  if (keep) {
    root.Keep();
    std::printf("root: %s\n", root.Path().c_str());
  }
  RootPath() = root.Path();
  std::filesystem::create_directories(RootPath() + "/" + kBranch);
  std::ofstream(Keybox()) << vrd::bench::KeyboxText(kKeys);
  std::ofstream(Context()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVContext>\n"
                              "  <DefaultContext value=\"Test\"/>\n</OVContext>\n";
  // Alternating rounds, so that ours and the peer meet the same load of the machine.
  for (int round = 0; round < kRounds; ++round)
    for (const char* kind : kKinds)
      benchmark::RegisterBenchmark(RoundName(kind, round).c_str(), BM_First, kind)
          ->UseManualTime()
          ->Iterations(5)
          ->Unit(benchmark::kMicrosecond);
  return vrd::bench::RunAndSummarise(argc, argv, PrintSummary);
}
