// Parses configuration-like documents from memory into a node tree with our parser and with
// three peer parsers, in one run, and prints the throughput of each, our ratio to each peer
// and the memory each tree holds.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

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

const std::string& Document(int64_t Size) {
  static const std::string small = GenerateConfigDocument(100 * 1024);
  static const std::string large = GenerateConfigDocument(10 * 1024 * 1024);
  return Size == 0 ? small : large;
}

// Runs Parse (which builds a tree and returns an owner of it) per iteration, and measures
// once the heap bytes the finished tree holds.
template <typename Parse>
void Measure(benchmark::State& State, Parse ParseDoc) {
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

void BM_Ours(benchmark::State& State) { Measure(State, vrd::bench::ParseWithOurs); }

void BM_Libxml2(benchmark::State& State) {
  Measure(State, [](const std::string& Doc) {
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> d(
        xmlReadMemory(Doc.data(), static_cast<int>(Doc.size()), "bench.xml", nullptr, XML_PARSE_NONET), xmlFreeDoc);
    if (!d) std::abort();
    return d;
  });
}

void BM_Tinyxml2(benchmark::State& State) {
  Measure(State, [](const std::string& Doc) {
    auto d = std::make_unique<tinyxml2::XMLDocument>();
    if (d->Parse(Doc.data(), Doc.size()) != tinyxml2::XML_SUCCESS) std::abort();
    return d;
  });
}

void BM_Pugixml(benchmark::State& State) {
  Measure(State, [](const std::string& Doc) {
    auto d = std::make_unique<pugi::xml_document>();
    if (!d->load_buffer(Doc.data(), Doc.size())) std::abort();
    return d;
  });
}

constexpr int64_t kSmall = 0, kLarge = 1;
BENCHMARK(BM_Ours)->Arg(kLarge)->Arg(kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2)->Arg(kLarge)->Arg(kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tinyxml2)->Arg(kLarge)->Arg(kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml)->Arg(kLarge)->Arg(kSmall)->Unit(benchmark::kMillisecond);

void PrintSummary(const vrd::bench::PeerReporter& R) {
  for (int64_t size : {kLarge, kSmall}) {
    const std::string arg = "/" + std::to_string(size);
    const auto* ours = R.Find("BM_Ours" + arg);
    if (ours == nullptr) continue;
    const double mb = static_cast<double>(Document(size).size()) / 1e6;
    std::printf("\n%s document (%.2f MB)\n", size == kLarge ? "10 MB" : "100 KB", mb);
    std::printf("  %-10s %9s %12s %14s %16s\n", "parser", "MB/s", "ours/peer", "tree MB", "tree/file");
    for (const char* name : {"Ours", "Libxml2", "Tinyxml2", "Pugixml"}) {
      const auto* f = R.Find(std::string("BM_") + name + arg);
      if (f == nullptr) continue;
      const double tree = f->Counters.count("tree_bytes") ? f->Counters.at("tree_bytes") : 0;
      std::printf("  %-10s %9.1f %12.2f %14.2f %16.2f\n", name, mb / f->Seconds, f->Seconds / ours->Seconds,
                  tree / 1e6, tree / 1e6 / mb);
    }
  }
  std::printf("\nours/peer above 1.0 means ours is faster; targets: >= 1.0 against Tinyxml2 and\n"
              ">= 0.5 against Pugixml on the 10 MB document, tree/file of ours <= 4.\n");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
