// Collects the contexts of configuration-like documents (group 1 of every match of
// \scontext="(.*?)") three ways in one run: with our multi-pattern component over the UTF-16 text
// (its conversion to the engine's UTF-8 included), with the same component over the UTF-8 text,
// and with a plain engine loop over the UTF-8 text. Two kinds of text, mostly ASCII and mostly
// CJK, from 1 KB to 10 MB. Prints the times, each front end's time over the plain loop's and the
// time per megabyte at every size, which stays flat when the cost grows linearly.
#include <benchmark/benchmark.h>
#include <pcre.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/ConfigDocGenerator.h"
#include "bench/PeerReporter.h"
#include "platform/Strings.h"
#include "regex/RegExMulti.h"

namespace {

constexpr const char* kPattern = "\\scontext=\"(.*?)\"";
constexpr int kSizeCount = 4;
constexpr int64_t kSizes[kSizeCount] = {1024, 100 * 1024, 1024 * 1024, 10 * 1024 * 1024};
constexpr const char* kSizeNames[kSizeCount] = {"1 KB", "100 KB", "1 MB", "10 MB"};
constexpr int kTextCount = 2;
constexpr const char* kTextNames[kTextCount] = {"mostly ASCII", "mostly CJK"};

// A configuration-like document whose names, values and contexts are CJK text.
std::string GenerateCjkDocument(size_t TargetBytes) {
  static const char* const kWords[] = {"東京都港区", "大阪市北区", "서울특별시", "北京市海淀区", "名古屋市中区", "札幌市中央区"};
  static const char* const kContexts[] = {"試験", "本番", "開発"};
  std::string s;
  s.reserve(TargetBytes + 4096);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<設定>\r\n";
  for (uint32_t n = 0; s.size() < TargetBytes; ++n) {
    const char* word = kWords[n % 6];
    s += "  <項目 名前=\"鍵" + std::to_string(n) + "\"";
    if (n % 3 == 0) s += std::string(" context=\"") + kContexts[(n / 3) % 3] + "\"";
    s += std::string(" 値=\"") + word + "の設定値、" + word + "の既定値\">" + word + "にある服務器の説明文です。</項目>\r\n";
  }
  s += "</設定>\r\n";
  return s;
}

struct TDocument {
  std::string Utf8;
  vrd::String Utf16;
};

const TDocument& Document(int64_t AText, int64_t ASize) {
  static std::vector<TDocument> docs = [] {
    std::vector<TDocument> d;
    for (int text = 0; text < kTextCount; ++text) {
      for (int64_t size : kSizes) {
        TDocument doc;
        doc.Utf8 = text == 0 ? vrd::bench::GenerateConfigDocument(static_cast<size_t>(size))
                             : GenerateCjkDocument(static_cast<size_t>(size));
        doc.Utf16 = vrd::Utf8ToUtf16(doc.Utf8);
        d.push_back(std::move(doc));
      }
    }
    return d;
  }();
  return docs[static_cast<size_t>(AText * kSizeCount + ASize)];
}

// The pattern in the front end's own encoding.
int32_t AddPattern(vrd::TvrlRegExMulti& ARegex, bool AUtf16) {
  int32_t id = -1;
  vrd::TPatternStatus status;
  const bool ok = AUtf16 ? ARegex.AddPattern(vrd::Utf8ToUtf16(kPattern), id, status, {vrd::TPatternOption::poUseDefault})
                         : ARegex.AddPattern8(kPattern, id, status, {vrd::TPatternOption::poUseDefault});
  if (!ok) std::abort();
  return id;
}

void Finish(benchmark::State& State, const TDocument& ADoc, size_t AFound) {
  State.counters["contexts"] = static_cast<double>(AFound);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * ADoc.Utf8.size()));
}

