// Feeds arbitrary bytes to the regular-expression front ends. Four leading bytes choose the
// front end (UTF-16, UTF-8, 8-bit in a code page, or the DFA matcher), the pattern and match
// options and the code page; the rest is the pattern, the target and a replacement, separated
// by NUL bytes (UTF-16 text: by a NUL code unit). The pattern is compiled and matched with
// small match and recursion limits; matches, groups, replacements and splits are read out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"
#include "regex/RegExCustomDfa.h"
#include "regex/RegExMatch.h"
#include "regex/RegExSingle.h"

namespace {

using namespace vrd;

// Byte 0: the front end (bits 0-1) and pattern options 0-5; byte 1: pattern options 6-13;
// byte 2: the match options; byte 3: the code page (bits 0-2), the range (bits 3-4) and pattern
// options 14-16.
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

struct TChoice {
  TPatternOptions PatternOptions;
  TMatchOptions MatchOptions;
  TRegExEncoding CodePage;
  int32_t StartAt;
  int32_t Count;
};

void RunWide(TvrlRegExSingle& RegEx, const std::u16string (&Parts)[3], const TChoice& C) {
  TPatternStatus status;
  if (!RegEx.ActivatePattern(Parts[0], status, C.PatternOptions)) return;
  RegEx.GetPatternNamedGroupNames();
  RegEx.PatternGroupNumberFromName(Parts[2]);
  TMatchResult result;
  TMatchCollection matches;
  RegEx.IsMatch(Parts[1], C.StartAt, C.Count, C.MatchOptions);
  if (RegEx.Match(result, Parts[1], C.StartAt, C.Count, C.MatchOptions)) ReadOut(result);
  if (RegEx.Matches(matches, Parts[1], C.StartAt, C.Count, C.MatchOptions)) ReadOut(matches);
  RegEx.Replace(Parts[1], Parts[2], -1, C.StartAt, C.Count, C.MatchOptions);
  RegEx.Split(Parts[1], 16, C.StartAt, C.Count, C.MatchOptions);
  RegEx.ReplaceBuf(Parts[1].data(), int32_t(Parts[1].size() * 2), Parts[2], 4, C.StartAt, C.Count, C.MatchOptions);
}

void Run8(TvrlRegExSingle& RegEx, const std::string (&Parts)[3], const TChoice& C) {
  TPatternStatus status;
  if (!RegEx.ActivatePattern8(Parts[0], status, C.PatternOptions)) return;
  RegEx.GetPatternNamedGroupNames8();
  RegEx.PatternGroupNumberFromName8(Parts[2]);
  TMatchResult result;
  TMatchCollection matches;
  RegEx.IsMatch8(Parts[1], C.StartAt, C.Count, C.MatchOptions);
  if (RegEx.Match8(result, Parts[1], C.StartAt, C.Count, C.MatchOptions)) ReadOut(result);
  if (RegEx.Matches8(matches, Parts[1], C.StartAt, C.Count, C.MatchOptions)) ReadOut(matches);
  RegEx.Replace8(Parts[1], Parts[2], -1, C.StartAt, C.Count, C.MatchOptions);
  RegEx.Split8(Parts[1], 16, C.StartAt, C.Count, C.MatchOptions);
}

void RunA(TvrlRegExSingle& RegEx, const std::string (&Parts)[3], const TChoice& C) {
  TPatternStatus status;
  if (!RegEx.ActivatePatternA(Parts[0], status, C.PatternOptions, C.CodePage)) return;
  RegEx.GetPatternNamedGroupNamesA();
  RegEx.PatternGroupNumberFromNameA(Parts[2]);
  TMatchResult result;
  TMatchCollection matches;
  RegEx.IsMatchA(Parts[1], C.StartAt, C.Count, C.MatchOptions);
  if (RegEx.MatchA(result, Parts[1], C.StartAt, C.Count, C.MatchOptions)) {
    ReadOut(result);
    for (int32_t g = 0; g < result.GetGroupCount(); ++g) result.GroupValueA(g);
  }
  if (RegEx.MatchesA(matches, Parts[1], C.StartAt, C.Count, C.MatchOptions)) ReadOut(matches);
  RegEx.ReplaceA(Parts[1], Parts[2], -1, C.StartAt, C.Count, C.MatchOptions);
  RegEx.SplitA(Parts[1], 16, C.StartAt, C.Count, C.MatchOptions);
}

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
