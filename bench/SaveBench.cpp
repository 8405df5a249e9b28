// Changes one setting of a 1 MB configuration file through the update transaction
// (BeginUpdate, one attribute, EndUpdate) and, in the same run, writes the same bytes the
// bare durable way: a new file in the folder, fsync, rename over the old one, fsync of the
// folder. Prints our time beside the bare write's and their ratio.
//
// Then the one-setting save of a 10 MB and a 50 MB file, on disk and on tmpfs, the two sizes in
// turns: the time of the larger beside the smaller (linear when about 5x), in real time and in
// processor time (which leaves out the waits of a loaded machine), and the memory pages the save
// touches for the first time (minor faults), which grow with the file where the output is kept
// whole.
//   build/release/bench/save_bench --benchmark_filter=Large
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/bench/BenchFiles.h"
#include "veredav/bench/ConfigDocGenerator.h"
#include "veredav/bench/PeerReporter.h"

namespace {

class TBenchFolder {
 public:
  // The file as our save writes it, so that the bare write writes the same bytes.
  TBenchFolder() {
    std::ofstream(File()) << vrd::bench::GenerateConfigDocument(1 << 20);
    vrd::TOrvaneXmlDoc doc(vrd::Utf8ToUtf16(File()), u"Configuration", u"", u"context");
    bool reloaded = false;
    if (!doc.LoadFile() || !doc.BeginUpdate(reloaded)) std::abort();
    doc.GetRoot()->SetAttributeByName(u"version", u"2");
    if (!doc.EndUpdate()) std::abort();
  }
  const std::string& Path() const { return FFolder.Path(); }
  std::string File() const { return Path() + "/Config.xml"; }

 private:
  vrd::bench::TScratchFolder FFolder{"vrd-savebench"};
};

const TBenchFolder& Folder() {
  static const TBenchFolder folder;
  return folder;
}

const vrd::TXPathParts kSetting = {vrd::TVariant(vrd::String(u"Section")), vrd::TVariant(vrd::String(u"@name")),
                                   vrd::TVariant(vrd::String(u"section0")), vrd::TVariant(vrd::String(u"/Setting")),
                                   vrd::TVariant(vrd::String(u"@name")), vrd::TVariant(vrd::String(u"key0"))};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0.0 : V[V.size() / 2];
}

void DurableWrite(const std::string& Folder, const std::string& File, const std::string& Bytes) {
  const std::string temp = File + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size()) || ::fsync(fd) != 0)
    std::abort();
  ::close(fd);
  if (::rename(temp.c_str(), File.c_str()) != 0) std::abort();
  const int dir = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) std::abort();
  ::close(dir);
}

// One round: each iteration changes one setting through the update transaction and writes
// the same bytes the bare way, in turns of which goes first, so that both meet the same load of
// the machine. The counters are the medians over the iterations of each one's time and of the
// ratio of the two taken iteration by iteration.
void BM_SaveBesideBareWrite(benchmark::State& State) {
  vrd::TOrvaneXmlDoc doc(vrd::Utf8ToUtf16(Folder().File()), u"Configuration", u"", u"context");
  if (!doc.LoadFile()) std::abort();
  std::string bytes;
  {
    std::ifstream in(Folder().File(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string bare = Folder().Path() + "/Bare.xml";
  using TClock = std::chrono::steady_clock;
  const auto seconds = [](TClock::time_point From, TClock::time_point To) {
    return std::chrono::duration<double>(To - From).count();
  };
  std::vector<double> ours, peer, ratio;
  int n = 0;
  for (auto _ : State) {
    const bool oursFirst = n % 2 == 0;
    double oursTime = 0, peerTime = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = TClock::now();
      if ((turn == 0) == oursFirst) {
        bool reloaded = false;
        if (!doc.BeginUpdate(reloaded)) std::abort();
        doc.ONodeAttrSave(nullptr, kSetting, vrd::TContextUsage::cxNone,
                          vrd::TVariant(vrd::String(n % 2 ? u"a" : u"b")), u"value", false);
        if (!doc.EndUpdate()) std::abort();
        oursTime = seconds(start, TClock::now());
      } else {
        DurableWrite(Folder().Path(), bare, bytes);
        peerTime = seconds(start, TClock::now());
      }
    }
    ++n;
    ours.push_back(oursTime);
    peer.push_back(peerTime);
    ratio.push_back(oursTime / peerTime);
    State.SetIterationTime(oursTime + peerTime);
  }
  State.counters["ours"] = Median(ours);
  State.counters["bare"] = Median(peer);
  State.counters["ratio"] = Median(ratio);
}

constexpr int kRounds = 3;

// The folders the large saves are measured in: one on the disk, one on tmpfs.
const char* const kLargeFolders[] = {"/var/tmp", "/dev/shm"};
constexpr int kLargeSizes[] = {10, 50};  // MB

struct TSaveCost {
  double Seconds = 0;
  // Processor time of the process, in user and system mode: on a loaded machine it leaves out
  // the time the save waited for a processor.
  double CpuSeconds = 0;
  // Memory pages touched for the first time.
  double Faults = 0;
};

struct TUsage {
  double CpuSeconds;
  long Faults;
};

TUsage Usage() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  const auto seconds = [](const timeval& T) { return double(T.tv_sec) + double(T.tv_usec) * 1e-6; };
  return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_minflt};
}

// A file of AMegabytes MB in AFolder, loaded, and its one-setting save.
class TLargeFile {
 public:
  TLargeFile(const std::string& AFolder, int AMegabytes)
      : FFile(AFolder + "/Config" + std::to_string(AMegabytes) + ".xml") {
    std::ofstream(FFile) << vrd::bench::GenerateConfigDocument(size_t(AMegabytes) << 20);
    FDoc = std::make_unique<vrd::TOrvaneXmlDoc>(vrd::Utf8ToUtf16(FFile), u"Configuration", u"", u"context");
    if (!FDoc->LoadFile()) std::abort();
  }

