// Starts a new map for a branch (construction and Reset: the default context from the context
// files, the local keybox probed, the branch keybox loaded) beside pugixml loading the same
// keybox and context file, for a small and a large keybox; and resolves a key through
// KeyedFileNameForBranch beside the same lookup through a map that is kept. Ours and the peer
// run by turns within each iteration. Prints one line per ratio: our time, the peer's beside
// it, the ratio and its ceiling.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/ByTurns.h"
#include "veredav/bench/PeerReporter.h"

namespace {

// Keys of the branches' keyboxes: a small one, where the fixed costs of a start show, and a
// large one, where reading the keybox does.
constexpr int kSizes[] = {10, 1000};

std::string BranchOf(int Keys) { return "Keys" + std::to_string(Keys); }

// A root folder with one branch per size, each holding a keybox and a context file; removed
// at exit.
class TBenchRoot {
 public:
  TBenchRoot() {
    for (const int keys : kSizes) {
      std::filesystem::create_directories(FRoot.Path() + "/" + BranchOf(keys));
      std::ofstream(Keybox(keys)) << vrd::bench::KeyboxText(keys);
      std::ofstream(Context(keys)) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVContext>\n"
                                      "  <DefaultContext value=\"Test\"/>\n</OVContext>\n";
    }
    setenv("Orvanix", FRoot.Path().c_str(), 1);
  }
  std::string Keybox(int Keys) const { return FRoot.Path() + "/" + BranchOf(Keys) + "/OVKeybox.xml"; }
  std::string Context(int Keys) const { return FRoot.Path() + "/" + BranchOf(Keys) + "/OVContext.xml"; }

 private:
  vrd::bench::TScratchFolder FRoot{"vrd-mapbench"};
};

const TBenchRoot& Root() {
  static const TBenchRoot root;
  return root;
}

// The branch, its folder made first.
vrd::String Branch16(int Keys) {
  Root();
  return vrd::Utf8ToUtf16(BranchOf(Keys));
}

using vrd::bench::ByTurns;

void PugixmlLoad(int Keys) {
  pugi::xml_document keyboxDoc, contextDoc;
  if (!keyboxDoc.load_file(Root().Keybox(Keys).c_str()) || !contextDoc.load_file(Root().Context(Keys).c_str()))
    std::abort();
  benchmark::DoNotOptimize(contextDoc.child("OVContext").child("DefaultContext").attribute("value").value());
}

bool Started(const vrd::TOrvanix& Map) { return Map.GetBranchKeyboxXmlOK() && Map.GetDefaultMapContext() == u"Test"; }

// A new map each time, as a program that starts one for a branch has it.
void BM_NewMap(benchmark::State& State, int Keys) {
  const vrd::String branch = Branch16(Keys);
  if (!Started(*vrd::TOrvanix::CreateForBranch(branch))) return State.SkipWithError("start failed");
  ByTurns(
      State,
      [&] {
        auto map = vrd::TOrvanix::CreateForBranch(branch);
        benchmark::DoNotOptimize(map.get());
      },
      [&] { PugixmlLoad(Keys); });
}

// Reset again of a map that is kept: what is unchanged on disk is taken again.
void BM_KeptReset(benchmark::State& State, int Keys) {
  const auto map = vrd::TOrvanix::CreateForBranch(Branch16(Keys));
  ByTurns(State, [&] { map->Reset(); }, [&] { PugixmlLoad(Keys); });
  if (!Started(*map)) State.SkipWithError("reset failed");
}

constexpr int kLookupKeys = 1000;
const vrd::String kLastKey = u"Key" + vrd::Utf8ToUtf16(std::to_string(kLookupKeys - 1));

// KeyedFileNameForBranch beside the same lookup through a map that is kept.
void BM_ForBranch(benchmark::State& State) {
  const vrd::String branch = Branch16(kLookupKeys);
  const auto map = vrd::TOrvanix::CreateForBranch(branch);
  vrd::TKeyedDetail detail;
  ByTurns(
      State,
      [&] {
        vrd::String file = vrd::KeyedFileNameForBranch(branch, u"Bench", kLastKey, vrd::TContextUsage::cxOptional,
                                                       vrd::TUserNameUsage::usrNone, u"", detail);
        benchmark::DoNotOptimize(file);
      },
      [&] {
        vrd::String file =
            map->KeyedFileName(u"Bench", kLastKey, vrd::TContextUsage::cxOptional, vrd::TUserNameUsage::usrNone, u"");
        benchmark::DoNotOptimize(file);
      });
  if (detail.ExceptionOccurred || !detail.ContextUsed || map->GetLastKeyedDetail().ExceptionOccurred)
    State.SkipWithError("lookup failed");
}

constexpr int kRounds = 3;

std::string Round(int R) { return "/round:" + std::to_string(R); }

const bool kRegistered = [] {
  for (int round = 0; round < kRounds; ++round) {
    const std::string r = Round(round);
    for (const int keys : kSizes) {
      const std::string k = "/" + std::to_string(keys);
      benchmark::RegisterBenchmark(("BM_NewMap" + k + r).c_str(), BM_NewMap, keys)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_KeptReset" + k + r).c_str(), BM_KeptReset, keys)
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(("BM_ForBranch" + r).c_str(), BM_ForBranch)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

// One line per ratio: the medians over the rounds of ours, of the peer and of the ratios
// taken round by round.
void PrintSummary(const vrd::bench::PeerReporter& R) {
  const auto line = [&](const std::string& Label, const std::string& Name, const char* Ceiling) {
    std::vector<std::string> names;
    for (int round = 0; round < kRounds; ++round) names.push_back(Name + Round(round));
    vrd::bench::TurnMedians m;
    if (!vrd::bench::MediansOfTurns(R, names, m)) return;
    std::printf("%-52s %10.2f %10.2f %8.2f %8s\n", Label.c_str(), m.Ours * 1e6, m.Peer * 1e6, m.Ratio, Ceiling);
  };
  std::printf("\nmedians of %d rounds %32s %10s %10s %8s %8s\n", kRounds, "", "ours us", "beside us", "ratio", "ceiling");
  for (const int keys : kSizes) {
    const std::string k = "/" + std::to_string(keys);
    line("new map for a branch / pugixml load, " + std::to_string(keys) + " keys", "BM_NewMap" + k, "<= 1.00");
    line("kept map's Reset / pugixml load, " + std::to_string(keys) + " keys (info)", "BM_KeptReset" + k, "-");
  }
  line("KeyedFileNameForBranch / kept map", "BM_ForBranch", "<= 5.00");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
