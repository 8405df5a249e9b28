// Resolves keys through a map whose branch keybox holds 10 to 10,000 keys, and finds the
// same keys the way a program without the map would: the keybox parsed with pugixml and each
// key found with its XPath query. Prints the time per lookup of both, their ratio, and how
// each grows from 100 to 10,000 keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/PeerReporter.h"

namespace {

constexpr int64_t kSizes[] = {10, 100, 1000, 10000};

// What is looked up: the first key, the last one, or one that is not there; plainly, with
// the context "Test" or with the user name "ada", of each of which every key has a variant.
enum TLookup : int64_t {
  lkFirst,
  lkLast,
  lkMissing,
  lkFirstContext,
  lkLastContext,
  lkMissingContext,
  lkFirstUser,
  lkLastUser,
  lkMissingUser
};
constexpr const char* kLookupNames[] = {"first",         "last",        "missing",    "first, context",
                                        "last, context", "missing, context", "first, user", "last, user",
                                        "missing, user"};

bool WithContext(int64_t Lookup) { return Lookup >= lkFirstContext && Lookup <= lkMissingContext; }
bool WithUser(int64_t Lookup) { return Lookup >= lkFirstUser; }

std::string KeyName(int64_t Size, int64_t Lookup) {
  switch (Lookup % 3) {
    case lkFirst:
      return "Key0";
    case lkLast:
      return "Key" + std::to_string(Size - 1);
    default:
      return "NoSuchKey";
  }
}

// One root folder with a branch per size, removed at exit.
class TBenchRoot {
 public:
  TBenchRoot() {
    for (int64_t size : kSizes) {
      const std::string dir = FRoot.Path() + "/B" + std::to_string(size);
      std::filesystem::create_directories(dir);
      std::ofstream(dir + "/OVKeybox.xml") << vrd::bench::KeyboxText(size);
    }
    setenv("Orvanix", FRoot.Path().c_str(), 1);
  }
  std::string Keybox(int64_t Size) const { return FRoot.Path() + "/B" + std::to_string(Size) + "/OVKeybox.xml"; }

