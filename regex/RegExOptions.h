#pragma once
// Pattern and match options of the library and their mapping to the engine's option bits.
#include <cstdint>

#include "veredav/platform/Sets.h"

namespace vrd {

enum class TPatternOption : uint8_t {
  poAnchored,
  poAutoCallOut,
  poBsrAnyCrLf,
  poBsrUnicode,
  poDollarEndOnly,
  poDotMatchesAll,
  poDupNames,
  poExplicitCapture,
  poExtra,
  poFirstLine,
  poIgnoreCase,
  poIgnorePatternWhiteSpace,
  poJavaScriptCompat,
  poUCP,
  poMultiline,
  poNewLineCr,
  poNewLineLf,
  poNewLineCrLf,
  poNewLineAny,
  poNewLineAnyCrLf,
  poNoStudy,  // maps to no bit: the pattern is not studied
  poUnGreedy,
  poNoUtf8Check,
  poUseDefault,  // exactly [poUseDefault] stands for a component's defaults; ignored in a mapping
};
using TPatternOptions = TSet<TPatternOption>;

enum class TMatchOption : uint8_t {
  moAnchored,
  moBsrAnyCrLf,
  moBsrUnicode,
  moDfaRestart,   // DFA matching only
  moDfaShortest,  // DFA matching only
  moNewLineCr,
  moNewLineLf,
  moNewLineCrLf,
  moNewLineAnyCrLf,
  moNewLineAny,
  moNoCapturing,  // maps to no bit: capturing is not required
  moNotBol,
  moNotEol,
  moNotEmpty,
  moNoUtf8Check,
  moNoStartOptimize,
  moNotEmptyAtStart,
  moPartialHard,
  moPartialSoft,
  moUseDefault,  // exactly [moUseDefault] stands for a component's defaults; ignored in a mapping
};
using TMatchOptions = TSet<TMatchOption>;

// The engine's option bits (its own values).
namespace EngineBits {
constexpr uint32_t kCaseless = 0x1;
constexpr uint32_t kMultiline = 0x2;
constexpr uint32_t kDotAll = 0x4;
constexpr uint32_t kExtended = 0x8;
constexpr uint32_t kAnchored = 0x10;
constexpr uint32_t kDollarEndOnly = 0x20;
constexpr uint32_t kExtra = 0x40;
constexpr uint32_t kNotBol = 0x80;
constexpr uint32_t kNotEol = 0x100;
constexpr uint32_t kUngreedy = 0x200;
constexpr uint32_t kNotEmpty = 0x400;
constexpr uint32_t kUtf8 = 0x800;
constexpr uint32_t kNoAutoCapture = 0x1000;
constexpr uint32_t kNoUtf8Check = 0x2000;
constexpr uint32_t kAutoCallout = 0x4000;
constexpr uint32_t kPartialSoft = 0x8000;
constexpr uint32_t kDfaShortest = 0x10000;
constexpr uint32_t kDfaRestart = 0x20000;
constexpr uint32_t kFirstLine = 0x40000;
constexpr uint32_t kDupNames = 0x80000;
constexpr uint32_t kNewLineCr = 0x100000;
constexpr uint32_t kNewLineLf = 0x200000;
constexpr uint32_t kNewLineCrLf = 0x300000;
constexpr uint32_t kNewLineAny = 0x400000;
constexpr uint32_t kNewLineAnyCrLf = 0x500000;
constexpr uint32_t kNewLineMask = 0x700000;
constexpr uint32_t kBsrAnyCrLf = 0x800000;
constexpr uint32_t kBsrUnicode = 0x1000000;
constexpr uint32_t kBsrMask = 0x1800000;
constexpr uint32_t kJavaScriptCompat = 0x2000000;
constexpr uint32_t kNoStartOptimize = 0x4000000;
constexpr uint32_t kPartialHard = 0x8000000;
constexpr uint32_t kNotEmptyAtStart = 0x10000000;
constexpr uint32_t kUcp = 0x20000000;
}  // namespace EngineBits

inline bool IsDefaultPatternOptions(TPatternOptions AOptions) {
  return AOptions == TPatternOptions{TPatternOption::poUseDefault};
}
inline bool IsDefaultMatchOptions(TMatchOptions AOptions) {
  return AOptions == TMatchOptions{TMatchOption::moUseDefault};
}

// Raises EvrlRegExError (method "GetCompileOptionBits") for both BSR options or a newline
// combination other than one option or exactly {poNewLineCr, poNewLineLf}.
uint32_t GetCompileOptionBits(TPatternOptions AOptions);
// The reverse for the bits it knows (newline and BSR fields read whole); poNoStudy when
// AAutoStudy is false. PCRE_UTF8 and unknown bits are dropped.
TPatternOptions PatternOptionsFromBits(uint32_t ABits, bool AAutoStudy);
inline bool PatternOptionsAutoStudy(TPatternOptions AOptions) {
  return !AOptions.Contains(TPatternOption::poNoStudy);
}

// AIsDfa: whether the calling component matches with the DFA matcher, the only one that takes
// moDfaRestart and moDfaShortest. Raises EvrlRegExError (method "GetMatchOptionBits").
uint32_t GetMatchOptionBits(TMatchOptions AOptions, bool AIsDfa);
// The reverse; moNoCapturing when ACapturingReqd is false.
TMatchOptions MatchOptionsFromBits(uint32_t ABits, bool ACapturingReqd);
inline bool MatchOptionsCapturing(TMatchOptions AOptions) { return !AOptions.Contains(TMatchOption::moNoCapturing); }

}  // namespace vrd
