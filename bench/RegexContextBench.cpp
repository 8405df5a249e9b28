// Collects the contexts of configuration-like documents (group 1 of every match of
// \scontext="(.*?)") three ways in one run: with our multi-pattern component over the UTF-16 text
// (its conversion to the engine's UTF-8 included), with the same component over the UTF-8 text,
// and with a plain engine loop over the UTF-8 text. Two kinds of text, mostly ASCII and mostly
// CJK, from 1 KB to 10 MB. The three take turns within every iteration, so that they share the
// load of a busy machine. Prints the times, each front end's time over the plain loop's and the
// time per megabyte at every size, which stays flat when the cost grows linearly.
#include <benchmark/benchmark.h>
#include <pcre.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "veredav/bench/ConfigDocGenerator.h"
#include "veredav/bench/PeerReporter.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/RegExMulti.h"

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

// One front end of the component over the text in its own encoding, group 1 of every match read:
// the UTF-16 one (its conversion to the engine's UTF-8 included) or the UTF-8 one.
template <bool AUtf16>
size_t CollectContexts(vrd::TvrlRegExMulti& ARegex, int32_t AID, const TDocument& ADoc) {
  vrd::TMatchCollection matches;
  if constexpr (AUtf16)
    ARegex.Matches(AID, matches, ADoc.Utf16, 1, 0, {vrd::TMatchOption::moUseDefault});
  else
    ARegex.Matches8(AID, matches, ADoc.Utf8, 1, 0, {vrd::TMatchOption::moUseDefault});
  std::vector<std::conditional_t<AUtf16, vrd::String, vrd::Utf8String>> contexts;
  contexts.reserve(static_cast<size_t>(matches.GetMatchCount()));
  for (int32_t i = 0; i < matches.GetMatchCount(); ++i) {
    if constexpr (AUtf16)
      contexts.push_back(matches.GetItem(i).GroupValue(1));
    else
      contexts.push_back(matches.GetItem(i).GroupValue8(1));
  }
  benchmark::DoNotOptimize(contexts.data());
  return contexts.size();
}

// The engine used directly, as a caller would: compiled and studied once, each search from the
// end of the previous match, the UTF-8 check only on the first search.
size_t CollectPlain(const pcre* ACode, const pcre_extra* AExtra, const TDocument& ADoc) {
  const char* subject = ADoc.Utf8.data();
  const int length = static_cast<int>(ADoc.Utf8.size());
  std::vector<std::string> contexts;
  int ovector[6];
  int start = 0;
  int options = 0;
  while (pcre_exec(ACode, AExtra, subject, length, start, options, ovector, 6) >= 0) {
    contexts.emplace_back(subject + ovector[2], static_cast<size_t>(ovector[3] - ovector[2]));
    start = ovector[1];  // the pattern never matches empty
    options = PCRE_NO_UTF8_CHECK;
  }
  benchmark::DoNotOptimize(contexts.data());
  return contexts.size();
}

constexpr int kLoopCount = 3;
constexpr const char* kLoopNames[kLoopCount] = {"utf16", "utf8", "plain"};

// The three loops over one text in turn: every iteration times each loop once, in the next of
// the six orders each time, so that the load of a shared machine, which changes from moment to
// moment, falls on all three alike, and each follows each as often (one that has just read the
// same text finds it in the cache). The counters hold each loop's seconds per iteration.
void BM_Contexts(benchmark::State& State) {
  const TDocument& doc = Document(State.range(0), State.range(1));
  vrd::TvrlRegExMulti regex16(nullptr), regex8(nullptr);
  const int32_t id16 = AddPattern(regex16, true);
  const int32_t id8 = AddPattern(regex8, false);
  const char* error = nullptr;
  int errorOffset = 0;
  pcre* code = pcre_compile(kPattern, PCRE_CASELESS | PCRE_DOTALL | PCRE_UTF8, &error, &errorOffset, nullptr);
  if (code == nullptr) std::abort();
  pcre_extra* extra = pcre_study(code, 0, &error);

  constexpr int kOrders[6][kLoopCount] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  double seconds[kLoopCount] = {};
  size_t found[kLoopCount] = {};
  int order = 0;
  for (auto _ : State) {
    for (const int loop : kOrders[order]) {
      const auto start = std::chrono::steady_clock::now();
      found[loop] = loop == 0   ? CollectContexts<true>(regex16, id16, doc)
                    : loop == 1 ? CollectContexts<false>(regex8, id8, doc)
                                : CollectPlain(code, extra, doc);
      seconds[loop] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    order = (order + 1) % 6;
  }
  pcre_free_study(extra);
  pcre_free(code);
  if (found[0] != found[2] || found[1] != found[2]) State.SkipWithError("the loops found different contexts");
  for (int loop = 0; loop < kLoopCount; ++loop)
    State.counters[kLoopNames[loop]] = seconds[loop] / static_cast<double>(State.iterations());
  State.counters["contexts"] = static_cast<double>(found[2]);
}

BENCHMARK(BM_Contexts)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.1)
    ->MinTime(0.6)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::string RunName(const char* ABenchmark, int AText, int ASize) {
  return std::string(ABenchmark) + "/" + std::to_string(AText) + "/" + std::to_string(ASize);
}

// The ceiling of the UTF-16 front end's time over the plain loop's.
const char* Utf16Target(int AText, int ASize) {
  if (kSizes[ASize] >= 1024 * 1024) return AText == 0 ? "<= 1.10" : "<= 1.20";
  return AText == 0 ? "<= 1.30" : "<= 1.50";
}

void PrintSummary(const vrd::bench::PeerReporter& R) {
  std::printf("\nTimes are medians of the repetitions; a time ratio below 1.0 means ours takes less time than\n"
              "the plain loop. ms/MB stays flat when the cost grows linearly with the text.\n");
  for (int text = 0; text < kTextCount; ++text) {
    std::printf("\n%s text\n%-8s %9s %11s %11s %11s %13s %8s %12s %8s %11s %11s %11s\n", kTextNames[text], "size",
                "contexts", "utf16 ms", "utf8 ms", "plain ms", "utf16÷plain", "target", "utf8÷plain", "target",
                "utf16 ms/MB", "utf8 ms/MB", "plain ms/MB");
    for (int size = 0; size < kSizeCount; ++size) {
      const auto* run = R.Find(RunName("BM_Contexts", text, size));
      if (run == nullptr) continue;
      const double u16 = run->Counters.at("utf16"), u8 = run->Counters.at("utf8"), plain = run->Counters.at("plain");
      const double mb = static_cast<double>(Document(text, size).Utf8.size()) / 1e6;
      std::printf("%-8s %9.0f %11.3f %11.3f %11.3f %13.2f %8s %12.2f %8s %11.2f %11.2f %11.2f\n", kSizeNames[size],
                  run->Counters.at("contexts"), u16 * 1e3, u8 * 1e3, plain * 1e3, u16 / plain, Utf16Target(text, size),
                  u8 / plain, "<= 1.10", u16 * 1e3 / mb, u8 * 1e3 / mb, plain * 1e3 / mb);
    }
  }
  std::printf("\ntargets (time ratios): utf16÷plain <= 1.1 on mostly ASCII and <= 1.2 on mostly CJK text from\n"
              "1 MB on (<= 1.3 and <= 1.5 below), utf8÷plain <= 1.1 at every size, with flat ms/MB\n");
}

}  // namespace

int main(int argc, char** argv) { return vrd::bench::RunAndSummarise(argc, argv, PrintSummary); }