 private:
  vrd::bench::TScratchFolder FRoot{"vrd-keybench"};
};

const TBenchRoot& Root() {
  static const TBenchRoot root;
  return root;
}

vrd::TOrvanixAdmin& MapFor(int64_t Size) {
  static std::map<int64_t, std::unique_ptr<vrd::TOrvanixAdmin>> maps;
  auto& map = maps[Size];
  if (!map) {
    Root();
    map = vrd::TOrvanixAdmin::CreateForBranch(vrd::Utf8ToUtf16("B" + std::to_string(Size)));
    if (!map->GetBranchKeyboxXmlOK()) std::abort();
  }
  return *map;
}

void BM_Ours(benchmark::State& State) {
  const int64_t size = State.range(0), lookup = State.range(1);
  vrd::TOrvanixAdmin& map = MapFor(size);
  const vrd::String key = vrd::Utf8ToUtf16(KeyName(size, lookup));
  const vrd::TContextUsage usage = WithContext(lookup) ? vrd::TContextUsage::cxOptional : vrd::TContextUsage::cxNone;
  const vrd::TUserNameUsage user = WithUser(lookup) ? vrd::TUserNameUsage::usrOptional : vrd::TUserNameUsage::usrNone;
  for (auto _ : State) {
    vrd::String file = map.KeyedFileNameEx(u"Bench", key, usage, u"Test", user, u"ada", u"/srv/app/default.xml");
    benchmark::DoNotOptimize(file);
  }
  if (map.GetLastKeyedDetail().ExceptionOccurred) State.SkipWithError("lookup failed");
}

// A program's own lookup: the key's context or user variant when asked for, else its plain
// entry.
std::string PugixmlLookup(const pugi::xml_document& Doc, const std::string& Key, bool Context, bool User) {
  const std::string keyPath = "/OVKeybox/KeyGroups/KeyGroup[@name='Bench']/Keys/Key2File[@name='" + Key + "']";
  if (Context || User) {
    const char* predicate = Context ? "[@context='Test']" : "[@username='ada'][not(@context)]";
    const pugi::xpath_node variant = Doc.select_node((keyPath + predicate).c_str());
    if (variant) return variant.node().attribute("filename").value();
  }
  const pugi::xpath_node plain = Doc.select_node((keyPath + "[not(@context)]").c_str());
  return plain ? plain.node().attribute("filename").value() : "/srv/app/default.xml";
}

void BM_Pugixml(benchmark::State& State) {
  const int64_t size = State.range(0), lookup = State.range(1);
  pugi::xml_document doc;
  if (!doc.load_file(Root().Keybox(size).c_str())) std::abort();
  const std::string key = KeyName(size, lookup);
  for (auto _ : State) {
    std::string file = PugixmlLookup(doc, key, WithContext(lookup), WithUser(lookup));
    benchmark::DoNotOptimize(file);
  }
}

// Each lookup runs right after the peer's same lookup, so that both meet the same load of
// the machine.
const bool kRegistered = [] {
  for (int64_t lookup = lkFirst; lookup <= lkMissingUser; ++lookup)
    for (int64_t size : kSizes) {
      benchmark::RegisterBenchmark("BM_Ours", BM_Ours)->Args({size, lookup})->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark("BM_Pugixml", BM_Pugixml)->Args({size, lookup})->Unit(benchmark::kMicrosecond);
    }
  return true;
}();

void PrintSummary(const vrd::bench::PeerReporter& R) {
  const auto seconds = [&](const char* Name, int64_t Size, int64_t Lookup) {
    const auto* f = R.Find(std::string(Name) + "/" + std::to_string(Size) + "/" + std::to_string(Lookup));
    return f != nullptr ? f->Seconds : 0.0;
  };
  std::printf("\n%-18s %7s %11s %13s %11s\n", "lookup", "keys", "ours us", "pugixml us", "peer/ours");
  for (int64_t lookup = lkFirst; lookup <= lkMissingUser; ++lookup) {
    for (int64_t size : kSizes) {
      const double ours = seconds("BM_Ours", size, lookup), peer = seconds("BM_Pugixml", size, lookup);
      if (ours == 0 || peer == 0) continue;
      std::printf("%-18s %7lld %11.2f %13.2f %11.2f\n", kLookupNames[lookup], static_cast<long long>(size), ours * 1e6,
                  peer * 1e6, peer / ours);
    }
  }
  std::printf("\n%-18s %16s %16s\n", "growth 100 -> 10,000", "ours", "pugixml");
  for (int64_t lookup = lkFirst; lookup <= lkMissingUser; ++lookup) {
    const double o100 = seconds("BM_Ours", 100, lookup), p100 = seconds("BM_Pugixml", 100, lookup);
    if (o100 == 0 || p100 == 0) continue;
    std::printf("%-18s %15.1fx %15.1fx\n", kLookupNames[lookup], seconds("BM_Ours", 10000, lookup) / o100,
                seconds("BM_Pugixml", 10000, lookup) / p100);
  }
  std::printf("\npeer/ours at or above 1.0 means ours is as fast or faster.\n");
  std::printf("\n%-40s %10s %14s %8s %8s\n", "ratio at 10,000 keys", "ours us", "beside us", "ratio", "target");
  for (int64_t first : {lkFirst, lkFirstContext, lkFirstUser}) {
    const double ofirst = seconds("BM_Ours", 10000, first), olast = seconds("BM_Ours", 10000, first + 1);
    const double plast = seconds("BM_Pugixml", 10000, first + 1);
    if (ofirst == 0 || olast == 0 || plast == 0) continue;
    std::printf("%-40s %10.2f %14.2f %8.2f %8s\n", ("last key / first key (" + std::string(kLookupNames[first]) + ")").c_str(),
                olast * 1e6, ofirst * 1e6, olast / ofirst, "<= 3");
    std::printf("%-40s %10.2f %14.2f %8.1f %8s\n", ("pugixml XPath / ours (" + std::string(kLookupNames[first + 1]) + ")").c_str(),
                olast * 1e6, plast * 1e6, plast / olast, ">= 20");
  }
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
