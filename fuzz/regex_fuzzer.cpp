// Feeds arbitrary bytes to the regular-expression front ends. Four leading bytes choose the
// front end (UTF-16, UTF-8, 8-bit in a code page, or the DFA matcher), the pattern and match
// options and the code page; the rest is the pattern, the target and a replacement, separated
// by NUL bytes (UTF-16 text: by a NUL code unit). The pattern is compiled and matched with
// small match and recursion limits; matches, groups, replacements and splits are read out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sanitizer/lsan_interface.h>

#include "veredav/platform/Exceptions.h"
#include "veredav/regex/RegExCustomDfa.h"
#include "veredav/regex/RegExMatch.h"
#include "veredav/regex/RegExSingle.h"

namespace {

using namespace vrd;

// Byte 0: the front end (bits 0-1) and pattern options 0-5; byte 1: pattern options 6-13;
// byte 2: the match options; byte 3: the code page (bits 0-2), the range (bits 3-4) and pattern
// options 14-16.
// After a match come the matches after it, a group by name and the replacement text as a build
// pattern; replacing is done with the text and with an evaluator, with custom tokens ${a} and
// ${b} defined.
// The pattern options a caller may pass for any text: the "no UTF-8 check" options promise
// valid text and are left out.
constexpr TPatternOption kPatternOptions[] = {
    TPatternOption::poAnchored,         TPatternOption::poBsrAnyCrLf,      TPatternOption::poBsrUnicode,
    TPatternOption::poDollarEndOnly,    TPatternOption::poDotMatchesAll,   TPatternOption::poDupNames,
    TPatternOption::poExplicitCapture,  TPatternOption::poExtra,           TPatternOption::poFirstLine,
    TPatternOption::poIgnoreCase,       TPatternOption::poIgnorePatternWhiteSpace,
    TPatternOption::poJavaScriptCompat, TPatternOption::poUCP,             TPatternOption::poMultiline,
    TPatternOption::poNewLineAny,       TPatternOption::poNoStudy,         TPatternOption::poUnGreedy,
};
constexpr TMatchOption kMatchOptions[] = {
    TMatchOption::moAnchored,  TMatchOption::moNotBol,       TMatchOption::moNotEol,
    TMatchOption::moNotEmpty,  TMatchOption::moNotEmptyAtStart, TMatchOption::moPartialSoft,
    TMatchOption::moDfaShortest, TMatchOption::moNoCapturing,
};
constexpr TRegExEncoding kCodePages[] = {
    TRegExEncoding::rceWindows1252_Latin1,   TRegExEncoding::rceWindows1251_Cyrillic,
    TRegExEncoding::rceWindows1253_Greek,    TRegExEncoding::rceWindows1255_Hebrew,
    TRegExEncoding::rceWindows1256_Arabic,   TRegExEncoding::rceWindows874_Thai,
    TRegExEncoding::rceWindows1258_Vietnamese, TRegExEncoding::rceUseDefaultAnsi,
};

template <typename E, size_t N>
TSet<E> Chosen(const E (&Options)[N], uint32_t Bits) {
  TSet<E> set;
  for (size_t i = 0; i < N; ++i)
    if (Bits & (1u << i)) set.Include(Options[i]);
  return set;
}

// Up to three parts of the text, split at the first two zero characters.
template <typename Char>
void SplitParts(std::basic_string_view<Char> Text, std::basic_string<Char> (&Parts)[3]) {
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? Text.find(Char(0)) : Text.npos;
    Parts[i] = std::basic_string<Char>(Text.substr(0, end));
    Text = end == Text.npos ? Text.substr(Text.size()) : Text.substr(end + 1);
  }
}

void ReadOut(const TMatchResult& Result) {
  for (int32_t g = 0; g < Result.GetGroupCount(); ++g) {
    Result.GroupValue(g);
    Result.GroupValue8(g);
  }
}

void ReadOut(const TMatchCollection& Matches) {
  for (int32_t i = 0; i < Matches.GetMatchCount() && i < 64; ++i) ReadOut(Matches.GetItem(i));
}

// Runs AStep; a refusal of the library ends only that step.
template <typename Step>
void Try(Step&& AStep) {
  try {
    AStep();
  } catch (const Exception&) {
  }
}

