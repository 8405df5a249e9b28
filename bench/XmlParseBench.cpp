// Parses configuration-like documents from memory into a node tree with our parser and with
// three peer parsers, in one run, and prints each one's speed beside ours as a ratio, the time
// each takes to free its tree, and the memory each tree holds.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/ConfigDocGenerator.h"
#include "bench/PeerReporter.h"
#include "bench/XmlParseOurs.h"

namespace {

using vrd::bench::GenerateConfigDocument;

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

constexpr int64_t kSmall = 0, kLarge = 1;

const std::string& Document(int64_t Size) {
  static const std::string small = GenerateConfigDocument(100 * 1024);
  static const std::string large = GenerateConfigDocument(10 * 1024 * 1024);
  return Size == kSmall ? small : large;
}

// Runs Parse (which builds a tree and returns an owner of it) per iteration, and measures
// once the heap bytes the finished tree holds.
template <typename Parse>
void MeasureParse(benchmark::State& State, Parse ParseDoc) {
  const std::string& doc = Document(State.range(0));
  {
    const size_t before = HeapInUse();
    auto tree = ParseDoc(doc);
    State.counters["tree_bytes"] = static_cast<double>(HeapInUse() - before);
  }
  for (auto _ : State) {
    auto tree = ParseDoc(doc);
    benchmark::DoNotOptimize(tree);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * doc.size()));
  State.counters["file_bytes"] = static_cast<double>(doc.size());
}

// Times only the freeing of a tree that each iteration builds first.
template <typename Parse>
void MeasureFree(benchmark::State& State, Parse ParseDoc) {
  const std::string& doc = Document(State.range(0));
  for (int i = 0; i < 3; ++i) ParseDoc(doc).reset();  // the warm-up: a fixed count of iterations takes none
  for (auto _ : State) {
    auto tree = ParseDoc(doc);
    const auto start = std::chrono::steady_clock::now();
    tree.reset();
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

auto ParseOurs = [](const std::string& Doc) { return vrd::bench::ParseWithOurs(Doc); };

auto ParseLibxml2 = [](const std::string& Doc) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> d(
      xmlReadMemory(Doc.data(), static_cast<int>(Doc.size()), "bench.xml", nullptr, XML_PARSE_NONET), xmlFreeDoc);
  if (!d) std::abort();
  return d;
};

auto ParseTinyxml2 = [](const std::string& Doc) {
  auto d = std::make_unique<tinyxml2::XMLDocument>();
  if (d->Parse(Doc.data(), Doc.size()) != tinyxml2::XML_SUCCESS) std::abort();
  return d;
};

auto ParsePugixml = [](const std::string& Doc) {
  auto d = std::make_unique<pugi::xml_document>();
  if (!d->load_buffer(Doc.data(), Doc.size())) std::abort();
  return d;
};

void BM_Ours(benchmark::State& State) { MeasureParse(State, ParseOurs); }
void BM_Libxml2(benchmark::State& State) { MeasureParse(State, ParseLibxml2); }
void BM_Tinyxml2(benchmark::State& State) { MeasureParse(State, ParseTinyxml2); }
void BM_Pugixml(benchmark::State& State) { MeasureParse(State, ParsePugixml); }
void BM_FreeOurs(benchmark::State& State) { MeasureFree(State, ParseOurs); }
void BM_FreeTinyxml2(benchmark::State& State) { MeasureFree(State, ParseTinyxml2); }
void BM_FreePugixml(benchmark::State& State) { MeasureFree(State, ParsePugixml); }

// Every parser runs at least a second at each size after a warm-up that lets the heap settle
// (the slowest, libxml2 on 10 MB, still gets a few iterations), five times over; the figures are
// the medians.
void Runs(benchmark::internal::Benchmark* B) {
  B->Arg(kLarge)->Arg(kSmall)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1.0)->Repetitions(5)
      ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_Ours)->Apply(Runs);
BENCHMARK(BM_Libxml2)->Apply(Runs);
BENCHMARK(BM_Tinyxml2)->Apply(Runs);
BENCHMARK(BM_Pugixml)->Apply(Runs);
// Freeing takes a small part of an iteration, which builds the tree first: it is timed by hand,
// over a fixed number of trees. (libxml2's freeing is left out: its parsing would take most of the
// run.)
void FreeRuns(benchmark::internal::Benchmark* B) {
  B->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_FreeOurs)->Arg(kLarge)->Iterations(20)->Apply(FreeRuns);
BENCHMARK(BM_FreeOurs)->Arg(kSmall)->Iterations(500)->Apply(FreeRuns);
BENCHMARK(BM_FreeTinyxml2)->Arg(kLarge)->Iterations(20)->Apply(FreeRuns);
BENCHMARK(BM_FreeTinyxml2)->Arg(kSmall)->Iterations(500)->Apply(FreeRuns);
BENCHMARK(BM_FreePugixml)->Arg(kLarge)->Iterations(20)->Apply(FreeRuns);
BENCHMARK(BM_FreePugixml)->Arg(kSmall)->Iterations(500)->Apply(FreeRuns);

void PrintSummary(const vrd::bench::PeerReporter& R) {
  constexpr const char* kNames[] = {"Ours", "Libxml2", "Tinyxml2", "Pugixml"};
  for (int64_t size : {kLarge, kSmall}) {
    const std::string arg = "/" + std::to_string(size);
    const auto* ours = R.Find("BM_Ours" + arg);
    const auto* oursFree = R.Find("BM_FreeOurs" + arg);
    if (ours == nullptr) continue;
    const double mb = static_cast<double>(Document(size).size()) / 1e6;
    std::printf("\n%s document (%.2f MB), medians\n", size == kLarge ? "10 MB" : "100 KB", mb);
    std::printf("  %-10s %8s %17s %10s %18s %9s %10s\n", "parser", "MB/s", "our speed÷its", "free ms",
                "our free time÷its", "tree MB", "tree÷file");
    for (const char* name : kNames) {
      const auto* f = R.Find(std::string("BM_") + name + arg);
      const auto* freed = R.Find(std::string("BM_Free") + name + arg);
      if (f == nullptr) continue;
      const double tree = f->Counters.count("tree_bytes") ? f->Counters.at("tree_bytes") : 0;
      std::printf("  %-10s %8.1f %17.2f", name, mb / f->Seconds, f->Seconds / ours->Seconds);
      if (freed != nullptr && oursFree != nullptr)
        std::printf(" %10.3f %18.2f", freed->Seconds * 1e3, oursFree->Seconds / freed->Seconds);
      else
        std::printf(" %10s %18s", "-", "-");
      std::printf(" %9.2f %10.2f\n", tree / 1e6, tree / 1e6 / mb);
    }
  }
  std::printf("\nour speed÷its above 1.0: ours parses faster; our free time÷its below 1.0: ours frees faster.\n"
              "targets: our speed÷Pugixml's >= 0.9 at both sizes; our free time÷Pugixml's <= 5 at 10 MB;\n"
              "our tree÷file <= 2.5 at 10 MB\n");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
