// Parses configuration-like documents from memory into a node tree with our parser and with
// four peer parsers, in one run, and prints our time beside each one's as a ratio, the time
// each takes to free its tree, and the memory each tree holds.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <rapidxml/rapidxml.hpp>
#include <sys/resource.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "veredav/bench/ConfigDocGenerator.h"
#include "veredav/bench/PeerReporter.h"
#include "veredav/bench/XmlParseOurs.h"
#include "veredav/Source/xml/XmlParser.h"

namespace {

using vrd::bench::GenerateConfigDocument;

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Page faults of the process so far: a parser whose iterations fault would be measured by how
// fast the system maps memory, not by how fast it parses.
int64_t PageFaults() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// The heap keeps the memory a tree gave back, and large blocks come from it too, for every
// parser alike: by default a parser whose tree lies at the top of the heap, or in blocks mapped
// on their own, gives its pages back to the system on every free and faults them in again on
// the next parse, which on a virtual machine costs more than the parse itself.
void KeepHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

constexpr int64_t kSmall = 0, kLarge = 1;

// Each document is made when it is first asked for, so that a run of one size makes only its own.
const std::string& Document(int64_t Size) {
  if (Size == kSmall) {
    static const std::string small = GenerateConfigDocument(100 * 1024);
    return small;
  }
  static const std::string large = GenerateConfigDocument(10 * 1024 * 1024);
  return large;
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
  const int64_t faults = PageFaults();
  for (auto _ : State) {
    auto tree = ParseDoc(doc);
    benchmark::DoNotOptimize(tree);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * doc.size()));
  State.counters["file_bytes"] = static_cast<double>(doc.size());
  State.counters["faults"] = benchmark::Counter(static_cast<double>(PageFaults() - faults),
                                                benchmark::Counter::kAvgIterations);
  State.counters["iterations"] = static_cast<double>(State.iterations());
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

// rapidxml parses in place, into the text it is given: each parse takes a fresh copy of the
// input (with the NUL it ends at), and the tree holds that copy.
struct TRapidxmlTree {
  std::vector<char> Text;
  rapidxml::xml_document<> Doc;
};

auto ParseRapidxml = [](const std::string& Doc) {
  auto d = std::make_unique<TRapidxmlTree>();
  d->Text.reserve(Doc.size() + 1);
  d->Text.assign(Doc.begin(), Doc.end());
  d->Text.push_back('\0');
  try {
    d->Doc.parse<0>(d->Text.data());
  } catch (const rapidxml::parse_error&) {
    std::abort();
  }
  if (d->Doc.first_node() == nullptr) std::abort();
  return d;
};

// The tree check: each parser's tree holds as many elements and attributes as ours, so that
// every parser measured reads the whole document.
struct TTreeCount {
  int64_t Elements = 0;
  int64_t Attributes = 0;
  bool operator==(const TTreeCount&) const = default;
};

void CountOurs(const vrd::TUtf8XmlNode& N, TTreeCount& C) {
  if (N.GetElementType() == vrd::TXmlElementType::xeNormal) {
    ++C.Elements;
    C.Attributes += N.GetAttributeCount();
  }
  for (int i = 0; i < N.GetNodeCount(); ++i) CountOurs(*N.GetNodes(i), C);
}

void CountPugixml(const pugi::xml_node& N, TTreeCount& C) {
  for (pugi::xml_node child = N.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    ++C.Elements;
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) ++C.Attributes;
    CountPugixml(child, C);
  }
}

void CountRapidxml(const rapidxml::xml_node<>& N, TTreeCount& C) {
  for (const rapidxml::xml_node<>* child = N.first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    ++C.Elements;
    for (const rapidxml::xml_attribute<>* a = child->first_attribute(); a; a = a->next_attribute()) ++C.Attributes;
    CountRapidxml(*child, C);
  }
}

void CheckTrees(int64_t Size) {
  const std::string& doc = Document(Size);
  TTreeCount ours, pugi, rapid;
  const std::unique_ptr<vrd::TUtf8OvXml> tree = ParseOurs(doc);
  for (int i = 0; i < tree->GetRootNodeList()->GetNodeCount(); ++i) CountOurs(*tree->GetRootNodeList()->GetNodes(i), ours);
  CountPugixml(*ParsePugixml(doc), pugi);
  CountRapidxml(ParseRapidxml(doc)->Doc, rapid);
  if (!(ours == pugi && ours == rapid) || ours.Elements == 0) {
    std::fprintf(stderr, "the trees differ: ours %lld/%lld, pugixml %lld/%lld, rapidxml %lld/%lld elements/attributes\n",
                 static_cast<long long>(ours.Elements), static_cast<long long>(ours.Attributes),
                 static_cast<long long>(pugi.Elements), static_cast<long long>(pugi.Attributes),
                 static_cast<long long>(rapid.Elements), static_cast<long long>(rapid.Attributes));
    std::abort();
  }
}

