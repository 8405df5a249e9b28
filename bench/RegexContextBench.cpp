// Collects the contexts of configuration-like documents (group 1 of every match of
// \scontext="(.*?)") with our multi-pattern component over the UTF-16 text, conversion
// included, and with a plain engine loop over the UTF-8 text, in one run; prints both times,
// our ratio to the plain loop and how each grows from 1 MB to 10 MB.
#include <benchmark/benchmark.h>
#include <pcre.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ConfigDocGenerator.h"
#include "bench/PeerReporter.h"
#include "platform/Strings.h"
#include "regex/RegExMulti.h"

namespace {

constexpr const char* kPattern = "\\scontext=\"(.*?)\"";
constexpr int64_t kSizes[] = {100 * 1024, 1024 * 1024, 10 * 1024 * 1024};
constexpr const char* kSizeNames[] = {"100 KB", "1 MB", "10 MB"};

struct TDocument {
  std::string Utf8;
  vrd::String Utf16;
};

const TDocument& Document(int64_t AIndex) {
  static std::vector<TDocument> docs = [] {
    std::vector<TDocument> d;
    for (int64_t size : kSizes) {
      TDocument doc;
      doc.Utf8 = vrd::bench::GenerateConfigDocument(static_cast<size_t>(size));
      doc.Utf16 = vrd::Utf8ToUtf16(doc.Utf8);
      d.push_back(std::move(doc));
    }
    return d;
  }();
  return docs[static_cast<size_t>(AIndex)];
}

void BM_Ours(benchmark::State& State) {
  const TDocument& doc = Document(State.range(0));
  vrd::TvrlRegExMulti regex(nullptr);
  int32_t id = -1;
  vrd::TPatternStatus status;
  if (!regex.AddPattern(vrd::Utf8ToUtf16(kPattern), id, status, {vrd::TPatternOption::poUseDefault})) std::abort();
  size_t found = 0;
  for (auto _ : State) {
    vrd::TMatchCollection matches;
    regex.Matches(id, matches, doc.Utf16, 1, 0, {vrd::TMatchOption::moUseDefault});
    std::vector<vrd::String> contexts;
    contexts.reserve(static_cast<size_t>(matches.GetMatchCount()));
    for (int32_t i = 0; i < matches.GetMatchCount(); ++i) contexts.push_back(matches.GetItem(i).GroupValue(1));
    found = contexts.size();
    benchmark::DoNotOptimize(contexts.data());
  }
  State.counters["contexts"] = static_cast<double>(found);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * doc.Utf8.size()));
}

// The engine used directly, as a caller would: compiled and studied once, each search from the
// end of the previous match, the UTF-8 check only on the first search.
void BM_PlainPcre(benchmark::State& State) {
  const TDocument& doc = Document(State.range(0));
  const char* error = nullptr;
  int errorOffset = 0;
  pcre* code = pcre_compile(kPattern, PCRE_CASELESS | PCRE_DOTALL | PCRE_UTF8, &error, &errorOffset, nullptr);
  if (code == nullptr) std::abort();
  pcre_extra* extra = pcre_study(code, 0, &error);
  const char* subject = doc.Utf8.data();
  const int length = static_cast<int>(doc.Utf8.size());
  size_t found = 0;
  for (auto _ : State) {
    std::vector<std::string> contexts;
    int ovector[6];
    int start = 0;
    int options = 0;
    while (pcre_exec(code, extra, subject, length, start, options, ovector, 6) >= 0) {
      contexts.emplace_back(subject + ovector[2], static_cast<size_t>(ovector[3] - ovector[2]));
      start = ovector[1];  // the pattern never matches empty
      options = PCRE_NO_UTF8_CHECK;
    }
    found = contexts.size();
    benchmark::DoNotOptimize(contexts.data());
  }
  State.counters["contexts"] = static_cast<double>(found);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * doc.Utf8.size()));
  pcre_free_study(extra);
  pcre_free(code);
}

BENCHMARK(BM_Ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPcre)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

std::string RunName(const char* ABenchmark, int AIndex) {
  std::string name(ABenchmark);
  name += '/';
  name += std::to_string(AIndex);
  return name;
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::printf("\n%-8s %10s %12s %12s %10s %10s\n", "text", "contexts", "ours ms", "plain ms", "ours/plain",
              "MB/s ours");
  const vrd::bench::PeerReporter::Figure* ours[3] = {};
  const vrd::bench::PeerReporter::Figure* plain[3] = {};
  for (int i = 0; i < 3; ++i) {
    ours[i] = R.Find(RunName("BM_Ours", i));
    plain[i] = R.Find(RunName("BM_PlainPcre", i));
    if (ours[i] == nullptr || plain[i] == nullptr) continue;
    const double mb = static_cast<double>(Document(i).Utf8.size()) / 1e6;
    std::printf("%-8s %10.0f %12.3f %12.3f %10.2f %10.1f\n", kSizeNames[i], ours[i]->Counters.at("contexts"),
                ours[i]->Seconds * 1e3, plain[i]->Seconds * 1e3, ours[i]->Seconds / plain[i]->Seconds,
                mb / ours[i]->Seconds);
  }
  if (ours[1] != nullptr && ours[2] != nullptr && plain[1] != nullptr && plain[2] != nullptr) {
    const double bytes = static_cast<double>(Document(2).Utf8.size()) / static_cast<double>(Document(1).Utf8.size());
    std::printf("\ngrowth 1 MB -> 10 MB (text %.2fx): ours %.2fx, plain %.2fx\n", bytes,
                ours[2]->Seconds / ours[1]->Seconds, plain[2]->Seconds / plain[1]->Seconds);
  }
  std::printf("target: ours/plain <= 2.0, growth close to the text's\n");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
