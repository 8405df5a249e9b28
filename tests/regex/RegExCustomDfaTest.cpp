#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "RegExErrorCatch.h"
#include "veredav/regex/RegExCustomDfa.h"

namespace vrd {
namespace {

using E = TRegExError;
using MO = TMatchOption;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

const TMatchOptions kDefault{MO::moUseDefault};
const TPatternOptions kDefaultPattern{TPatternOption::poUseDefault};

Pairs PairsOf(const TMatchResult& AResult) {
  Pairs pairs;
  for (int32_t i = 0; i < AResult.GetGroupCount(); ++i)
    pairs.emplace_back(AResult.GroupStartOffset(i), AResult.GroupStartOffset(i) + AResult.GroupLength(i));
  return pairs;
}

class Dfa : public ::testing::Test {
 protected:
  void Activate(const String& APattern) {
    ASSERT_TRUE(FRegEx.ActivatePattern(APattern, FStatus, kDefaultPattern)) << Utf16ToUtf8(FStatus.ErrorMessage);
  }

  TvrlRegExCustomDfa FRegEx{nullptr};
  TPatternStatus FStatus;
  TMatchResult FResult;
};

TEST_F(Dfa, EveryMatchLengthAtOneStart) {
  Activate(u"a+");
  ASSERT_TRUE(FRegEx.Match(FResult, u"aaa", 1, 0, kDefault));
  EXPECT_EQ(PairsOf(FResult), (Pairs{{0, 3}, {0, 2}, {0, 1}}));
  ASSERT_TRUE(FRegEx.Match(FResult, u"aaa", 1, 0, {MO::moDfaShortest}));
  EXPECT_EQ(PairsOf(FResult), (Pairs{{0, 1}}));
  // More matches than the vector holds: the pairs that fit.
  FRegEx.SetOutputVectorSize(4);
  ASSERT_TRUE(FRegEx.Match(FResult, u"x\u00E9aaa", 1, 0, kDefault));
  EXPECT_EQ(PairsOf(FResult), (Pairs{{2, 5}, {2, 4}}));
  // The same in UTF-8, and through the one-shot form.
  ASSERT_TRUE(FRegEx.Match8(FResult, "a+", "x\xC3\xA9" "aa", 1, 0, kDefault, kDefaultPattern));
  EXPECT_EQ(PairsOf(FResult), (Pairs{{3, 5}, {3, 4}}));

  // The DFA options belong to this class only.
  TvrlRegExSingle single(nullptr);
  ASSERT_TRUE(single.ActivatePattern(u"a+", FStatus, kDefaultPattern));
  EXPECT_EQ(CatchRegExError([&] { single.Match(FResult, u"aaa", 1, 0, {MO::moDfaShortest}); }).ErrorType,
            E::reeMatchOptionInvalidDfaShortest);
  ASSERT_TRUE(single.Match(FResult, u"aaa", 1, 0, kDefault));
  EXPECT_EQ(PairsOf(FResult), (Pairs{{0, 3}}));
}

TEST_F(Dfa, MatchesReplaceAndSplitUseTheLongestMatch) {
  Activate(u"(a|b)+");
  TMatchCollection matches;
  ASSERT_TRUE(FRegEx.Matches(matches, u"ab-ba", 1, 0, kDefault));
  ASSERT_EQ(matches.GetMatchCount(), 2);
  EXPECT_EQ(matches.GetItem(1).GetValue(), u"ba");
  EXPECT_EQ(FRegEx.Replace(u"ab-ba", u"<$0>", -1, 1, 0, kDefault), u"<ab>-<ba>");
  // No groups between the pieces.
  EXPECT_EQ(FRegEx.Split(u"ab-ba+", -1, 1, 0, kDefault), (TUnicodeStringDynArray{u"", u"-", u"+"}));
}

// A partial match saves the matcher's state in the workspace; the next part of the target
// continues from it.
TEST_F(Dfa, RestartAfterAPartialMatch) {
  Activate(u"abc\\d");
  const EvrlRegExError e = CatchRegExError([&] { FRegEx.Match(FResult, u"xab", 1, 0, {MO::moPartialSoft}); });
  EXPECT_EQ(e.ErrorType, E::reeMatchPartialOnly);
  ASSERT_TRUE(FRegEx.Match(FResult, u"c7", 1, 0, {MO::moPartialSoft, MO::moDfaRestart}));
  EXPECT_EQ(PairsOf(FResult), (Pairs{{0, 2}}));
  // Without a saved state there is nothing to restart from.
  FRegEx.Clear();
  Activate(u"abc\\d");
  EXPECT_EQ(CatchRegExError([&] { FRegEx.Match(FResult, u"c7", 1, 0, {MO::moDfaRestart}); }).ErrorType,
            E::reeUnknownError);
}

TEST_F(Dfa, LimitsOfTheComponentDoNotApply) {
  FRegEx.SetDefaultMatchLimit(1);
  FRegEx.SetDefaultMatchLimitRecursion(1);
  Activate(u"(x|y)+z");
  EXPECT_EQ(FRegEx.GetPatternMatchLimit(), 1u);
  EXPECT_TRUE(FRegEx.IsMatch(u"xyxyz", 1, 0, kDefault));
  EXPECT_FALSE(FRegEx.IsMatch(u"xyxy", 1, 0, kDefault));
}

TEST_F(Dfa, Sizes) {
  EXPECT_EQ(FRegEx.GetOutputVectorSize(), 64);
  EXPECT_EQ(FRegEx.GetWorkSpaceSize(), 64);
  FRegEx.SetWorkSpaceSize(10);
  EXPECT_EQ(FRegEx.GetWorkSpaceSize(), 32);
  // A workspace too small for the matcher's states.
  Activate(u"(a|b|c|d|e|f|g|h)*z");
  EXPECT_EQ(CatchRegExError([&] { FRegEx.IsMatch(u"abcdefghz", 1, 0, kDefault); }).ErrorType,
            E::reeDFAMatchOutOfSpace);
  FRegEx.SetWorkSpaceSize(1000);
  EXPECT_TRUE(FRegEx.IsMatch(u"abcdefghz", 1, 0, kDefault));
  // Every prepared result takes the output vector size, capturing or not.
  FRegEx.SetOutputVectorSize(10);
  ASSERT_TRUE(FRegEx.Match(FResult, u"az", 1, 0, {MO::moNoCapturing}));
  EXPECT_EQ(FResult.GetOVectorSize(), 10);
  // No room for a pair: a match with no groups, and the loops still end.
  FRegEx.SetOutputVectorSize(0);
  EXPECT_TRUE(FRegEx.IsMatch(u"az", 1, 0, kDefault));
  TMatchCollection matches;
  EXPECT_TRUE(FRegEx.Matches(matches, u"az", 1, 0, kDefault));
  EXPECT_EQ(matches.GetItem(0).GetGroupCount(), 0);
  // A negative size is the engine's error in every operation, before any room is taken for it.
  FRegEx.SetOutputVectorSize(-4);
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"IsMatch", [&] { FRegEx.IsMatch(u"az", 1, 0, kDefault); }},
      {"Match", [&] { FRegEx.Match(FResult, u"az", 1, 0, kDefault); }},
      {"Matches", [&] { FRegEx.Matches(matches, u"az", 1, 0, kDefault); }},
      {"Replace", [&] { FRegEx.Replace(u"az", u"-", -1, 1, 0, kDefault); }},
      {"Split", [&] { FRegEx.Split(u"az", -1, 1, 0, kDefault); }},
  };
  for (const auto& [name, operation] : operations)
    EXPECT_EQ(CatchRegExError(operation).ErrorType, E::reeMatchBadCount) << name;

  FRegEx.Clear();
  EXPECT_EQ(FRegEx.GetOutputVectorSize(), 64);
  EXPECT_EQ(FRegEx.GetWorkSpaceSize(), 64);
  EXPECT_EQ(CatchRegExError([&] { FRegEx.GetPattern(); }).ErrorType, E::reePatternNoneActive);
}

}  // namespace
}  // namespace vrd
