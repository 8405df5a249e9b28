/*
 * Checks the mapping between option sets and engine option bits in both directions.
 * GetCompileOptionBits and GetMatchOptionBits turn a set into a bit mask and raise an
 * EvrlRegExError on conflicting choices. PatternOptionsFromBits and MatchOptionsFromBits turn bits
 * back into a set, with a flag that decides whether the no-study or no-capturing marker is added,
 * since those markers and the use-default markers carry no bits. The round-trip test walks every
 * subset of the single-bit options to show that each valid set survives the trip.
 */
#include <gtest/gtest.h>

#include <functional>

#include "veredav/regex/RegExError.h"
#include "veredav/regex/RegExOptions.h"

namespace vrd {
namespace {

using PO = TPatternOption;
using MO = TMatchOption;
using E = TRegExError;

TEST(RegExOptions, EachPatternOptionMapsToItsBit) {
  // Each pattern option with its bit; the newline values with two bits set combine single ones,
  // e.g. CrLf 0x300000 = Cr 0x100000 | Lf 0x200000.
  const std::pair<PO, uint32_t> table[] = {
      {PO::poAnchored, 0x10},          {PO::poAutoCallOut, 0x4000},
      {PO::poBsrAnyCrLf, 0x800000},    {PO::poBsrUnicode, 0x1000000},
      {PO::poDollarEndOnly, 0x20},     {PO::poDotMatchesAll, 0x4},
      {PO::poDupNames, 0x80000},       {PO::poExplicitCapture, 0x1000},
      {PO::poExtra, 0x40},             {PO::poFirstLine, 0x40000},
      {PO::poIgnoreCase, 0x1},         {PO::poIgnorePatternWhiteSpace, 0x8},
      {PO::poJavaScriptCompat, 0x2000000}, {PO::poUCP, 0x20000000},
      {PO::poMultiline, 0x2},          {PO::poNewLineCr, 0x100000},
      {PO::poNewLineLf, 0x200000},     {PO::poNewLineCrLf, 0x300000},
      {PO::poNewLineAny, 0x400000},    {PO::poNewLineAnyCrLf, 0x500000},
      {PO::poNoStudy, 0},              {PO::poUnGreedy, 0x200},
      {PO::poNoUtf8Check, 0x2000},     {PO::poUseDefault, 0},
  };
  // Pins the row count, so a dropped row fails the test.
  ASSERT_EQ(std::size(table), 24u);
  for (const auto& [option, bit] : table) {
    EXPECT_EQ(GetCompileOptionBits({option}), bit) << static_cast<int>(option);
    // poUseDefault and poNoStudy map to 0, so no bit can bring them back.
    if (option != PO::poUseDefault && option != PO::poNoStudy) {
      EXPECT_EQ(PatternOptionsFromBits(bit, true), TPatternOptions{option}) << static_cast<int>(option);
    }
  }
  // With the flag false and no bits, only poNoStudy comes back, so false is what adds that marker.
  EXPECT_EQ(PatternOptionsFromBits(0, false), TPatternOptions{PO::poNoStudy});
  // The UTF-8 bit and unknown bits are dropped; unused newline values too.
  EXPECT_EQ(PatternOptionsFromBits(0x800 | 0x40000000 | 0x600000 | 0x1, true), TPatternOptions{PO::poIgnoreCase});
}

TEST(RegExOptions, EachMatchOptionMapsToItsBit) {
  const std::pair<MO, uint32_t> table[] = {
      {MO::moAnchored, 0x10},         {MO::moBsrAnyCrLf, 0x800000},   {MO::moBsrUnicode, 0x1000000},
      {MO::moDfaRestart, 0x20000},    {MO::moDfaShortest, 0x10000},   {MO::moNewLineCr, 0x100000},
      {MO::moNewLineLf, 0x200000},    {MO::moNewLineCrLf, 0x300000},  {MO::moNewLineAnyCrLf, 0x500000},
      {MO::moNewLineAny, 0x400000},   {MO::moNoCapturing, 0},         {MO::moNotBol, 0x80},
      {MO::moNotEol, 0x100},          {MO::moNotEmpty, 0x400},        {MO::moNoUtf8Check, 0x2000},
      {MO::moNoStartOptimize, 0x4000000}, {MO::moNotEmptyAtStart, 0x10000000}, {MO::moPartialHard, 0x8000000},
      {MO::moPartialSoft, 0x8000},    {MO::moUseDefault, 0},
  };
  // Pins the row count, so a dropped row fails the test.
  ASSERT_EQ(std::size(table), 20u);
  for (const auto& [option, bit] : table) {
    // The true flag accepts the DFA options, which a false flag rejects.
    EXPECT_EQ(GetMatchOptionBits({option}, true), bit) << static_cast<int>(option);
    // moUseDefault and moNoCapturing have no bit and so cannot be recovered.
    if (option != MO::moUseDefault && option != MO::moNoCapturing) {
      EXPECT_EQ(MatchOptionsFromBits(bit, true), TMatchOptions{option}) << static_cast<int>(option);
    }
  }
  // With false, moNoCapturing is added.
  EXPECT_EQ(MatchOptionsFromBits(0, false), TMatchOptions{MO::moNoCapturing});
}

TEST(RegExOptions, CrWithLfIsCrLf) {
  EXPECT_EQ(GetCompileOptionBits({PO::poNewLineCr, PO::poNewLineLf}), GetCompileOptionBits({PO::poNewLineCrLf}));
  // Cr 0x100000 | Lf 0x200000 = 0x300000, the CrLf value, for match options too.
  EXPECT_EQ(GetMatchOptionBits({MO::moNewLineCr, MO::moNewLineLf}, false), 0x300000u);
}

// Runs ACall and expects an EvrlRegExError naming AMethod as both main and sub method, with
// message AMessage, then returns its kind; if nothing is raised it records a failure and returns
// reeNone. Only EvrlRegExError is caught here.
E RaisedKind(const std::function<void()>& ACall, TRegExMethod AMethod, std::u16string_view AMessage) {
  try {
    ACall();
  } catch (const EvrlRegExError& e) {
    EXPECT_EQ(e.ErrorMainMethod, AMethod);
    EXPECT_EQ(e.ErrorSubMethod, AMethod);
    EXPECT_EQ(e.Message(), AMessage);
    return e.ErrorType;
  }
  ADD_FAILURE() << "nothing raised";
  return E::reeNone;
}

TEST(RegExOptions, InvalidCombinationsRaise) {
  const auto compile = TRegExMethod::mnameGetCompileOptionBits;
  const auto match = TRegExMethod::mnameGetMatchOptionBits;
  EXPECT_EQ(RaisedKind([] { GetCompileOptionBits({PO::poBsrAnyCrLf, PO::poBsrUnicode}); }, compile,
                       u"\"Only one BSR Pattern Option is allowed\" reported by Method \"GetCompileOptionBits\"."),
            E::reePatternOptionsInvalidBSR);
  EXPECT_EQ(RaisedKind([] { GetCompileOptionBits({PO::poNewLineCr, PO::poNewLineAny}); }, compile,
                       u"\"Only one NewLine Pattern Option is allowed\" reported by Method \"GetCompileOptionBits\"."),
            E::reePatternOptionsInvalidNewLine);
  // Cr with Lf alone combines into CrLf, but adding CrLf as well counts as a conflict.
  EXPECT_EQ(RaisedKind([] { GetCompileOptionBits({PO::poNewLineCr, PO::poNewLineLf, PO::poNewLineCrLf}); }, compile,
                       u"\"Only one NewLine Pattern Option is allowed\" reported by Method \"GetCompileOptionBits\"."),
            E::reePatternOptionsInvalidNewLine);
  EXPECT_EQ(RaisedKind([] { GetMatchOptionBits({MO::moBsrAnyCrLf, MO::moBsrUnicode}, true); }, match,
                       u"\"Only one BSR Pattern Option is allowed\" reported by Method \"GetMatchOptionBits\"."),
            E::reeMatchOptionsInvalidBSR);
  // false marks a non-DFA caller, for which the DFA options raise.
  EXPECT_EQ(RaisedKind([] { GetMatchOptionBits({MO::moDfaRestart}, false); }, match,
                       u"\"moDfaRestart is not a valid option for a non-DFA matching class\" reported by Method "
                       u"\"GetMatchOptionBits\"."),
            E::reeMatchOptionInvalidDfaRestart);
  // The DFA error is reported although the newline choice also conflicts, since the DFA check runs
  // first.
  EXPECT_EQ(RaisedKind([] { GetMatchOptionBits({MO::moDfaShortest, MO::moNewLineCr, MO::moNewLineAny}, false); },
                       match,
                       u"\"moDfaShortest is not a valid option for a non-DFA matching class\" reported by Method "
                       u"\"GetMatchOptionBits\"."),
            E::reeMatchOptionInvalidDfaShortest);
  // BSR is checked before the DFA options, the DFA options before the newline.
  EXPECT_EQ(RaisedKind([] { GetMatchOptionBits({MO::moBsrAnyCrLf, MO::moBsrUnicode, MO::moDfaRestart}, false); },
                       match, u"\"Only one BSR Pattern Option is allowed\" reported by Method \"GetMatchOptionBits\"."),
            E::reeMatchOptionsInvalidBSR);
  // For match options the newline conflict message names a Match Option.
  EXPECT_EQ(RaisedKind([] { GetMatchOptionBits({MO::moNewLineAny, MO::moNewLineAnyCrLf}, true); }, match,
                       u"\"Only one NewLine Match Option is allowed\" reported by Method \"GetMatchOptionBits\"."),
            E::reeMatchOptionsInvalidNewLine);
}

// Every subset of the single-bit options, with each newline and BSR choice.
TEST(RegExOptions, ValidSetsRoundTrip) {
  // 15 options, each with a bit of its own.
  const PO singles[] = {PO::poAnchored,       PO::poAutoCallOut,   PO::poDollarEndOnly, PO::poDotMatchesAll,
                        PO::poDupNames,       PO::poExplicitCapture, PO::poExtra,       PO::poFirstLine,
                        PO::poIgnoreCase,     PO::poIgnorePatternWhiteSpace, PO::poJavaScriptCompat,
                        PO::poUCP,            PO::poMultiline,     PO::poUnGreedy,      PO::poNoUtf8Check};
  const TPatternOptions newlines[] = {{},
                                      {PO::poNewLineCr},
                                      {PO::poNewLineLf},
                                      {PO::poNewLineCrLf},
                                      {PO::poNewLineAny},
                                      {PO::poNewLineAnyCrLf}};
  const TPatternOptions bsrs[] = {{}, {PO::poBsrAnyCrLf}, {PO::poBsrUnicode}};
  // 2^15 = 32768 subsets, one per mask value.
  constexpr uint32_t kSubsets = 1u << std::size(singles);
  for (uint32_t mask = 0; mask < kSubsets; ++mask) {
    // mask % 6 and mask % 3 pick the newline and BSR choice; e.g. mask 7 gives poNewLineCr and
    // poBsrAnyCrLf, and its bits 0 to 2 add poAnchored, poAutoCallOut and poDollarEndOnly.
    TPatternOptions set = newlines[mask % 6] + bsrs[mask % 3];
    for (size_t i = 0; i < std::size(singles); ++i)
      if ((mask & (1u << i)) != 0) set.Include(singles[i]);
    ASSERT_EQ(PatternOptionsFromBits(GetCompileOptionBits(set), true), set) << mask;
    // poNoStudy adds no bit; the false flag puts it back.
    ASSERT_EQ(PatternOptionsFromBits(GetCompileOptionBits(set + TPatternOptions{PO::poNoStudy}), false),
              set + TPatternOptions{PO::poNoStudy})
        << mask;
  }
  // Cr with Lf comes back as the single poNewLineCrLf, so this set does not return as itself.
  const TPatternOptions crlf{PO::poNewLineCr, PO::poNewLineLf, PO::poIgnoreCase};
  EXPECT_EQ(PatternOptionsFromBits(GetCompileOptionBits(crlf), true),
            (TPatternOptions{PO::poNewLineCrLf, PO::poIgnoreCase}));

  // 11 options, so 2048 subsets; moDfaRestart and moDfaShortest can be included because the bits
  // are built with the true flag.
  const MO matchSingles[] = {MO::moAnchored,    MO::moDfaRestart,      MO::moDfaShortest,     MO::moNotBol,
                             MO::moNotEol,      MO::moNotEmpty,        MO::moNoUtf8Check,     MO::moNoStartOptimize,
                             MO::moNotEmptyAtStart, MO::moPartialHard, MO::moPartialSoft};
  const TMatchOptions matchNewlines[] = {{}, {MO::moNewLineCr}, {MO::moNewLineLf}, {MO::moNewLineCrLf},
                                         {MO::moNewLineAny}, {MO::moNewLineAnyCrLf}};
  const TMatchOptions matchBsrs[] = {{}, {MO::moBsrAnyCrLf}, {MO::moBsrUnicode}};
  for (uint32_t mask = 0; mask < (1u << std::size(matchSingles)); ++mask) {
    TMatchOptions set = matchNewlines[mask % 6] + matchBsrs[mask % 3];
    for (size_t i = 0; i < std::size(matchSingles); ++i)
      if ((mask & (1u << i)) != 0) set.Include(matchSingles[i]);
    ASSERT_EQ(MatchOptionsFromBits(GetMatchOptionBits(set, true), true), set) << mask;
    // The same bits read with false give the set plus moNoCapturing.
    ASSERT_EQ(MatchOptionsFromBits(GetMatchOptionBits(set, true), false), set + TMatchOptions{MO::moNoCapturing});
  }
}

TEST(RegExOptions, DefaultMarkersAreRecognisedAndIgnoredInMappings) {
  // Only the marker on its own counts as default.
  EXPECT_TRUE(IsDefaultPatternOptions({PO::poUseDefault}));
  EXPECT_FALSE(IsDefaultPatternOptions({PO::poUseDefault, PO::poIgnoreCase}));
  // Alongside a real option, the marker adds no bit.
  EXPECT_EQ(GetCompileOptionBits({PO::poUseDefault, PO::poIgnoreCase}), 0x1u);
  EXPECT_TRUE(IsDefaultMatchOptions({MO::moUseDefault}));
  EXPECT_EQ(GetMatchOptionBits({MO::moUseDefault, MO::moNotBol}, false), 0x80u);
  // In these cases AutoStudy and Capturing are false only when their "no" marker is present.
  EXPECT_FALSE(PatternOptionsAutoStudy({PO::poNoStudy}));
  EXPECT_TRUE(PatternOptionsAutoStudy({}));
  EXPECT_FALSE(MatchOptionsCapturing({MO::moNoCapturing}));
}

}  // namespace
}  // namespace vrd