  TSaveCost Save() {
    const TUsage before = Usage();
    const auto start = std::chrono::steady_clock::now();
    bool reloaded = false;
    if (!FDoc->BeginUpdate(reloaded)) std::abort();
    FDoc->ONodeAttrSave(nullptr, kSetting, vrd::TContextUsage::cxNone,
                        vrd::TVariant(vrd::String(FSaves++ % 2 ? u"a" : u"b")), u"value", false);
    if (!FDoc->EndUpdate()) std::abort();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const TUsage after = Usage();
    return {seconds, after.CpuSeconds - before.CpuSeconds, double(after.Faults - before.Faults)};
  }

 private:
  std::string FFile;
  std::unique_ptr<vrd::TOrvaneXmlDoc> FDoc;
  int FSaves = 0;
};

// One-setting saves of a 10 MB and a 50 MB file in the folder range(0), in turns of which goes
// first, so that both sizes meet the same load of the machine: medians of each size's time,
// processor time and faults per save, and of the ratios taken iteration by iteration.
void BM_LargeSave(benchmark::State& State) {
  std::string folder = std::string(kLargeFolders[State.range(0)]) + "/vrd-largesave-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  {
    TLargeFile small(folder, kLargeSizes[0]), large(folder, kLargeSizes[1]);
    std::vector<TSaveCost> smalls, larges;
    for (auto _ : State) {
      const bool smallFirst = smalls.size() % 2 == 0;
      TSaveCost a, b;
      if (smallFirst) {
        a = small.Save();
        b = large.Save();
      } else {
        b = large.Save();
        a = small.Save();
      }
      smalls.push_back(a);
      larges.push_back(b);
      State.SetIterationTime(a.Seconds + b.Seconds);
    }
    const auto median = [&](double TSaveCost::*AField, bool ALarge) {
      std::vector<double> v;
      for (const TSaveCost& c : ALarge ? larges : smalls) v.push_back(c.*AField);
      return Median(v);
    };
    const auto ratio = [&](double TSaveCost::*AField) {
      std::vector<double> v;
      for (size_t i = 0; i < smalls.size(); ++i) v.push_back(larges[i].*AField / std::max(smalls[i].*AField, 1e-6));
      return Median(v);
    };
    State.counters["small"] = median(&TSaveCost::Seconds, false);
    State.counters["large"] = median(&TSaveCost::Seconds, true);
    State.counters["ratio"] = ratio(&TSaveCost::Seconds);
    State.counters["small_cpu"] = median(&TSaveCost::CpuSeconds, false);
    State.counters["large_cpu"] = median(&TSaveCost::CpuSeconds, true);
    State.counters["cpu_ratio"] = ratio(&TSaveCost::CpuSeconds);
    State.counters["small_faults"] = median(&TSaveCost::Faults, false);
    State.counters["large_faults"] = median(&TSaveCost::Faults, true);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

const bool kRegistered = [] {
  for (int round = 0; round < kRounds; ++round)
    benchmark::RegisterBenchmark(("BM_SaveBesideBareWrite/" + std::to_string(round)).c_str(), BM_SaveBesideBareWrite)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
  for (int where = 0; where < 2; ++where)
    benchmark::RegisterBenchmark("BM_LargeSave", BM_LargeSave)
        ->Arg(where)
        ->Iterations(21)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
  return true;
}();

// One line: the medians over the rounds of ours, of the bare write and of the ratios.
void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::vector<double> ours, peer, ratio;
  for (int round = 0; round < kRounds; ++round) {
    const auto* f = R.Find("BM_SaveBesideBareWrite/" + std::to_string(round));
    if (f == nullptr || f->Counters.count("ratio") == 0) continue;
    ours.push_back(f->Counters.at("ours"));
    peer.push_back(f->Counters.at("bare"));
    ratio.push_back(f->Counters.at("ratio"));
  }
  if (!ratio.empty()) {
    std::printf("\n%-44s %10s %14s %8s %8s\n", "medians of 3 rounds", "ours ms", "bare write ms", "ratio", "ceiling");
    std::printf("%-44s %10.3f %14.3f %8.2f %8s\n", "one-setting save of 1 MB / bare durable write", Median(ours) * 1e3,
              Median(peer) * 1e3, Median(ratio), "<= 1.30");
  }
  if (R.Find("BM_LargeSave/0") == nullptr && R.Find("BM_LargeSave/1") == nullptr) return;
  std::printf("\n%-26s %10s %10s %8s %8s %10s %10s %8s %12s %12s\n", "one-setting save", "10 MB ms", "50 MB ms",
              "ratio", "ceiling", "10 MB cpu", "50 MB cpu", "ratio", "10 MB faults", "50 MB faults");
  for (int where = 0; where < 2; ++where) {
    const auto* f = R.Find("BM_LargeSave/" + std::to_string(where));
    if (f == nullptr) continue;
    const auto& c = f->Counters;
    std::printf("%-26s %10.1f %10.1f %8.2f %8s %10.1f %10.1f %8.2f %12.0f %12.0f\n", kLargeFolders[where],
                c.at("small") * 1e3, c.at("large") * 1e3, c.at("ratio"), "<= 5.50", c.at("small_cpu") * 1e3,
                c.at("large_cpu") * 1e3, c.at("cpu_ratio"), c.at("small_faults"), c.at("large_faults"));
  }
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
