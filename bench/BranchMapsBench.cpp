// A map per branch over a root of 1,000 branches, each with a keybox of 20 keys (file names
// that name the installed root through a variable, half the keys with a variant for the
// context "Test") and a context file naming "Test", as a program that visits the branches one
// after another has them. Beside each figure the same work with pugixml: the start of a new map
// for the next branch (CreateForBranch) beside loading that branch's keybox and context file,
// and a key of the next branch resolved through its kept map (KeyedFileName, the context
// variant where there is one) beside finding the same key with XPath queries in that branch's
// loaded keybox and expanding its variable, with the answers compared. Ours and the peer run by
// turns within each iteration. Prints per figure the medians over the rounds of ours, of the
// peer and of the ratios taken round by round, their range, and the ceiling.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/ByTurns.h"
#include "veredav/bench/PeerReporter.h"

namespace {

constexpr int kBranches = 1000;
constexpr int kKeys = 20;
constexpr const char* kRootValue = "/srv/orvanix/";

std::string BranchName(int ABranch) { return "Branch" + std::to_string(ABranch); }
std::string KeyName(int AKey) { return "Key" + std::to_string(AKey); }

// The keybox of a branch: a variable for the installed root, and the keys in group "Bench".
std::string KeyboxText(int ABranch) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVKeybox>\n  <Variables begin=\"$(\" end=\")\">\n";
  s += std::string("    <Var name=\"Root\" value=\"") + kRootValue + "\"/>\n  </Variables>\n  <KeyGroups>\n";
  s += "    <KeyGroup name=\"Bench\">\n      <Keys>\n";
  const std::string branch = BranchName(ABranch);
  for (int k = 0; k < kKeys; ++k) {
    const std::string key = KeyName(k);
    s += "        <Key2File name=\"" + key + "\" filename=\"$(Root)" + branch + "/config/" + key + ".xml\"/>\n";
    if (k % 2 == 1)
      s += "        <Key2File name=\"" + key + "\" context=\"Test\" filename=\"$(Root)" + branch + "/test/" + key +
           ".xml\"/>\n";
  }
  s += "      </Keys>\n    </KeyGroup>\n  </KeyGroups>\n</OVKeybox>\n";
  return s;
}

class TBranchRoot {
 public:
  TBranchRoot() {
    for (int b = 0; b < kBranches; ++b) {
      std::filesystem::create_directories(Folder(b));
      std::ofstream(Keybox(b)) << KeyboxText(b);
      std::ofstream(Context(b)) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVContext>\n"
                                   "  <DefaultContext value=\"Test\"/>\n</OVContext>\n";
    }
    setenv("Orvanix", FRoot.Path().c_str(), 1);
  }
  std::string Folder(int ABranch) const { return FRoot.Path() + "/" + BranchName(ABranch); }
  std::string Keybox(int ABranch) const { return Folder(ABranch) + "/OVKeybox.xml"; }
  std::string Context(int ABranch) const { return Folder(ABranch) + "/OVContext.xml"; }

 private:
  vrd::bench::TScratchFolder FRoot{"vrd-branchmaps"};
};

const TBranchRoot& Root() {
  static const TBranchRoot root;
  return root;
}

// The key looked up in the branch of a turn, and the file it names there.
int KeyOf(int ATurn) { return (ATurn * 7) % kKeys; }
std::string Expected(int ABranch, int AKey) {
  return kRootValue + BranchName(ABranch) + (AKey % 2 == 1 ? "/test/" : "/config/") + KeyName(AKey) + ".xml";
}

struct TPeerBranch {
  pugi::xml_document Keybox, Context;
};

void PugixmlLoad(int ABranch, TPeerBranch& AInto) {
  if (!AInto.Keybox.load_file(Root().Keybox(ABranch).c_str()) || !AInto.Context.load_file(Root().Context(ABranch).c_str()))
    std::abort();
  benchmark::DoNotOptimize(AInto.Context.child("OVContext").child("DefaultContext").attribute("value").value());
}

// A program's own lookup: the key's variant for the context file's context, else its plain
// entry; then the variables of the value replaced by their values.
std::string PugixmlLookup(const TPeerBranch& ABranch, const std::string& AKey) {
  const std::string context = ABranch.Context.child("OVContext").child("DefaultContext").attribute("value").value();
  const std::string keyPath = "/OVKeybox/KeyGroups/KeyGroup[@name='Bench']/Keys/Key2File[@name='" + AKey + "']";
  pugi::xpath_node found = ABranch.Keybox.select_node((keyPath + "[@context='" + context + "']").c_str());
  if (!found) found = ABranch.Keybox.select_node((keyPath + "[not(@context)]").c_str());
  std::string value = found.node().attribute("filename").value();
  for (size_t at; (at = value.find("$(")) != std::string::npos;) {
    const size_t end = value.find(')', at);
    if (end == std::string::npos) break;
    const std::string name = value.substr(at + 2, end - at - 2);
    const pugi::xpath_node var =
        ABranch.Keybox.select_node(("/OVKeybox/Variables/Var[@name='" + name + "']").c_str());
    value.replace(at, end - at + 1, var.node().attribute("value").value());
  }
  return value;
}

