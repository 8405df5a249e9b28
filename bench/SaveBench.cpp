// Changes one setting of a 1 MB configuration file through the update transaction
// (BeginUpdate, one attribute, EndUpdate) and, in the same run, writes the same bytes the
// bare durable way: a new file in the folder, fsync, rename over the old one, fsync of the
// folder. Prints our time beside the bare write's and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/map/OrvaneXmlDoc.h"
#include "bench/BenchFiles.h"
#include "bench/ConfigDocGenerator.h"
#include "bench/PeerReporter.h"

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

void BM_OursSave(benchmark::State& State) {
  vrd::TOrvaneXmlDoc doc(vrd::Utf8ToUtf16(Folder().File()), u"Configuration", u"", u"context");
  if (!doc.LoadFile()) std::abort();
  int n = 0;
  for (auto _ : State) {
    bool reloaded = false;
    if (!doc.BeginUpdate(reloaded)) std::abort();
    doc.ONodeAttrSave(nullptr, kSetting, vrd::TContextUsage::cxNone, vrd::TVariant(vrd::String(n++ % 2 ? u"a" : u"b")),
                      u"value", false);
    if (!doc.EndUpdate()) std::abort();
  }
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

void BM_BareWrite(benchmark::State& State) {
  std::string bytes;
  {
    std::ifstream in(Folder().File(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string file = Folder().Path() + "/Bare.xml";
  for (auto _ : State) DurableWrite(Folder().Path(), file, bytes);
}

// Alternating, so that both meet the same load of the machine.
const bool kRegistered = [] {
  for (int round = 0; round < 3; ++round) {
    benchmark::RegisterBenchmark(("BM_OursSave/" + std::to_string(round)).c_str(), BM_OursSave)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_BareWrite/" + std::to_string(round)).c_str(), BM_BareWrite)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

// One line: the medians over the rounds of ours, of the bare write and of the ratios taken
// round by round.
void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::vector<std::pair<std::string, std::string>> rounds;
  for (int round = 0; round < 3; ++round)
    rounds.emplace_back("BM_OursSave/" + std::to_string(round), "BM_BareWrite/" + std::to_string(round));
  vrd::bench::RoundMedians m;
  if (!vrd::bench::MediansOfRounds(R, rounds, m)) return;
  std::printf("\n%-44s %10s %14s %8s %8s\n", "medians of 3 rounds", "ours ms", "bare write ms", "ratio", "ceiling");
  std::printf("%-44s %10.3f %14.3f %8.2f %8s\n", "one-setting save of 1 MB / bare durable write", m.Ours * 1e3,
              m.Peer * 1e3, m.Ratio, "<= 1.30");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