void BM_Ours(benchmark::State& State) { MeasureParse(State, ParseOurs); }
void BM_Libxml2(benchmark::State& State) { MeasureParse(State, ParseLibxml2); }
void BM_Tinyxml2(benchmark::State& State) { MeasureParse(State, ParseTinyxml2); }
void BM_Pugixml(benchmark::State& State) { MeasureParse(State, ParsePugixml); }
void BM_Rapidxml(benchmark::State& State) { MeasureParse(State, ParseRapidxml); }
void BM_FreeOurs(benchmark::State& State) { MeasureFree(State, ParseOurs); }
void BM_FreeTinyxml2(benchmark::State& State) { MeasureFree(State, ParseTinyxml2); }
void BM_FreePugixml(benchmark::State& State) { MeasureFree(State, ParsePugixml); }
void BM_FreeRapidxml(benchmark::State& State) { MeasureFree(State, ParseRapidxml); }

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
BENCHMARK(BM_Rapidxml)->Apply(Runs);

// Ours and a peer in turns, iteration by iteration, the order swapped each time: load that comes
// and goes on a shared machine then weighs on both alike, which separate runs cannot promise.
// Each time includes freeing the tree, as in the runs above; the counter is our time over its.
template <typename Parse>
void InTurns(benchmark::State& State, Parse ParsePeer) {
  const std::string& doc = Document(State.range(0));
  double ours = 0, its = 0;
  const auto timed = [&](auto AParse) {
    const auto start = std::chrono::steady_clock::now();
    {
      auto tree = AParse(doc);
      benchmark::DoNotOptimize(tree);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  bool oursFirst = true;
  for (auto _ : State) {
    const double a = oursFirst ? timed(ParseOurs) : timed(ParsePeer);
    const double b = oursFirst ? timed(ParsePeer) : timed(ParseOurs);
    ours += oursFirst ? a : b;
    its += oursFirst ? b : a;
    oursFirst = !oursFirst;
    State.SetIterationTime(a + b);
  }
  State.counters["time_ratio"] = its > 0 ? ours / its : 0;
}
void BM_TurnsPugixml(benchmark::State& State) { InTurns(State, ParsePugixml); }
void BM_TurnsRapidxml(benchmark::State& State) { InTurns(State, ParseRapidxml); }
BENCHMARK(BM_TurnsPugixml)->Apply(Runs)->UseManualTime();
BENCHMARK(BM_TurnsRapidxml)->Apply(Runs)->UseManualTime();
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
BENCHMARK(BM_FreeRapidxml)->Arg(kLarge)->Iterations(20)->Apply(FreeRuns);
BENCHMARK(BM_FreeRapidxml)->Arg(kSmall)->Iterations(500)->Apply(FreeRuns);

// A document that is one long attribute value (with entity references), read with and without
// resolving the entities: the time per megabyte shows whether long values cost more than their
// length.
const std::string& LongValueDocument(int64_t AMegabytes) {
  static std::map<int64_t, std::string> docs;
  std::string& doc = docs[AMegabytes];
  if (doc.empty()) {
    doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root value=\"";
    const size_t size = static_cast<size_t>(AMegabytes) * 1000 * 1000;
    while (doc.size() < size) doc += "abcdefghijklmnopqrstuvwxyz &amp; 0123456789 &lt;ABCDEFGHIJKLMNOPQRSTUVWXYZ&gt; ";
    doc += "\"/>\r\n";
  }
  return doc;
}

void BM_LongValue(benchmark::State& State) {
  const std::string& doc = LongValueDocument(State.range(0));
  for (auto _ : State) {
    auto tree = vrd::bench::ParseWithOurs(doc);
    if (State.range(1) != 0) tree->ResolveEntityReferences();
    benchmark::DoNotOptimize(tree);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * doc.size()));
}
BENCHMARK(BM_LongValue)->Args({5, 0})->Args({50, 0})->Args({5, 1})->Args({50, 1})->Unit(benchmark::kMillisecond)
    ->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// A declaration (or the root element) with AttributeCount attributes, read through each loader and
// written: the time per attribute shows whether many attributes cost more than their count.
enum TManyWay : int64_t { kLoadFromStream, kReadFromString, kWrite, kManyWays };
constexpr const char* kManyWayNames[kManyWays] = {"LoadFromStream", "ReadFromString", "WriteToString"};

const std::string& ManyAttributesDocument(int64_t AttributeCount, bool InDeclaration) {
  static std::map<std::pair<int64_t, bool>, std::string> docs;
  std::string& doc = docs[{AttributeCount, InDeclaration}];
  if (doc.empty()) {
    std::string attributes;
    for (int64_t i = 0; i < AttributeCount; ++i) attributes += "a" + std::to_string(i) + "=\"1\" ";
    doc = InDeclaration ? "<?xml version=\"1.0\" " + attributes + "?><a/>" : "<?xml version=\"1.0\"?><a " + attributes + "/>";
  }
  return doc;
}

void BM_ManyAttributes(benchmark::State& State) {
  const std::string& doc = ManyAttributesDocument(State.range(0), State.range(1) != 0);
  const auto way = static_cast<TManyWay>(State.range(2));
  std::unique_ptr<vrd::TUtf8OvXml> read = vrd::bench::ParseWithOurs(doc);
  for (auto _ : State) {
    if (way == kLoadFromStream) {
      benchmark::DoNotOptimize(vrd::bench::ParseWithOurs(doc));
    } else if (way == kReadFromString) {
      vrd::TUtf8OvXml d;
      d.ReadFromString(doc);
      benchmark::DoNotOptimize(d);
    } else {
      benchmark::DoNotOptimize(read->WriteToString());
    }
  }
}
void ManyAttributesRuns(benchmark::internal::Benchmark* B) {
  for (int64_t way = 0; way < kManyWays; ++way)
    for (int64_t inDeclaration : {1, 0})
      for (int64_t count : {4000, 8000, 16000, 32000}) B->Args({count, inDeclaration, way});
  B->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_ManyAttributes)->Apply(ManyAttributesRuns);

void PrintSummary(const vrd::bench::PeerReporter& R) {
  constexpr const char* kNames[] = {"Ours", "Libxml2", "Tinyxml2", "Pugixml", "Rapidxml"};
  for (int64_t size : {kLarge, kSmall}) {
    const std::string arg = "/" + std::to_string(size);
    const auto* ours = R.Find("BM_Ours" + arg);
    const auto* oursFree = R.Find("BM_FreeOurs" + arg);
    if (ours == nullptr) continue;
    const double mb = static_cast<double>(Document(size).size()) / 1e6;
    std::printf("\n%s document (%.2f MB), medians\n", size == kLarge ? "10 MB" : "100 KB", mb);
    std::printf("  %-10s %8s %10s %12s %14s %10s %18s %9s %10s\n", "parser", "MB/s", "iterations", "faults/iter",
                "our time÷its", "free ms", "our free time÷its", "tree MB", "tree÷file");
    for (const char* name : kNames) {
      const auto* f = R.Find(std::string("BM_") + name + arg);
      const auto* freed = R.Find(std::string("BM_Free") + name + arg);
      if (f == nullptr) continue;
      const auto counter = [&](const char* AName) { return f->Counters.count(AName) ? f->Counters.at(AName) : 0.0; };
      std::printf("  %-10s %8.1f %10.0f %12.0f %14.2f", name, mb / f->Seconds, counter("iterations"), counter("faults"),
                  ours->Seconds / f->Seconds);
      if (freed != nullptr && oursFree != nullptr)
        std::printf(" %10.3f %18.2f", freed->Seconds * 1e3, oursFree->Seconds / freed->Seconds);
      else
        std::printf(" %10s %18s", "-", "-");
      const double tree = counter("tree_bytes");
      std::printf(" %9.2f %10.2f\n", tree / 1e6, tree / 1e6 / mb);
    }
  }
  std::printf("\nours and a peer in turns, medians\n  %-8s %18s %18s\n", "size", "our time÷Pugixml's",
              "our time÷Rapidxml's");
  for (int64_t size : {kLarge, kSmall}) {
    std::printf("  %-8s", size == kLarge ? "10 MB" : "100 KB");
    for (const char* peer : {"Pugixml", "Rapidxml"}) {
      const auto* f = R.Find(std::string("BM_Turns") + peer + "/" + std::to_string(size));
      if (f != nullptr && f->Counters.count("time_ratio"))
        std::printf(" %18.2f", f->Counters.at("time_ratio"));
      else
        std::printf(" %18s", "-");
    }
    std::printf("\n");
  }
  const auto* ours = R.Find("BM_Ours/1");
  std::printf("\none long attribute value, medians (the 10 MB document above: %.2f ms/MB)\n",
              ours != nullptr ? ours->Seconds * 1e3 / (static_cast<double>(Document(kLarge).size()) / 1e6) : 0.0);
  std::printf("  %-8s %20s %10s %10s\n", "size", "entities resolved", "ms", "ms/MB");
  for (int64_t resolve : {0, 1}) {
    for (int64_t mb : {5, 50}) {
      const auto* f = R.Find("BM_LongValue/" + std::to_string(mb) + "/" + std::to_string(resolve));
      if (f == nullptr) continue;
      const double size = static_cast<double>(LongValueDocument(mb).size()) / 1e6;
      std::printf("  %-8s %20s %10.1f %10.2f\n", (std::to_string(mb) + " MB").c_str(), resolve ? "yes" : "no",
                  f->Seconds * 1e3, f->Seconds * 1e3 / size);
    }
  }
  std::printf("\nmany attributes in the declaration and on the root element, medians: ms (µs per attribute)\n");
  std::printf("  %-16s %-12s", "way", "where");
  for (int64_t count : {4000, 8000, 16000, 32000}) std::printf(" %18lld", static_cast<long long>(count));
  std::printf("\n");
  for (int64_t way = 0; way < kManyWays; ++way) {
    for (int64_t inDeclaration : {1, 0}) {
      std::printf("  %-16s %-12s", kManyWayNames[way], inDeclaration ? "declaration" : "element");
      for (int64_t count : {4000, 8000, 16000, 32000}) {
        const auto* f = R.Find("BM_ManyAttributes/" + std::to_string(count) + "/" + std::to_string(inDeclaration) + "/" +
                               std::to_string(way));
        if (f == nullptr) {
          std::printf(" %18s", "-");
          continue;
        }
        std::printf(" %9.2f (%5.3f)", f->Seconds * 1e3, f->Seconds * 1e6 / static_cast<double>(count));
      }
      std::printf("\n");
    }
  }
  std::printf("\nour time÷its and our free time÷its are our time over the other parser's: below 1.0, ours is faster.\n"
              "iterations: per repetition (median); faults/iter: page faults per parse, which should be near 0.\n"
              "targets: our time÷its <= 0.90 for the faster of Pugixml and Rapidxml at both sizes, in turns as\n"
              "well; our free time÷Pugixml's <= 5 at 10 MB; our tree÷file <= 2.5 at 10 MB; a long value's ms/MB\n"
              "flat from 5 to 50 MB; the µs per attribute flat from 4,000 to 32,000 attributes\n");
}

}  // namespace