// After a match: the later matches, a group by name and the text as a build pattern.
template <typename Name, typename Build>
void ReadOn(TMatchResult& Result, const Name& AName, Build&& ABuild) {
  Try([&] { ABuild(); });
  if constexpr (sizeof(typename Name::value_type) == 2)
    Try([&] { Result.GroupValueByName(AName); });
  else
    Try([&] { Result.GroupValueByName8(AName); });
  for (int i = 0; i < 16 && Result.MatchNext(); ++i) ReadOut(Result);
}

// Evaluators that copy the text of every group out of the target, as an evaluator would.
template <typename Char>
std::basic_string<Char> GroupTexts(const Char* ATarget, const TGroupStartEndArray& AGroups, int32_t ACount) {
  std::basic_string<Char> text;
  for (int32_t g = 0; g < ACount && g < static_cast<int32_t>(AGroups.size()); ++g)
    if (AGroups[g].OffsetToStart >= 0 && AGroups[g].OffsetAfterEnd >= AGroups[g].OffsetToStart)
      text.append(ATarget + AGroups[g].OffsetToStart, ATarget + AGroups[g].OffsetAfterEnd);
  return text;
}
TMatchEvaluator Evaluator(const std::u16string&) { return GroupTexts<char16_t>; }
TMatchEvaluatorR Evaluator(const std::string&) { return GroupTexts<char>; }

// Custom tokens for the replacements: ${a} and ${b}, with a value in every flavour.
void SetCustomTokens(TvrlRegExSingle& RegEx) {
  RegEx.SetCustomTokens(u"a, b");
  RegEx.SetOnReplaceCustomToken([](TvrlRegExBase&, int32_t, String& AValue) { AValue = u"<\u00E9>"; });
  RegEx.SetOnReplaceCustomToken8([](TvrlRegExBase&, int32_t, Utf8String& AValue) { AValue = "<\xC3\xA9>"; });
  RegEx.SetOnReplaceCustomTokenA([](TvrlRegExBase&, int32_t, std::string& AValue) { AValue = "<\xE9>"; });
}

// PCRE 8.39 keeps the names of a pattern's groups in a list that it grows past 20 names, and does
// not free the grown list when the compile then fails (for example on a duplicate name): its
// own leak, reported with the engine's frames only. The leak check looks away while such a
// pattern compiles; a false alarm only means that one compile is not checked.
template <typename Char>
class TEngineNameListLeak {
 public:
  explicit TEngineNameListLeak(std::basic_string_view<Char> APattern) {
    int names = 0;
    for (size_t i = 0; i + 2 < APattern.size(); ++i)
      if (APattern[i] == Char('(') && APattern[i + 1] == Char('?') &&
          (APattern[i + 2] == Char('<') || APattern[i + 2] == Char('\'') || APattern[i + 2] == Char('P')))
        ++names;
    FIgnored = names > 20;
    if (FIgnored) __lsan_disable();
  }
  ~TEngineNameListLeak() {
    if (FIgnored) __lsan_enable();
  }
  TEngineNameListLeak(const TEngineNameListLeak&) = delete;
  TEngineNameListLeak& operator=(const TEngineNameListLeak&) = delete;

 private:
  bool FIgnored = false;
};

bool Activate(TvrlRegExSingle& RegEx, const std::u16string& APattern, TPatternOptions AOptions) {
  const TEngineNameListLeak<char16_t> engine{std::u16string_view(APattern)};
  TPatternStatus status;
  return RegEx.ActivatePattern(APattern, status, AOptions);
}

bool Activate(TvrlRegExSingle& RegEx, const std::string& APattern, TPatternOptions AOptions,
              std::optional<TRegExEncoding> ACodePage) {
  const TEngineNameListLeak<char> engine{std::string_view(APattern)};
  TPatternStatus status;
  return ACodePage ? RegEx.ActivatePatternA(APattern, status, AOptions, *ACodePage)
                   : RegEx.ActivatePattern8(APattern, status, AOptions);
}

struct TChoice {
  TPatternOptions PatternOptions;
  TMatchOptions MatchOptions;
  TRegExEncoding CodePage;
  int32_t StartAt;
  int32_t Count;
};

