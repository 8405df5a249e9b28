// A negative Count is refused up front, in the same words by every front end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RegExErrorCatch.h"
#include "veredav/regex/RegExMulti.h"
#include "veredav/regex/RegExSingle.h"

namespace vrd {
namespace {

using E = TRegExError;
using M = TRegExMethod;

// Option sets that ask for the component defaults, shared by every call below.
const TMatchOptions kDefault{TMatchOption::moUseDefault};
const TPatternOptions kDefaultPattern{TPatternOption::poUseDefault};

TEST(Count, NegativeCountIsRefusedByEveryFrontEnd) {
  // multi holds one UTF-16 pattern and one UTF-8 pattern, and AddPattern writes their ids into
  // wide and narrow, which the multi calls below use.
  TvrlRegExSingle single(nullptr);
  TvrlRegExMulti multi(nullptr);
  int32_t wide = -1, narrow = -1;
  TPatternStatus status;
  ASSERT_TRUE(multi.AddPattern(u"b", wide, status, kDefaultPattern));
  ASSERT_TRUE(multi.AddPattern8("b", narrow, status, kDefaultPattern));
  const String target = u"abcd";
  const Utf8String target8 = "abcd";
  // Evaluators for the ReplaceEval calls; each one replaces every match with "x".
  const TMatchEvaluator eval = [](const char16_t*, const TGroupStartEndArray&, int32_t) { return String(u"x"); };
  const TMatchEvaluatorR eval8 = [](const char*, const TGroupStartEndArray&, int32_t) { return std::string("x"); };
  TMatchResult result;
  TMatchCollection matches;

  // Each case names the method that the error must report and gives a call taking the count under
  // test; the multi component's Replace and Split report the same method names as the single
  // component's.
  struct Case {
    M Method;
    std::function<void(int32_t)> Call;
  };
  const std::vector<Case> cases = {
      {M::mnameIsMatch, [&](int32_t C) { single.IsMatch(u"b", target, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameIsMatch8, [&](int32_t C) { single.IsMatch8("b", target8, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameMatch, [&](int32_t C) { single.Match(result, u"b", target, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameMatch8, [&](int32_t C) { single.Match8(result, "b", target8, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameMatches, [&](int32_t C) { single.Matches(matches, u"b", target, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameMatches8,
       [&](int32_t C) { single.Matches8(matches, "b", target8, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameReplace,
       [&](int32_t C) { single.Replace(u"b", target, u"x", -1, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameReplace8, [&](int32_t C) { single.Replace8("b", target8, "x", -1, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameReplaceEval,
       [&](int32_t C) { single.ReplaceEval(u"b", target, eval, -1, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameReplaceEval8,
       [&](int32_t C) { single.ReplaceEval8("b", target8, eval8, -1, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameSplit, [&](int32_t C) { single.Split(u"b", target, -1, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameSplit8, [&](int32_t C) { single.Split8("b", target8, -1, 2, C, kDefault, kDefaultPattern); }},
      {M::mnameIsMatchBuf, [&](int32_t C) { multi.IsMatchBuf(narrow, target8.data(), 4, 1, C, kDefault); }},
      {M::mnameMatchesBuf, [&](int32_t C) { multi.MatchesBuf(narrow, matches, target8.data(), 4, 1, C, kDefault); }},
      {M::mnameReplaceBuf8,
       [&](int32_t C) { multi.ReplaceBuf8(narrow, target8.data(), 4, "x", -1, 1, C, kDefault); }},
      {M::mnameReplace, [&](int32_t C) { multi.Replace(wide, target, u"x", -1, 2, C, kDefault); }},
      {M::mnameSplit, [&](int32_t C) { multi.Split(wide, target, -1, 2, C, kDefault); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(String(RegExMethodName(c.Method))));
    // The third value is the lowest int32_t, written as -2147483647 - 1 because the literal
    // 2147483648 does not fit in a 32-bit int.
    for (const int32_t count : {-1, -2, -2147483647 - 1}) {
      const EvrlRegExError e = CatchRegExError([&] { c.Call(count); });
      EXPECT_EQ(e.ErrorType, E::reeCountTooHigh);
      EXPECT_EQ(e.ErrorMainMethod, c.Method);
      // The message must quote the count exactly as passed, for example "Count = -2.".
      EXPECT_NE(e.Message().find(u"Count = " + Utf8ToUtf16(std::to_string(count)) + u"."), String::npos)
          << Utf16ToUtf8(e.Message());
    }
    // The same call with a count of 1 must not raise, which shows that its other arguments are
    // accepted and the count alone causes the refusal.
    EXPECT_NO_THROW(c.Call(1));
  }
}

}  // namespace
}  // namespace vrd