// A new map for the next branch beside pugixml loading its two files.
void BM_NewMap(benchmark::State& State) {
  Root();
  std::vector<vrd::String> branches;
  for (int b = 0; b < kBranches; ++b) branches.push_back(vrd::Utf8ToUtf16(BranchName(b)));
  int turn = 0, peerTurn = 0;
  bool ok = true;
  vrd::bench::ByTurns(
      State,
      [&] {
        const auto map = vrd::TOrvanix::CreateForBranch(branches[static_cast<size_t>(turn++ % kBranches)]);
        ok = ok && map->GetBranchKeyboxXmlOK() && map->GetDefaultMapContext() == u"Test";
      },
      [&] {
        TPeerBranch peer;
        PugixmlLoad(peerTurn++ % kBranches, peer);
      });
  if (!ok) State.SkipWithError("a map did not start");
}

// A key of the next branch through its kept map beside XPath in its loaded keybox.
void BM_Lookup(benchmark::State& State) {
  Root();
  static const auto maps = [] {
    std::vector<std::unique_ptr<vrd::TOrvanix>> m;
    for (int b = 0; b < kBranches; ++b) m.push_back(vrd::TOrvanix::CreateForBranch(vrd::Utf8ToUtf16(BranchName(b))));
    return m;
  }();
  static const auto peers = [] {
    std::vector<std::unique_ptr<TPeerBranch>> p;
    for (int b = 0; b < kBranches; ++b) {
      p.push_back(std::make_unique<TPeerBranch>());
      PugixmlLoad(b, *p.back());
    }
    return p;
  }();
  std::vector<vrd::String> keys;
  std::vector<std::string> keys8;
  for (int k = 0; k < kKeys; ++k) {
    keys.push_back(vrd::Utf8ToUtf16(KeyName(k)));
    keys8.push_back(KeyName(k));
  }
  int turn = 0, peerTurn = 0;
  bool ok = true;
  vrd::bench::ByTurns(
      State,
      [&] {
        const int branch = turn % kBranches, key = KeyOf(turn);
        ++turn;
        const vrd::String file = maps[static_cast<size_t>(branch)]->KeyedFileName(
            u"Bench", keys[static_cast<size_t>(key)], vrd::TContextUsage::cxOptional, vrd::TUserNameUsage::usrNone,
            u"");
        ok = ok && vrd::Utf16ToUtf8(file) == Expected(branch, key);
      },
      [&] {
        const int branch = peerTurn % kBranches, key = KeyOf(peerTurn);
        ++peerTurn;
        const std::string file = PugixmlLookup(*peers[static_cast<size_t>(branch)], keys8[static_cast<size_t>(key)]);
        ok = ok && file == Expected(branch, key);
      });
  if (!ok) State.SkipWithError("an answer differs");
}

constexpr int kRounds = 5;

std::string Round(int R) { return "/round:" + std::to_string(R); }

const bool kRegistered = [] {
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark(("BM_NewMap" + Round(round)).c_str(), BM_NewMap)
        ->Iterations(4 * kBranches)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_Lookup" + Round(round)).c_str(), BM_Lookup)
        ->Iterations(20 * kBranches)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::printf("\nmedians of %d rounds %34s %10s %10s %8s %12s %8s\n", kRounds, "", "ours us", "beside us", "ratio",
              "range", "ceiling");
  const auto line = [&](const char* ALabel, const std::string& AName, const char* ACeiling) {
    std::vector<std::string> names;
    for (int round = 0; round < kRounds; ++round) names.push_back(AName + Round(round));
    vrd::bench::TurnMedians m;
    if (!vrd::bench::MediansOfTurns(R, names, m)) return;
    char range[32];
    std::snprintf(range, sizeof range, "%.2f-%.2f", m.Low, m.High);
    std::printf("%-54s %10.2f %10.2f %8.2f %12s %8s\n", ALabel, m.Ours * 1e6, m.Peer * 1e6, m.Ratio, range, ACeiling);
  };
  line("new map for the next branch / pugixml load", "BM_NewMap", "<= 0.80");
  line("key of the next branch / pugixml XPath and expansion", "BM_Lookup", "<= 1.00");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
