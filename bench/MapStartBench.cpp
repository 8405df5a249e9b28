// Starts a map for a branch (Reset: the default context from the context files, the local
// keybox probed, the branch keybox loaded) beside pugixml loading the same keybox and context
// file; and resolves a key through KeyedFileNameForBranch beside the same lookup through a
// map that is kept. Prints our times beside the peer's and their ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "Source/map/Orvanix.h"
#include "bench/BenchFiles.h"
#include "bench/PeerReporter.h"

namespace {

constexpr int kKeys = 1000;

// A root folder with one branch holding a keybox and a context file, removed at exit.
class TBenchRoot {
 public:
  TBenchRoot() {
    std::filesystem::create_directories(FRoot.Path() + "/Sales");
    std::ofstream(Keybox()) << vrd::bench::KeyboxText(kKeys);
    std::ofstream(Context()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVContext>\n"
                                "  <DefaultContext value=\"Test\"/>\n</OVContext>\n";
    setenv("Orvanix", FRoot.Path().c_str(), 1);
  }
  std::string Keybox() const { return FRoot.Path() + "/Sales/OVKeybox.xml"; }
  std::string Context() const { return FRoot.Path() + "/Sales/OVContext.xml"; }

 private:
  vrd::bench::TScratchFolder FRoot{"vrd-mapbench"};
};

const TBenchRoot& Root() {
  static const TBenchRoot root;
  return root;
}

void BM_OursReset(benchmark::State& State) {
  Root();
  const auto map = vrd::TOrvanix::CreateForBranch(u"Sales");
  if (!map->GetBranchKeyboxXmlOK() || map->GetDefaultMapContext() != u"Test") std::abort();
  for (auto _ : State) map->Reset();
}

// A new map each time: the keybox is read and parsed, nothing is taken again.
void BM_OursFirstStart(benchmark::State& State) {
  Root();
  for (auto _ : State) {
    auto map = vrd::TOrvanix::CreateForBranch(u"Sales");
    benchmark::DoNotOptimize(map.get());
  }
}

void BM_PugixmlLoad(benchmark::State& State) {
  for (auto _ : State) {
    pugi::xml_document keybox, context;
    if (!keybox.load_file(Root().Keybox().c_str()) || !context.load_file(Root().Context().c_str())) std::abort();
    benchmark::DoNotOptimize(context.child("OVContext").child("DefaultContext").attribute("value").value());
  }
}

const vrd::String kLastKey = u"Key" + vrd::Utf8ToUtf16(std::to_string(kKeys - 1));

void BM_OursForBranch(benchmark::State& State) {
  Root();
  vrd::TKeyedDetail detail;
  for (auto _ : State) {
    vrd::String file = vrd::KeyedFileNameForBranch(u"Sales", u"Bench", kLastKey, vrd::TContextUsage::cxOptional,
                                                   vrd::TUserNameUsage::usrNone, u"", detail);
    benchmark::DoNotOptimize(file);
  }
  if (detail.ExceptionOccurred || !detail.ContextUsed) State.SkipWithError("lookup failed");
}

void BM_KeptMap(benchmark::State& State) {
  Root();
  const auto map = vrd::TOrvanix::CreateForBranch(u"Sales");
  for (auto _ : State) {
    vrd::String file =
        map->KeyedFileName(u"Bench", kLastKey, vrd::TContextUsage::cxOptional, vrd::TUserNameUsage::usrNone, u"");
    benchmark::DoNotOptimize(file);
  }
  if (map->GetLastKeyedDetail().ExceptionOccurred) State.SkipWithError("lookup failed");
}

constexpr int kRounds = 3;

// Alternating, so that both meet the same load of the machine.
const bool kRegistered = [] {
  for (int round = 0; round < kRounds; ++round) {
    const std::string r = "/" + std::to_string(round);
    benchmark::RegisterBenchmark(("BM_OursReset" + r).c_str(), BM_OursReset)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_PugixmlLoad" + r).c_str(), BM_PugixmlLoad)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_OursFirstStart" + r).c_str(), BM_OursFirstStart)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_OursForBranch" + r).c_str(), BM_OursForBranch)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_KeptMap" + r).c_str(), BM_KeptMap)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

void PrintSummary(const vrd::bench::PeerReporter& R) {
  const auto line = [&](const char* Label, const char* Ours, const char* Peer, const char* Target) {
    for (int round = 0; round < kRounds; ++round) {
      const std::string r = "/" + std::to_string(round);
      const auto* ours = R.Find(Ours + r);
      const auto* peer = R.Find(Peer + r);
      if (ours == nullptr || peer == nullptr) continue;
      std::printf("%-44s %10.2f %10.2f %8.2f %8s\n", (Label + std::string(", round ") + std::to_string(round)).c_str(),
                  ours->Seconds * 1e6, peer->Seconds * 1e6, ours->Seconds / peer->Seconds, Target);
    }
  };
  std::printf("\n%-44s %10s %10s %8s %8s\n", "ratio", "ours us", "beside us", "ratio", "target");
  line("Reset / pugixml load of the same files", "BM_OursReset", "BM_PugixmlLoad", "<= 1.00");
  line("new map for a branch / pugixml load (info)", "BM_OursFirstStart", "BM_PugixmlLoad", "-");
  line("KeyedFileNameForBranch / kept map", "BM_OursForBranch", "BM_KeptMap", "<= 5.00");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