// "--repeat PARSER SIZE COUNT": parses the document COUNT times with one parser (ours, pugixml,
// rapidxml; small or large) and nothing else, for an instruction counter:
//   valgrind --tool=callgrind --toggle-collect='*ParseRepeatedly*' xml_parse_bench --repeat ours small 20
// With VEREDAV_XML_SCAN=baseline in the environment our parser scans start tags the way of every
// x86-64 processor, also where the processor has AVX2 (for the runs as well).
[[gnu::noinline]] void ParseRepeatedly(const std::function<void()>& AParse, int ACount) {
  for (int i = 0; i < ACount; ++i) AParse();
}

int Repeat(std::string_view AParser, std::string_view ASize, int ACount) {
  const int64_t size = ASize == "large" ? kLarge : kSmall;
  const std::string& doc = Document(size);
  std::function<void()> parse;
  if (AParser == "ours")
    parse = [&] { benchmark::DoNotOptimize(ParseOurs(doc)); };
  else if (AParser == "pugixml")
    parse = [&] { benchmark::DoNotOptimize(ParsePugixml(doc)); };
  else if (AParser == "rapidxml")
    parse = [&] { benchmark::DoNotOptimize(ParseRapidxml(doc)); };
  if (!parse || (ASize != "large" && ASize != "small") || ACount < 1) {
    std::fprintf(stderr, "usage: xml_parse_bench --repeat ours|pugixml|rapidxml small|large COUNT\n");
    return 2;
  }
  parse();  // the heap settles first, as in the timed runs
  ParseRepeatedly(parse, ACount);
  return 0;
}

int main(int argc, char** argv) {
  KeepHeap();
  if (const char* scan = std::getenv("VEREDAV_XML_SCAN"); scan && std::string_view(scan) == "baseline")
    vrd::xmlparse::UseWideScan(false);
  if (argc == 5 && std::string_view(argv[1]) == "--repeat") return Repeat(argv[2], argv[3], std::atoi(argv[4]));
  CheckTrees(kSmall);
  CheckTrees(kLarge);
  return vrd::bench::RunAndSummarise(argc, argv, PrintSummary);
}