// The operations on the active pattern of one front end: SUFFIX is empty (UTF-16), 8 or A.
#define VEREDAV_RUN_ON_ACTIVE_PATTERN(SUFFIX)                                                         \
  RegEx.GetPatternNamedGroupNames##SUFFIX();                                                         \
  RegEx.PatternGroupNumberFromName##SUFFIX(Parts[2]);                                                \
  TMatchResult result;                                                                               \
  TMatchCollection matches;                                                                          \
  RegEx.IsMatch##SUFFIX(Parts[1], C.StartAt, C.Count, C.MatchOptions);                               \
  if (RegEx.Match##SUFFIX(result, Parts[1], C.StartAt, C.Count, C.MatchOptions)) {                   \
    ReadOut(result);                                                                                 \
    ReadOn(result, Parts[2], [&] { RegEx.BuildString##SUFFIX(result, Parts[2]); });                  \
  }                                                                                                  \
  if (RegEx.Matches##SUFFIX(matches, Parts[1], C.StartAt, C.Count, C.MatchOptions)) ReadOut(matches); \
  Try([&] { RegEx.Replace##SUFFIX(Parts[1], Parts[2], -1, C.StartAt, C.Count, C.MatchOptions); });   \
  Try([&] { RegEx.ReplaceEval##SUFFIX(Parts[1], Evaluator(Parts[1]), 8, C.StartAt, C.Count, C.MatchOptions); }); \
  RegEx.Split##SUFFIX(Parts[1], 16, C.StartAt, C.Count, C.MatchOptions)

void RunWide(TvrlRegExSingle& RegEx, const std::u16string (&Parts)[3], const TChoice& C) {
  if (!Activate(RegEx, Parts[0], C.PatternOptions)) return;
  VEREDAV_RUN_ON_ACTIVE_PATTERN();
  RegEx.ReplaceBuf(Parts[1].data(), int32_t(Parts[1].size() * 2), Parts[2], 4, C.StartAt, C.Count, C.MatchOptions);
}

void Run8(TvrlRegExSingle& RegEx, const std::string (&Parts)[3], const TChoice& C) {
  if (!Activate(RegEx, Parts[0], C.PatternOptions, std::nullopt)) return;
  VEREDAV_RUN_ON_ACTIVE_PATTERN(8);
}

void RunA(TvrlRegExSingle& RegEx, const std::string (&Parts)[3], const TChoice& C) {
  if (!Activate(RegEx, Parts[0], C.PatternOptions, C.CodePage)) return;
  VEREDAV_RUN_ON_ACTIVE_PATTERN(A);
  for (int32_t g = 0; g < result.GetGroupCount(); ++g) result.GroupValueA(g);
}

#undef VEREDAV_RUN_ON_ACTIVE_PATTERN

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 4) return 0;
  const uint8_t flavour = Data[0] & 3;
  const uint32_t patternBits = (uint32_t(Data[0]) >> 2) | (uint32_t(Data[1]) << 6) | (uint32_t(Data[3] & 0xe0) << 9);
  const std::string_view rest(reinterpret_cast<const char*>(Data + 4), Size - 4);
  // The range searched (1-based start, count 0 to the end): the whole target, from its second
  // or third character, or from before it.
  static constexpr int32_t kRanges[4][2] = {{1, 0}, {2, 0}, {3, 3}, {0, 1000}};
  const int32_t* range = kRanges[(Data[3] >> 3) & 3];
  const TChoice choice{Chosen(kPatternOptions, patternBits), Chosen(kMatchOptions, Data[2]),
                       kCodePages[Data[3] & 7], range[0], range[1]};

  std::unique_ptr<TvrlRegExSingle> regex;
  if (flavour == 3) regex = std::make_unique<TvrlRegExCustomDfa>(nullptr);
  else regex = std::make_unique<TvrlRegExSingle>(nullptr);
  regex->SetDefaultMatchLimit(200000);
  regex->SetDefaultMatchLimitRecursion(2000);
  SetCustomTokens(*regex);
  try {
    if (flavour == 0) {
      std::u16string wide(rest.size() / 2, u'\0');
      std::memcpy(wide.data(), rest.data(), wide.size() * 2);
      std::u16string parts[3];
      SplitParts(std::u16string_view(wide), parts);
      RunWide(*regex, parts, choice);
    } else {
      std::string parts[3];
      SplitParts(rest, parts);
      if (flavour == 2) RunA(*regex, parts, choice);
      else Run8(*regex, parts, choice);
    }
  } catch (const Exception&) {
  }
  return 0;
}
