/*
 * Tests the replace, split and build-string functions of the multi-pattern component through a
 * fixture that compiles patterns and calls Replace with a 1-based start and default match options.
 * The replacement text is tokenised into group references, escapes, named groups and custom tokens
 * before any search, so a bad token fails even on a target with no match. Custom tokens are
 * resolved by an event of the target's own flavour. Engine errors, evaluator exceptions and
 * patterns changed mid-replace raise instead of returning a partly replaced text. Limits, ranges
 * and empty matches shape the output as shown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RegExErrorCatch.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/regex/RegExMulti.h"

namespace vrd {
namespace {

using namespace std::string_literals;
using E = TRegExError;
using M = TRegExMethod;

// moUseDefault defers to the component's default match options.
const TMatchOptions kDefault{TMatchOption::moUseDefault};
const TMatchOptions kNoCapturing{TMatchOption::moNoCapturing};
const TPatternOptions kDefaultPattern{TPatternOption::poUseDefault};

class Replacing : public ::testing::Test {
 protected:
  // The expectation prints the compile error text, so a pattern that fails to compile shows why.
  int32_t Add(const String& APattern, TPatternOptions AOptions = {}) {
    int32_t id = -2;
    TPatternStatus status;
    EXPECT_TRUE(FRegEx.AddPattern(APattern, id, status, AOptions)) << Utf16ToUtf8(status.ErrorMessage);
    return id;
  }
  int32_t Add8(const Utf8String& APattern) {
    int32_t id = -2;
    TPatternStatus status;
    EXPECT_TRUE(FRegEx.AddPattern8(APattern, id, status, kDefaultPattern)) << Utf16ToUtf8(status.ErrorMessage);
    return id;
  }
  String Replace(const String& APattern, const String& ATarget, const String& AReplacement, int32_t ALimit = -1,
                 int32_t AStartAt = 1, TMatchOptions AOptions = kDefault) {
    // Each call compiles the pattern into a new slot; the count argument 0 means the whole rest of
    // the target.
    return FRegEx.Replace(Add(APattern), ATarget, AReplacement, ALimit, AStartAt, 0, AOptions);
  }

  TvrlRegExMulti FRegEx{nullptr};
};

TEST_F(Replacing, TokensOfTheReplacementText) {
  // Tokens are listed comma-separated, so ${Beta} is index 0 and ${alpha} index 1, and the event
  // writes that index into the output.
  FRegEx.SetCustomTokens(u"Beta, alpha");
  FRegEx.SetOnReplaceCustomToken([](TvrlRegExBase&, int32_t AIndex, String& AValue) {
    AValue = u"<" + U(std::to_string(AIndex)) + u">";
  });
  struct Case {
    String Pattern, Target, Replacement, Expected;
  };
  // \$ gives a dollar, and a $ followed by nothing or by a letter stays literal. $$1 gives a
  // dollar and then group 1, and $01 reads as group 1. \x takes at most two hex digits, and an
  // empty \x gives NUL, kept by the s suffix. An unknown escape drops its backslash, while a
  // trailing backslash stays. An unmatched group gives nothing, and token names match ignoring
  // case.
  const std::vector<Case> cases = {
      {u"(\\w+)=(\\w+)", u"a=b", u"$2 at $1", u"b at a"},
      {u"(\\w+)=(\\w+)", u"a=b", u"\\$1", u"$1"},
      {u"(\\w+)=(\\w+)", u"a=b", u"x$", u"x$"},
      {u"(\\w+)=(\\w+)", u"a=b", u"$a$", u"$a$"},
      {u"(\\w+)=(\\w+)", u"a=b", u"$$1", u"$a"},
      {u"(\\w+)=(\\w+)", u"a=b", u"[$0]", u"[a=b]"},
      {u"(\\w+)=(\\w+)", u"a=b", u"$01", u"a"},
      {u"=", u"a=b", u"\\x41\\x4", u"aA\u0004b"},
      {u"=", u"a=b", u"\\x4G\\xZ", u"a\u0004G\u0000Zb"s},
      {u"=", u"a=b", u"\\q\\\\\\", u"aq\\\\b"},
      {u"=", u"a=b", u"\\a\\b\\e\\f\\n\\r\\t\\v", u"a\a\b\x1B\f\n\r\t\vb"},
      {u"=", u"a=b", u"\u00E9\U0001F600", u"a\u00E9\U0001F600b"},
      {u"(?<key>\\w+)=(?<value>\\w+)", u"a=b", u"$<value>=$<key>", u"b=a"},
      {u"(a)|(b)", u"b", u"[$1|$2]", u"[|b]"},
      {u"=", u"a=b", u"${BETA}${alpha}${Beta}", u"a<0><1><0>b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Replacement));
    EXPECT_EQ(Replace(c.Pattern, c.Target, c.Replacement), c.Expected);
  }
}

TEST_F(Replacing, ReplacementsThatDoNotTokenise) {
  FRegEx.SetCustomTokens(u"Beta");
  struct Case {
    String Pattern, Replacement, Detail;
    int32_t Position;
  };
  // The offset is 1-based. For "x$10y" it is 5: $10 covers positions 2 to 4, and digits are read
  // greedily, so the single group makes 10 invalid. A number too big for int32 is still reported
  // as an invalid group.
  const std::vector<Case> cases = {
      {u"(\\w+)=(\\w+)", u"$3", u"Invalid Capture Group \"$3\"", 3},
      {u"(\\w)", u"x$10y", u"Invalid Capture Group \"$10\"", 5},
      {u"(\\w)", u"$99999999999999999999", u"Invalid Capture Group \"$99999999999999999999\"", 22},
      {u"(?<k>\\w)", u"$<z>", u"Invalid Named Capture Group \"$<z>\"", 4},
      {u"(?<k>\\w)", u"a$<k", u"Invalid Named Capture Group \"$<k\"", 5},
      {u"(\\w)", u"\u00E9${gamma}", u"Invalid Custom Token \"${gamma}\"", 9},
      {u"(\\w)", u"${Beta", u"Invalid Custom Token \"${Beta\"", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Replacement));
    const int32_t id = Add(c.Pattern);
    // The target does not match: the text is tokenised before any search.
    const EvrlRegExError e = CatchRegExError([&] { FRegEx.Replace(id, u"!", c.Replacement, -1, 1, 0, kDefault); });
    EXPECT_EQ(e.ErrorType, E::reeReplacementError);
    EXPECT_EQ(e.ErrorOffset, c.Position);
    EXPECT_EQ(e.Message(), u"\"Error in Replacement string \"" + c.Replacement + u"\" at offset (" +
                               U(std::to_string(c.Position)) + u"): " + c.Detail +
                               u"\" reported by Method \"Replace\" on Class \"TvrlRegExMulti\" when calling "
                               u"\"MatchAndReplace\".");
  }
}

TEST_F(Replacing, EvaluationErrorsRaiseInThePlainForm) {
  FRegEx.SetCustomTokens(u"Beta, alpha");
  const int32_t id = Add(u"(\\w)");

  // A known token without its event.
  EvrlRegExError e = CatchRegExError([&] { FRegEx.Replace(id, u"x", u"${beta}", -1, 1, 0, kDefault); });
  // The message names the token as it was registered, ${Beta}, not as it was written.
  EXPECT_EQ(e.ErrorType, E::reeReplaceTokenEventNotDefined);
  EXPECT_EQ(e.Message(), u"\"The OnReplaceCustomToken event must be assigned to evaluate the token ${Beta}\" "
                         u"reported by Method \"AppendReplacement\".");
  // The byte flavour asks the event of its own flavour.
  FRegEx.SetOnReplaceCustomToken([](TvrlRegExBase&, int32_t, String& AValue) { AValue = u"16"; });
  EXPECT_EQ(FRegEx.Replace(id, u"x", u"${beta}", -1, 1, 0, kDefault), u"16");
  const int32_t id8 = Add8("(\\w)");
  // Replace8 asks only the UTF-8 event, so the UTF-16 event set above does not serve, and the
  // error reports AppendReplacementR.
  e = CatchRegExError([&] { FRegEx.Replace8(id8, "x", "${alpha}", -1, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeReplaceTokenEventNotDefined);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameAppendReplacementR);
  FRegEx.SetOnReplaceCustomToken8([](TvrlRegExBase&, int32_t AIndex, Utf8String& AValue) {
    AValue = "\xC3\xA9" + std::to_string(AIndex);
  });
  EXPECT_EQ(FRegEx.Replace8(id8, "x", "${alpha}", -1, 1, 0, kDefault), "\xC3\xA9" "1");

  // A group the match does not hold: capturing is off.
  e = CatchRegExError([&] { FRegEx.Replace(id, u"x", u"$1", -1, 1, 0, kNoCapturing); });
  // With capturing off, the match holds only group 0, so $1 fails at evaluation rather than at
  // tokenising.
  EXPECT_EQ(e.ErrorType, E::reeGroupNumInvalid);
  EXPECT_EQ(e.Message(), u"\"GroupNum out of bounds (1)\" reported by Method \"AppendReplacement\".");

  // An evaluator that raises; the text is not half replaced.
  int calls = 0;
  // The evaluator raises on its second call, after one match was already replaced, and the whole
  // call raises instead of returning "-bc".
  const TMatchEvaluator failing = [&](const char16_t*, const TGroupStartEndArray&, int32_t) -> String {
    if (++calls == 2) throw EConvertError(String(u"no 100%"));
    return u"-";
  };
  e = CatchRegExError([&] { FRegEx.ReplaceEval(id, u"abc", failing, -1, 1, 0, kDefault); });
  // An EConvertError from the evaluator is wrapped in a regex error that quotes its text.
  EXPECT_EQ(e.ErrorType, E::reeMatchEvaluatorError);
  EXPECT_EQ(e.Message(), u"\"MatchEvaluator function caused on error (no 100%)\" reported by Method "
                         u"\"AppendReplacementEval\".");
  // Other exceptions pass unchanged.
  const TMatchEvaluatorR bad = [](const char*, const TGroupStartEndArray&, int32_t) -> std::string {
    throw std::out_of_range("x");
  };
  EXPECT_THROW(FRegEx.ReplaceEval8(id8, "abc", bad, -1, 1, 0, kDefault), std::out_of_range);
}

// The first match is found; the second runs into the match limit, or the target is no UTF-8.
TEST_F(Replacing, EngineErrorsRaiseInsteadOfAPartialResult) {
  FRegEx.SetDefaultMatchLimit(1000);
  const int32_t id = Add(u"(a+)+b");
  // "ab" at the start matches at once; the run of 30 a's followed by "-b" makes the nested
  // quantifier backtrack past the limit of 1000.
  const String target = u"ab " + String(30, u'a') + u"-b";
  EvrlRegExError e = CatchRegExError([&] { FRegEx.Replace(id, target, u"X", -1, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeMatchLimitExceeded);
  EXPECT_EQ(e.Message(), u"\"The recursion and backtracking limit (MatchLimit) was reached\" reported by Method "
                         u"\"Replace\" on Class \"TvrlRegExMulti\" when calling \"MatchAndReplace\".");
  const TMatchEvaluator dash = [](const char16_t*, const TGroupStartEndArray&, int32_t) { return String(u"-"); };
  EXPECT_EQ(CatchRegExError([&] { FRegEx.ReplaceEval(id, target, dash, -1, 1, 0, kDefault); }).ErrorType,
            E::reeMatchLimitExceeded);
  e = CatchRegExError([&] { FRegEx.Split(id, target, -1, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeMatchLimitExceeded);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameSplit);
  EXPECT_EQ(e.ErrorSubMethod, M::mnameSplitToArray);
  // Within the limit, and with Limit 1, nothing fails.
  EXPECT_EQ(FRegEx.Replace(id, target, u"X", 1, 1, 0, kDefault), u"X" + target.substr(2));

  const int32_t id8 = Add8(",");
  e = CatchRegExError([&] { FRegEx.Replace8(id8, "a,b\xFF", ";", -1, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeMatchTargetBadUTF8);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameReplace8);
  e = CatchRegExError([&] { FRegEx.Split8(id8, "a,b\xFF", -1, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeMatchTargetBadUTF8);
  EXPECT_EQ(e.ErrorSubMethod, M::mnameSplitToArray8);
}

// An evaluator without a function counts as none: the (empty) replacement text serves.
TEST_F(Replacing, AnUnassignedEvaluatorIsNone) {
  const int32_t id = Add(u"\\d");
  // An empty std::function evaluator falls back to the replacement text, which is empty here, so
  // each digit is removed.
  EXPECT_EQ(FRegEx.ReplaceEval(id, u"a1b22", TMatchEvaluator(), -1, 1, 0, kDefault), u"ab");
  const int32_t id8 = Add8("\\d");
  EXPECT_EQ(FRegEx.ReplaceEval8(id8, "a1b22", TMatchEvaluatorR(), -1, 1, 0, kDefault), "ab");
  const std::string buffer = "1x";
  // The buffer flavours take a 0-based start, and the length of 2 covers "1x".
  EXPECT_EQ(FRegEx.ReplaceBufEval8(id8, buffer.data(), 2, TMatchEvaluatorR(), -1, 0, 0, kDefault), "x");
}

// An evaluator or a custom-token event that removes, replaces or clears the component's
// patterns ends the replace: the loop does not search on with a freed or another pattern.
TEST_F(Replacing, APatternChangedByTheEvaluatorEndsTheReplace) {
  struct TCase {
    const char* Name;
    std::function<void(int32_t)> Change;
    E Error;
  };
  // A removed slot has no code, a slot reused by Add carries a new tag, and after ClearPatterns
  // the ID is past the end.
  const TCase cases[] = {
      {"removed", [&](int32_t AID) { FRegEx.RemovePattern(AID); }, E::reePatternCodeIsNil},
      {"replaced in its slot",
       [&](int32_t AID) {
         FRegEx.RemovePattern(AID);
         EXPECT_EQ(Add(u"(b)(c)(d)"), AID);
       },
       E::reePatternChanged},
      {"cleared", [&](int32_t) { FRegEx.ClearPatterns(); }, E::reePatternIDInvalid},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case runs once through a replacement text with a custom token and once through an
    // evaluator.
    for (const bool token : {false, true}) {
      FRegEx.ClearPatterns();
      // x takes ID 0, so the pattern in use is ID 1, which a clear makes invalid.
      Add(u"x");  // the pattern in use is not the first one
      const int32_t id = Add(u"(a)");
      int calls = 0;
      const auto change = [&] {
        if (calls++ == 0) c.Change(id);
      };
      FRegEx.SetCustomTokens(u"t");
      FRegEx.SetOnReplaceCustomToken([&](TvrlRegExBase&, int32_t, String& AValue) {
        change();
        AValue = u"T";
      });
      const TMatchEvaluator evaluator = [&](const char16_t*, const TGroupStartEndArray&, int32_t) {
        change();
        return String(u"T");
      };
      const EvrlRegExError e = CatchRegExError([&] {
        if (token)
          FRegEx.Replace(id, u"aaaa", u"${t}$1", -1, 1, 0, kDefault);
        else
          FRegEx.ReplaceEval(id, u"aaaa", evaluator, -1, 1, 0, kDefault);
      });
      EXPECT_EQ(e.ErrorType, c.Error);
      EXPECT_EQ(e.ErrorMainMethod, token ? M::mnameReplace : M::mnameReplaceEval);
      // A single call shows the loop stopped after the first match instead of going on over the
      // other a's.
      EXPECT_EQ(calls, 1);
    }
  }
}

TEST_F(Replacing, EvaluatorsSeeTheTargetAndTheGroups) {
  const int32_t id = Add(u"(\\w)(\\d)?");
  // The evaluator gets the target, the group offsets and the group count including group 0; an
  // unset group has a negative start.
  const TMatchEvaluator swap = [](const char16_t* ATarget, const TGroupStartEndArray& AGroups, int32_t ACount) {
    String s = u"[" + U(std::to_string(ACount)) + u":";
    for (int32_t g = 1; g < ACount; ++g)
      if (AGroups[g].OffsetToStart >= 0)
        s.append(ATarget + AGroups[g].OffsetToStart, ATarget + AGroups[g].OffsetAfterEnd);
    return s + u"]";
  };
  // Offsets count UTF-16 units from the start of the target, so the surrogate pair before "a1" is
  // copied unchanged. For b the optional digit group is unset, yet the count is still 3.
  EXPECT_EQ(FRegEx.ReplaceEval(id, u"\U0001F600a1 b", swap, -1, 1, 0, kDefault), u"\U0001F600[3:a1] [3:b]");
  const int32_t id8 = Add8("\\w+");
  const TMatchEvaluatorR upper = [](const char* ATarget, const TGroupStartEndArray& AGroups, int32_t) {
    return UpperCase8(std::string_view(ATarget + AGroups[0].OffsetToStart,
                                       AGroups[0].OffsetAfterEnd - AGroups[0].OffsetToStart));
  };
  // Limit 1 replaces only the first word.
  EXPECT_EQ(FRegEx.ReplaceEval8(id8, "ab \xC3\xA9 cd", upper, 1, 1, 0, kDefault), "AB \xC3\xA9 cd");
}

TEST_F(Replacing, LimitAndRange) {
  struct Case {
    int32_t Limit, StartAt, Count;
    String Expected;
  };
  // -1 replaces every match and 0 none, and a limit above the match count replaces all. StartAt 3
  // begins at b, and StartAt 2 with Count 3 covers ",b," only.
  const std::vector<Case> cases = {
      {-1, 1, 0, u"<a>,<b>,<c>"},
      {0, 1, 0, u"a,b,c"},
      {1, 1, 0, u"<a>,b,c"},
      {2, 1, 0, u"<a>,<b>,c"},
      {7, 1, 0, u"<a>,<b>,<c>"},
      {-1, 3, 0, u"<b>,<c>"},  // the text before StartAt is not part of the output
      {0, 3, 0, u"b,c"},
      {-1, 2, 3, u",<b>,"},  // nor the text after the range
  };
  const int32_t id = Add(u"\\w");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Limit * 100 + c.StartAt);
    EXPECT_EQ(FRegEx.Replace(id, u"a,b,c", u"<$0>", c.Limit, c.StartAt, c.Count, kDefault), c.Expected);
  }
  // Lookbehind sees the text before the range.
  EXPECT_EQ(FRegEx.Replace(Add(u"(?<=a),"), u"a,b,c", u";", -1, 2, 0, kDefault), u";b,c");
}

TEST_F(Replacing, EmptyMatchesAdvanceByWholeCharacters) {
  struct Case {
    String Pattern, Target, Expected;
  };
  // After an empty match the search moves on by one whole character, so the surrogate pair stays
  // intact. An empty match right after the match of x still counts, which gives two dashes between
  // a and b.
  const std::vector<Case> cases = {
      {u"x*", u"a\U0001F600b", u"-a-\U0001F600-b-"},
      {u"x*", u"axb", u"-a--b-"},
      {u"x*", u"", u"-"},
      {u"\\s*$", u"ab  ", u"ab--"},
      {u"\\b", u"ab cd", u"-ab- -cd-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Pattern + u" on " + c.Target));
    EXPECT_EQ(Replace(c.Pattern, c.Target, u"-"), c.Expected);
  }
  const int32_t id8 = Add8("");
  // The empty UTF-8 pattern steps over a 2-byte and a 3-byte sequence as single characters.
  EXPECT_EQ(FRegEx.Replace8(id8, "\xC3\xA9\xE2\x82\xAC", "|", -1, 1, 0, kDefault), "|\xC3\xA9|\xE2\x82\xAC|");
}

TEST_F(Replacing, AMatchTooBigForTheVectorIsReplaced) {
  // Without capturing the engine's vector holds the whole match only, and the engine reports 0.
  EXPECT_EQ(Replace(u"(a)(b)", u"xabx", u"-", -1, 1, kNoCapturing), u"x-x");
}

TEST_F(Replacing, EightBitAndBufferFlavours) {
  int32_t id8 = -1, idA = -1;
  TPatternStatus status;
  ASSERT_TRUE(FRegEx.AddPattern8("(\\S+)=(\\S+)", id8, status, kDefaultPattern));
  // The output is group 2, then the byte from \x21, then group 1.
  EXPECT_EQ(FRegEx.Replace8(id8, "\xC3\xA9=\xE2\x82\xAC!", "$2\\x21$1", -1, 1, 0, kDefault),
            "\xE2\x82\xAC!!\xC3\xA9");
  // Windows-1251: \xFF is the letter ya, \xDF its capital.
  ASSERT_TRUE(FRegEx.AddPatternA("\xFF+", idA, status, kDefaultPattern, TRegExEncoding::rceWindows1251_Cyrillic));
  EXPECT_EQ(FRegEx.ReplaceA(idA, "a\xDF\xFF" "b", "<$0>", -1, 1, 0, kDefault), "a<\xDF\xFF>b");
  // ReplaceBufA starts at 0 and its length of 2 covers both bytes.
  EXPECT_EQ(FRegEx.ReplaceBufA(idA, "\xFFz", 2, "-", -1, 0, 0, kDefault), "-z");

  const String wide = u"k=\u00E9 k=v";
  const int32_t id = Add(u"(\\w)=(\\S)");
  // ReplaceBuf takes the UTF-16 buffer's length in bytes, twice its size in units.
  EXPECT_EQ(FRegEx.ReplaceBuf(id, wide.data(), static_cast<int32_t>(wide.size() * 2), u"$2=$1", -1, 0, 0, kDefault),
            u"\u00E9=k v=k");
  // Start 2 is 0-based and points at a, so "x " is dropped; Limit 1 replaces only a=b and copies "
  // c=d" after it.
  EXPECT_EQ(FRegEx.ReplaceBuf8(id8, "x a=b c=d", 9, "$2", 1, 2, 0, kDefault), "b c=d");

  // The ANSI flavour refuses a UTF-8 pattern.
  const EvrlRegExError e = CatchRegExError([&] { FRegEx.ReplaceA(id8, "x", "y", -1, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeAnsiEncodingRequired);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameReplaceA);
}

TEST_F(Replacing, CustomTokensKeepTheirPositions) {
  // Names are trimmed and split at commas and line breaks, and the trailing comma adds no name, so
  // GAMMA gets index 2; the getter returns the text as it was set.
  FRegEx.SetCustomTokens(u" Beta ,alpha\r\nGamma,");
  EXPECT_EQ(FRegEx.GetCustomTokens(), u" Beta ,alpha\r\nGamma,");
  std::vector<int32_t> seen;
  FRegEx.SetOnReplaceCustomToken([&](TvrlRegExBase& ASender, int32_t AIndex, String& AValue) {
    EXPECT_EQ(&ASender, &FRegEx);
    // The event receives an empty value to fill.
    EXPECT_TRUE(AValue.empty());
    seen.push_back(AIndex);
    AValue = u"v";
  });
  EXPECT_EQ(Replace(u"x", u"x", u"${GAMMA}${beta}${ALPHA}"), u"vvv");
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 0, 1}));
  // The 8-bit texts fill the same list.
  FRegEx.SetCustomTokens8("\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(FRegEx.GetCustomTokens8(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Replace(u"x", u"x", u"${\u00E9t\u00E9}"), u"v");
  EXPECT_EQ(CatchRegExError([&] { Replace(u"x", u"x", u"${beta}"); }).ErrorType, E::reeReplacementError);
}

TEST_F(Replacing, BuildStringFromAMatch) {
  const int32_t id = Add(u"(\\w+)@(\\S+)");
  TMatchResult result;
  ASSERT_TRUE(FRegEx.Match(id, result, u"mail: ann@host\u00E9", 1, 0, kDefault));
  // BuildString applies the replacement syntax to a stored match without searching again.
  EXPECT_EQ(FRegEx.BuildString(result, u"$2\\t$1"), u"host\u00E9\tann");
  // The byte flavours give the groups of a UTF-16 target as UTF-8.
  EXPECT_EQ(FRegEx.BuildString8(result, "$2 \xC3\xBC"), "host\xC3\xA9 \xC3\xBC");
  const EvrlRegExError e = CatchRegExError([&] { FRegEx.BuildString(result, u"$<x>"); });
  EXPECT_EQ(e.ErrorType, E::reeBuildPatternError);
  // The error is a build-pattern error rather than Replace's replacement error, with the same
  // token detail.
  EXPECT_EQ(e.Message(), u"\"Error in BuildPattern \"$<x>\" at offset (4): Invalid Named Capture Group \"$<x>\"\" "
                         u"reported by Method \"BuildString\" on Class \"TvrlRegExMulti\".");

  int32_t idA = -1;
  TPatternStatus status;
  ASSERT_TRUE(FRegEx.AddPatternA("(\\w+)", idA, status, kDefaultPattern, TRegExEncoding::rceWindows1251_Cyrillic));
  TMatchResult resultA;
  ASSERT_TRUE(FRegEx.MatchA(idA, resultA, "\xDF\xFF", 1, 0, kDefault));
  // Bytes from the text and from the group are copied unchanged in the code page.
  EXPECT_EQ(FRegEx.BuildStringA(resultA, "[$1\xFF]"), "[\xDF\xFF\xFF]");
  // The UTF-16 and UTF-8 flavours convert the group from the target's code page.
  EXPECT_EQ(FRegEx.BuildString(resultA, u"$1"), u"\u042F\u044F");
  EXPECT_EQ(FRegEx.BuildString8(resultA, "$1"), "\xD0\xAF\xD1\x8F");
}

TEST_F(Replacing, CustomTokensOfAnAnsiTargetAskTheAnsiEvent) {
  FRegEx.SetCustomTokens(u"name");
  int32_t idA = -1;
  TPatternStatus status;
  ASSERT_TRUE(FRegEx.AddPatternA("(caf.)", idA, status, kDefaultPattern, TRegExEncoding::rceWindows1252_Latin1));
  TMatchResult result;
  ASSERT_TRUE(FRegEx.MatchA(idA, result, "un caf\xE9", 1, 0, kDefault));
  int32_t built = -1;
  // AddBuildPattern8 tokenises the text once for pattern idA, and built is then passed in place of
  // the text.
  ASSERT_TRUE(FRegEx.AddBuildPattern8("${name} $1", idA, built, status));
  // The event's text is in the target's code page; BuildString8 gives it as UTF-8.
  FRegEx.SetOnReplaceCustomTokenA([](TvrlRegExBase&, int32_t, std::string& AValue) { AValue = "\xE9t\xE9"; });
  // The event's code-page bytes and the group are both converted to UTF-8 in the output.
  EXPECT_EQ(FRegEx.BuildString8(result, "${name} $1"), "\xC3\xA9t\xC3\xA9 caf\xC3\xA9");
  EXPECT_EQ(FRegEx.BuildString8(result, built), "\xC3\xA9t\xC3\xA9 caf\xC3\xA9");
  EXPECT_EQ(FRegEx.BuildStringA(result, "${name}"), "\xE9t\xE9");
  // With both events set, the target's encoding still chooses.
  FRegEx.SetOnReplaceCustomToken8([](TvrlRegExBase&, int32_t, Utf8String& AValue) { AValue = "utf-8"; });
  // Setting the UTF-8 event as well does not change which event an ANSI target asks.
  EXPECT_EQ(FRegEx.BuildString8(result, "${name}"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(FRegEx.BuildString8(result, built), "\xC3\xA9t\xC3\xA9 caf\xC3\xA9");
  // A UTF-8 target asks the UTF-8 event.
  const int32_t id8 = Add8("(caf.)");
  TMatchResult result8;
  ASSERT_TRUE(FRegEx.Match8(id8, result8, "caf\xC3\xA9", 1, 0, kDefault));
  // A UTF-8 target asks the UTF-8 event, and its value goes out unchanged.
  EXPECT_EQ(FRegEx.BuildString8(result8, "${name}"), "utf-8");
}

}  // namespace
}  // namespace vrd