// One front end of the component over the text in its own encoding, group 1 of every match read:
// the UTF-16 one (its conversion to the engine's UTF-8 included) or the UTF-8 one.
template <bool AUtf16>
void CollectContexts(benchmark::State& State) {
  const TDocument& doc = Document(State.range(0), State.range(1));
  vrd::TvrlRegExMulti regex(nullptr);
  const int32_t id = AddPattern(regex, AUtf16);
  size_t found = 0;
  for (auto _ : State) {
    vrd::TMatchCollection matches;
    if constexpr (AUtf16)
      regex.Matches(id, matches, doc.Utf16, 1, 0, {vrd::TMatchOption::moUseDefault});
    else
      regex.Matches8(id, matches, doc.Utf8, 1, 0, {vrd::TMatchOption::moUseDefault});
    std::vector<std::conditional_t<AUtf16, vrd::String, vrd::Utf8String>> contexts;
    contexts.reserve(static_cast<size_t>(matches.GetMatchCount()));
    for (int32_t i = 0; i < matches.GetMatchCount(); ++i) {
      if constexpr (AUtf16)
        contexts.push_back(matches.GetItem(i).GroupValue(1));
      else
        contexts.push_back(matches.GetItem(i).GroupValue8(1));
    }
    found = contexts.size();
    benchmark::DoNotOptimize(contexts.data());
  }
  Finish(State, doc, found);
}

void BM_Utf16(benchmark::State& State) { CollectContexts<true>(State); }
void BM_Utf8(benchmark::State& State) { CollectContexts<false>(State); }

// The engine used directly, as a caller would: compiled and studied once, each search from the
// end of the previous match, the UTF-8 check only on the first search.
void BM_PlainPcre(benchmark::State& State) {
  const TDocument& doc = Document(State.range(0), State.range(1));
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
  Finish(State, doc, found);
  pcre_free_study(extra);
  pcre_free(code);
}

// Registered text by text and size by size, the three runs of one text and size one after the
// other, so that the changing load of a shared machine falls on all three alike.
const bool kRegistered = [] {
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"BM_Utf16", BM_Utf16}, {"BM_Utf8", BM_Utf8}, {"BM_PlainPcre", BM_PlainPcre}};
  for (int text = 0; text < kTextCount; ++text)
    for (int size = 0; size < kSizeCount; ++size)
      for (const auto& [name, run] : runs)
        benchmark::RegisterBenchmark(name, run)
            ->Args({text, size})
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(0.1)
            ->MinTime(0.3)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
  return true;
}();

std::string RunName(const char* ABenchmark, int AText, int ASize) {
  return std::string(ABenchmark) + "/" + std::to_string(AText) + "/" + std::to_string(ASize);
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::printf("\nTimes are medians of the repetitions; a time ratio below 1.0 means ours takes less time than\n"
              "the plain loop. ms/MB stays flat when the cost grows linearly with the text.\n");
  for (int text = 0; text < kTextCount; ++text) {
    std::printf("\n%s text\n%-8s %9s %11s %11s %11s %13s %12s %11s %11s %11s\n", kTextNames[text], "size",
                "contexts", "utf16 ms", "utf8 ms", "plain ms", "utf16÷plain", "utf8÷plain", "utf16 ms/MB",
                "utf8 ms/MB", "plain ms/MB");
    for (int size = 0; size < kSizeCount; ++size) {
      const auto* u16 = R.Find(RunName("BM_Utf16", text, size));
      const auto* u8 = R.Find(RunName("BM_Utf8", text, size));
      const auto* plain = R.Find(RunName("BM_PlainPcre", text, size));
      if (u16 == nullptr || u8 == nullptr || plain == nullptr) continue;
      const double mb = static_cast<double>(Document(text, size).Utf8.size()) / 1e6;
      std::printf("%-8s %9.0f %11.3f %11.3f %11.3f %13.2f %12.2f %11.2f %11.2f %11.2f\n", kSizeNames[size],
                  u16->Counters.at("contexts"), u16->Seconds * 1e3, u8->Seconds * 1e3, plain->Seconds * 1e3,
                  u16->Seconds / plain->Seconds, u8->Seconds / plain->Seconds, u16->Seconds * 1e3 / mb,
                  u8->Seconds * 1e3 / mb, plain->Seconds * 1e3 / mb);
    }
  }
  std::printf("\ntargets (time ratios): utf16÷plain <= 1.3 on mostly ASCII and <= 1.5 on mostly CJK text,\n"
              "utf8÷plain <= 1.1, at every size, with flat ms/MB\n");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
