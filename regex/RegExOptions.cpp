/*
 * Maps the library's option sets to the engine's bit word and back, using one table of option-bit
 * pairs per kind. Stand-alone options are ORed in or tested bit by bit. BSR and newline are
 * multi-bit fields: the forward direction checks their combinations and raises on bad ones, and
 * the reverse compares each field whole.
 */
#include "veredav/regex/RegExOptions.h"

#include <span>

#include "veredav/regex/RegExError.h"

namespace vrd {

namespace {

using PO = TPatternOption;
using MO = TMatchOption;
namespace EB = EngineBits;

// One table row: an option and the engine bit or field value it stands for.
template <typename Option>
struct TOptionBit {
  Option Opt;
  uint32_t Bit;
};

// Options whose bit stands alone.
constexpr TOptionBit<PO> kPatternBits[] = {
    {PO::poAnchored, EB::kAnchored},           {PO::poAutoCallOut, EB::kAutoCallout},
    {PO::poDollarEndOnly, EB::kDollarEndOnly}, {PO::poDotMatchesAll, EB::kDotAll},
    {PO::poDupNames, EB::kDupNames},           {PO::poExplicitCapture, EB::kNoAutoCapture},
    {PO::poExtra, EB::kExtra},                 {PO::poFirstLine, EB::kFirstLine},
    {PO::poIgnoreCase, EB::kCaseless},         {PO::poIgnorePatternWhiteSpace, EB::kExtended},
    {PO::poJavaScriptCompat, EB::kJavaScriptCompat}, {PO::poUCP, EB::kUcp},
    {PO::poMultiline, EB::kMultiline},         {PO::poUnGreedy, EB::kUngreedy},
    {PO::poNoUtf8Check, EB::kNoUtf8Check},
};
constexpr TOptionBit<PO> kPatternBsr[] = {{PO::poBsrAnyCrLf, EB::kBsrAnyCrLf}, {PO::poBsrUnicode, EB::kBsrUnicode}};
// Newline values share one field and overlap (CrLf is Cr | Lf), so they cannot simply be ORed.
// NewLineBits reads the first two rows as Cr and Lf, so those rows must stay first.
constexpr TOptionBit<PO> kPatternNewLine[] = {
    {PO::poNewLineCr, EB::kNewLineCr},   {PO::poNewLineLf, EB::kNewLineLf},
    {PO::poNewLineCrLf, EB::kNewLineCrLf}, {PO::poNewLineAny, EB::kNewLineAny},
    {PO::poNewLineAnyCrLf, EB::kNewLineAnyCrLf},
};

constexpr TOptionBit<MO> kMatchBits[] = {
    {MO::moAnchored, EB::kAnchored},       {MO::moDfaRestart, EB::kDfaRestart},
    {MO::moDfaShortest, EB::kDfaShortest}, {MO::moNotBol, EB::kNotBol},
    {MO::moNotEol, EB::kNotEol},           {MO::moNotEmpty, EB::kNotEmpty},
    {MO::moNoUtf8Check, EB::kNoUtf8Check}, {MO::moNoStartOptimize, EB::kNoStartOptimize},
    {MO::moNotEmptyAtStart, EB::kNotEmptyAtStart}, {MO::moPartialHard, EB::kPartialHard},
    {MO::moPartialSoft, EB::kPartialSoft},
};
constexpr TOptionBit<MO> kMatchBsr[] = {{MO::moBsrAnyCrLf, EB::kBsrAnyCrLf}, {MO::moBsrUnicode, EB::kBsrUnicode}};
// This table keeps the same row order as kPatternNewLine, with Cr and Lf first, even though
// TMatchOption lists AnyCrLf before Any.
constexpr TOptionBit<MO> kMatchNewLine[] = {
    {MO::moNewLineCr, EB::kNewLineCr},   {MO::moNewLineLf, EB::kNewLineLf},
    {MO::moNewLineCrLf, EB::kNewLineCrLf}, {MO::moNewLineAny, EB::kNewLineAny},
    {MO::moNewLineAnyCrLf, EB::kNewLineAnyCrLf},
};

template <typename Option>
uint32_t SingleBits(TSet<Option> AOptions, std::span<const TOptionBit<Option>> ATable) {
  uint32_t bits = 0;
  for (const auto& row : ATable)
    if (AOptions.Contains(row.Opt)) bits |= row.Bit;
  return bits;
}

// The newline value of a set: none, exactly one, or {Cr, Lf} as CRLF; false for anything else.
template <typename Option>
bool NewLineBits(TSet<Option> AOptions, std::span<const TOptionBit<Option>> ATable, uint32_t& ABits) {
  TSet<Option> present;
  ABits = 0;
  for (const auto& row : ATable)
    if (AOptions.Contains(row.Opt)) {
      present.Include(row.Opt);
      ABits = row.Bit;
    }
  // No option leaves 0, and one option leaves its own value. With two or more, only {Cr, Lf} is
  // accepted, giving CRLF; for example, {Cr, Any} also sets CrLf but returns false, and the caller
  // raises.
  if (present.Count() <= 1) return true;
  ABits = EB::kNewLineCrLf;
  return present == TSet<Option>{ATable[0].Opt, ATable[1].Opt};
}

template <typename Option>
void AddFields(uint32_t ABits, std::span<const TOptionBit<Option>> ASingle, std::span<const TOptionBit<Option>> ABsr,
               std::span<const TOptionBit<Option>> ANewLine, TSet<Option>& AOptions) {
  // Single bits match on any overlap, but BSR and newline are masked and compared whole, so
  // 0x300000 yields only the CrLf option, not Cr and Lf.
  for (const auto& row : ASingle)
    if ((ABits & row.Bit) != 0) AOptions.Include(row.Opt);
  for (const auto& row : ABsr)
    if ((ABits & EB::kBsrMask) == row.Bit) AOptions.Include(row.Opt);
  for (const auto& row : ANewLine)
    if ((ABits & EB::kNewLineMask) == row.Bit) AOptions.Include(row.Opt);
}

}  // namespace

uint32_t GetCompileOptionBits(TPatternOptions AOptions) {
  constexpr auto method = TRegExMethod::mnameGetCompileOptionBits;
  uint32_t bits = SingleBits<PO>(AOptions, kPatternBits);
  const uint32_t bsr = SingleBits<PO>(AOptions, kPatternBsr);
  // Both BSR options OR together to the whole mask, which names no value.
  if (bsr == EB::kBsrMask) RaiseRegExError(TRegExError::reePatternOptionsInvalidBSR, method);
  uint32_t newline;
  if (!NewLineBits<PO>(AOptions, kPatternNewLine, newline))
    RaiseRegExError(TRegExError::reePatternOptionsInvalidNewLine, method);
  // poNoStudy and poUseDefault have no row, so they add no bit.
  return bits | bsr | newline;
}

TPatternOptions PatternOptionsFromBits(uint32_t ABits, bool AAutoStudy) {
  TPatternOptions options;
  AddFields<PO>(ABits, kPatternBits, kPatternBsr, kPatternNewLine, options);
  // Only the absence of auto-study is recorded, as poNoStudy, which matches
  // PatternOptionsAutoStudy.
  if (!AAutoStudy) options.Include(PO::poNoStudy);
  return options;
}

uint32_t GetMatchOptionBits(TMatchOptions AOptions, bool AIsDfa) {
  constexpr auto method = TRegExMethod::mnameGetMatchOptionBits;
  uint32_t bits = SingleBits<MO>(AOptions, kMatchBits);
  const uint32_t bsr = SingleBits<MO>(AOptions, kMatchBsr);
  if (bsr == EB::kBsrMask) RaiseRegExError(TRegExError::reeMatchOptionsInvalidBSR, method);
  // The DFA-only options are refused, not dropped, when the caller does not match with the DFA
  // matcher.
  if (!AIsDfa && AOptions.Contains(MO::moDfaRestart))
    RaiseRegExError(TRegExError::reeMatchOptionInvalidDfaRestart, method);
  if (!AIsDfa && AOptions.Contains(MO::moDfaShortest))
    RaiseRegExError(TRegExError::reeMatchOptionInvalidDfaShortest, method);
  uint32_t newline;
  if (!NewLineBits<MO>(AOptions, kMatchNewLine, newline))
    RaiseRegExError(TRegExError::reeMatchOptionsInvalidNewLine, method);
  return bits | bsr | newline;
}

TMatchOptions MatchOptionsFromBits(uint32_t ABits, bool ACapturingReqd) {
  TMatchOptions options;
  AddFields<MO>(ABits, kMatchBits, kMatchBsr, kMatchNewLine, options);
  // Only a call that needs no capturing shows up, as moNoCapturing, which mirrors
  // MatchOptionsCapturing.
  if (!ACapturingReqd) options.Include(MO::moNoCapturing);
  return options;
}

}  // namespace vrd
