// Starts a new map for a branch (construction and Reset: the default context from the context
// files, the local keybox probed, the branch keybox loaded) beside pugixml loading the same
// keybox and context file, for a small and a large keybox; and resolves a key through
// KeyedFileNameForBranch beside the same lookup through a map that is kept. Prints one line
// per ratio: our time, the peer's beside it, the ratio and its ceiling.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Source/map/Orvanix.h"
#include "bench/BenchFiles.h"
#include "bench/PeerReporter.h"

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

vrd::String Branch16(int Keys) { return vrd::Utf8ToUtf16(BranchOf(Keys)); }

// A new map each time, as a program that starts one for a branch has it.
void BM_OursNewMap(benchmark::State& State, int keys) {
  Root();
  for (auto _ : State) {
    auto map = vrd::TOrvanix::CreateForBranch(Branch16(keys));
    benchmark::DoNotOptimize(map.get());
  }
  const auto map = vrd::TOrvanix::CreateForBranch(Branch16(keys));
  if (!map->GetBranchKeyboxXmlOK() || map->GetDefaultMapContext() != u"Test") State.SkipWithError("start failed");
}

// Reset again of a map that is kept: what is unchanged on disk is taken again.
void BM_OursKeptReset(benchmark::State& State, int keys) {
  Root();
  const auto map = vrd::TOrvanix::CreateForBranch(Branch16(keys));
  for (auto _ : State) map->Reset();
  if (!map->GetBranchKeyboxXmlOK() || map->GetDefaultMapContext() != u"Test") State.SkipWithError("reset failed");
}

void BM_PugixmlLoad(benchmark::State& State, int keys) {
  const std::string keybox = Root().Keybox(keys), context = Root().Context(keys);
  for (auto _ : State) {
    pugi::xml_document keyboxDoc, contextDoc;
    if (!keyboxDoc.load_file(keybox.c_str()) || !contextDoc.load_file(context.c_str())) std::abort();
    benchmark::DoNotOptimize(contextDoc.child("OVContext").child("DefaultContext").attribute("value").value());
  }
}

constexpr int kLookupKeys = 1000;
const vrd::String kLastKey = u"Key" + vrd::Utf8ToUtf16(std::to_string(kLookupKeys - 1));

void BM_OursForBranch(benchmark::State& State) {
  Root();
  vrd::TKeyedDetail detail;
  for (auto _ : State) {
    vrd::String file = vrd::KeyedFileNameForBranch(Branch16(kLookupKeys), u"Bench", kLastKey,
                                                   vrd::TContextUsage::cxOptional, vrd::TUserNameUsage::usrNone, u"",
                                                   detail);
    benchmark::DoNotOptimize(file);
  }
  if (detail.ExceptionOccurred || !detail.ContextUsed) State.SkipWithError("lookup failed");
}

void BM_KeptMap(benchmark::State& State) {
  Root();
  const auto map = vrd::TOrvanix::CreateForBranch(Branch16(kLookupKeys));
  for (auto _ : State) {
    vrd::String file =
        map->KeyedFileName(u"Bench", kLastKey, vrd::TContextUsage::cxOptional, vrd::TUserNameUsage::usrNone, u"");
    benchmark::DoNotOptimize(file);
  }
  if (map->GetLastKeyedDetail().ExceptionOccurred) State.SkipWithError("lookup failed");
}

constexpr int kRounds = 3;

std::string Round(int R) { return "/round:" + std::to_string(R); }

// Alternating, so that ours and the peer meet the same load of the machine.
const bool kRegistered = [] {
  for (int round = 0; round < kRounds; ++round) {
    const std::string r = Round(round);
    for (const int keys : kSizes) {
      const std::string k = "/" + std::to_string(keys);
      using TRun = void (*)(benchmark::State&, int);
      const std::pair<const char*, TRun> runs[] = {
          {"BM_OursNewMap", BM_OursNewMap}, {"BM_PugixmlLoad", BM_PugixmlLoad}, {"BM_OursKeptReset", BM_OursKeptReset}};
      for (const auto& [name, run] : runs)
        benchmark::RegisterBenchmark((name + k + r).c_str(), run, keys)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(("BM_OursForBranch" + r).c_str(), BM_OursForBranch)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_KeptMap" + r).c_str(), BM_KeptMap)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

// One line per ratio: the medians over the rounds of ours, of the peer and of the ratios
// taken round by round.
void PrintSummary(const vrd::bench::PeerReporter& R) {
  const auto line = [&](const std::string& Label, const std::string& Ours, const std::string& Peer,
                        const char* Ceiling) {
    std::vector<std::pair<std::string, std::string>> rounds;
    for (int round = 0; round < kRounds; ++round) rounds.emplace_back(Ours + Round(round), Peer + Round(round));
    vrd::bench::RoundMedians m;
    if (!vrd::bench::MediansOfRounds(R, rounds, m)) return;
    std::printf("%-52s %10.2f %10.2f %8.2f %8s\n", Label.c_str(), m.Ours * 1e6, m.Peer * 1e6, m.Ratio, Ceiling);
  };
  std::printf("\nmedians of %d rounds %32s %10s %10s %8s %8s\n", kRounds, "", "ours us", "beside us", "ratio", "ceiling");
  for (const int keys : kSizes) {
    const std::string k = "/" + std::to_string(keys);
    line("new map for a branch / pugixml load, " + std::to_string(keys) + " keys", "BM_OursNewMap" + k,
         "BM_PugixmlLoad" + k, "<= 1.00");
    line("kept map's Reset / pugixml load, " + std::to_string(keys) + " keys (info)", "BM_OursKeptReset" + k,
         "BM_PugixmlLoad" + k, "-");
  }
  line("KeyedFileNameForBranch / kept map", "BM_OursForBranch", "BM_KeptMap", "<= 5.00");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
