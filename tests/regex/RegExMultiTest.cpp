/*
 * Exercises TvrlRegExMulti, which keeps several compiled patterns under integer IDs, together with
 * build patterns tied to one of them. A test adds patterns in UTF-16, UTF-8 or an Ansi encoding,
 * matches by ID into a TMatchResult or TMatchCollection, and turns a match result into text with
 * BuildString and a build-pattern ID. The fixture holds a fresh instance for each test, plus a
 * status shared by build-pattern additions. The tests check ID numbering and reuse after removal,
 * which failures come back through TPatternStatus and which are raised as EvrlRegExError, and the
 * rules that tie a build pattern to the exact compiled pattern it was made for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegExErrorCatch.h"
#include "veredav/regex/RegExMulti.h"

namespace vrd {
namespace {

using E = TRegExError;
using M = TRegExMethod;

// Option sets holding only the use-default marker, passed wherever a test needs no options of its
// own.
const TMatchOptions kDefault{TMatchOption::moUseDefault};
const TPatternOptions kDefaultPattern{TPatternOption::poUseDefault};

class Multi : public ::testing::Test {
 protected:
  // Adds a UTF-16 pattern and expects success; the status's StoredPatternID must agree with the
  // returned ID.
  int32_t Add(const String& APattern) {
    // Starting at -2, a value no call in these tests writes, makes an ID the call never set fail
    // the check below.
    int32_t id = -2;
    TPatternStatus status;
    EXPECT_TRUE(FRegEx.AddPattern(APattern, id, status, kDefaultPattern)) << Utf16ToUtf8(status.ErrorMessage);
    EXPECT_EQ(status.StoredPatternID, id);
    return id;
  }
  // Adds a build pattern tied to match pattern APatternID; its status lands in FStatus, where the
  // test can read it after the call.
  int32_t AddBuild(const String& ABuildPattern, int32_t APatternID) {
    int32_t id = -2;
    EXPECT_TRUE(FRegEx.AddBuildPattern(ABuildPattern, APatternID, id, FStatus)) << Utf16ToUtf8(FStatus.ErrorMessage);
    return id;
  }

  // One instance per test, so pattern and build-pattern IDs start again from 0 in each test.
  TvrlRegExMulti FRegEx{nullptr};
  // Shared by AddBuild and by tests that call AddBuildPattern directly; each call overwrites it.
  TPatternStatus FStatus;
};

// The panel specification's use: the contexts named in a configuration file's text.
TEST_F(Multi, ContextsOfAConfigurationFile) {
  // Only attributes with whitespace directly before "context=\"" match: the tab counts as
  // whitespace, while "subcontext" is skipped because a letter comes before it.
  const String text =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      u"<Configuration>\r\n"
      u"  <Setting name=\"Server\" value=\"Z\u00FCrich\"/>\r\n"
      u"  <Setting name=\"Server\"\tcontext=\"Test\" value=\"\u6771\u4EAC\"/>\r\n"
      u"  <Setting name=\"Port\" CONTEXT=\"Prod \u00C5lesund\" value=\"80\"/>\r\n"
      u"  <Setting name=\"Mail\" subcontext=\"no\" context=\"\" />\r\n"
      u"</Configuration>\r\n";
  // The lazy (.*?) stops at the first closing quote, and an empty value gives an empty group 1.
  const int32_t id = Add(u"\\scontext=\"(.*?)\"");
  ASSERT_EQ(id, 0);
  TMatchCollection contexts;
  ASSERT_TRUE(FRegEx.Matches(id, contexts, text, 1, 0, kDefault));
  std::vector<String> found;
  for (int32_t i = 0; i < contexts.GetMatchCount(); ++i) found.push_back(contexts.GetItem(i).GroupValue(1));
  // Three values: the tab-separated attribute, the upper-case CONTEXT one, which the default
  // options match here, and the empty one.
  EXPECT_EQ(found, (std::vector<String>{u"Test", u"Prod \u00C5lesund", u""}));

  // The collection's own target, matched again.
  ASSERT_TRUE(FRegEx.Matches(id, contexts, 1, 0, kDefault));
  EXPECT_EQ(contexts.GetMatchCount(), 3);
  TMatchResult result;
  // Match stops at the first hit, so group 1 is the first context.
  ASSERT_TRUE(FRegEx.Match(id, result, text, 1, 0, kDefault));
  EXPECT_EQ(result.GroupValue(1), u"Test");
  // A target with no match returns false instead of raising.
  EXPECT_FALSE(FRegEx.Match(id, result, u"<Setting name=\"x\"/>", 1, 0, kDefault));
}

TEST_F(Multi, MatchingFrontEnds) {
  TMatchResult unset;
  TMatchCollection unsetCollection;
  const int32_t id = Add(u"a");
  // A result that never received a target cannot be used with the overload that takes no target,
  // so the call raises.
  EvrlRegExError e = CatchRegExError([&] { FRegEx.Match(id, unset, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeTargetMustBeSet);
  EXPECT_EQ(e.Message(), u"\"Target must be set before calling this method\" reported by Method \"Match\" on Class "
                         u"\"TvrlRegExMulti\".");
  // The collection form raises the same way.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.Matches(id, unsetCollection, 1, 0, kDefault); }).ErrorType,
            E::reeTargetMustBeSet);

  int32_t id8 = -1, idA = -1;
  TPatternStatus status;
  ASSERT_TRUE(FRegEx.AddPattern8("\xC3\xA9", id8, status, kDefaultPattern));
  // id8 holds a UTF-8 pattern, so an Ansi-only entry point raises before any matching.
  e = CatchRegExError([&] { FRegEx.MatchesA(id8, unsetCollection, "x", 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeAnsiEncodingRequired);
  EXPECT_EQ(e.Message(), u"\"Only Ansi encoding is valid for this method\" reported by Method \"MatchesA\" on Class "
                         u"\"TvrlRegExMulti\".");

  // A UTF-16 pattern converted to Windows-1251 matches either case of the letter ya.
  ASSERT_TRUE(
      FRegEx.AddPatternAFromWide(u"\u044F", idA, status, kDefaultPattern, TRegExEncoding::rceWindows1251_Cyrillic));
  // GetPatternA returns the stored single-byte form of the converted pattern.
  EXPECT_EQ(FRegEx.GetPatternA(idA), "\xFF");
  TMatchCollection matches;
  // Two matches in a three-byte target show that both letter forms match, once each.
  ASSERT_TRUE(FRegEx.MatchesA(idA, matches, "\xDF-\xFF", 1, 0, kDefault));
  EXPECT_EQ(matches.GetMatchCount(), 2);
  // Matching reuses the result object that had no target; the hit is at start offset 1, as
  // GetMatchedStartOffset reports it.
  ASSERT_TRUE(FRegEx.MatchA(idA, unset, "-\xFF", 1, 0, kDefault));
  EXPECT_EQ(unset.GetMatchedStartOffset(), 1);
  const String wide = u"x\u00E9";
  // The buffer form takes an explicit length of 4 bytes, which holds the two-byte pattern twice.
  ASSERT_TRUE(FRegEx.MatchesBuf(id8, matches, "\xC3\xA9\xC3\xA9", 4, 0, 0, kDefault));
  EXPECT_EQ(matches.GetMatchCount(), 2);
  // wide is UTF-16 and pattern "a" does not occur in it, so the buffer match returns false.
  EXPECT_FALSE(FRegEx.MatchBuf(id, unset, wide.data(), 4, 0, 0, kDefault));
  EXPECT_TRUE(FRegEx.Match8(id8, unset, "x\xC3\xA9", 1, 0, kDefault));
}

TEST_F(Multi, AnsiPatternsNeedAnAnsiEncoding) {
  // Preset to 7 to show that a failing add overwrites the ID with -1.
  int32_t id = 7;
  TPatternStatus status;
  // AddPatternA reports an unusable encoding through its return value and status, without raising.
  EXPECT_FALSE(FRegEx.AddPatternA("a", id, status, kDefaultPattern, TRegExEncoding::rceUTF16));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(status.StoredPatternID, -1);
  EXPECT_EQ(status.ErrorType, E::reePatternAnsiEncodingInvalid);
  EXPECT_EQ(status.ErrorMessage, u"(UTF-16) is Invalid choice for Ansi encoding");
  // The FromWide form raises for a non-Ansi encoding instead of filling the status.
  const EvrlRegExError e = CatchRegExError(
      [&] { FRegEx.AddPatternAFromWide(u"a", id, status, kDefaultPattern, TRegExEncoding::rceUTF8); });
  EXPECT_EQ(e.ErrorType, E::reePatternAnsiEncodingInvalid);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameAddPatternAFromWide);
  // The default Ansi encoding stands in.
  ASSERT_TRUE(FRegEx.AddPatternA("\xE9", id, status, kDefaultPattern, TRegExEncoding::rceUseDefaultAnsi));
  EXPECT_EQ(FRegEx.GetPatternEncoding(id), TRegExEncoding::rceWindows1252_Latin1);
  // GetPattern returns the pattern as UTF-16, converted from that stored encoding.
  EXPECT_EQ(FRegEx.GetPattern(id), u"\u00E9");
  // A bad pattern: a status, no ID.
  EXPECT_FALSE(FRegEx.AddPattern(u"(", id, status, kDefaultPattern));
  EXPECT_EQ(status.ErrorType, E::reePatternCompileFailed);
  EXPECT_EQ(status.ErrorCode, 14);
  EXPECT_EQ(id, -1);
}

TEST_F(Multi, BuildPatterns) {
  // Two capture groups, so a build pattern may use $1 and $2.
  const int32_t id = Add(u"(\\w+)=(\\w+)");
  // Build-pattern IDs are numbered on their own, starting at 0 whatever the match pattern's ID is.
  const int32_t build = AddBuild(u"$1-$1", id);
  EXPECT_EQ(build, 0);
  EXPECT_EQ(FStatus.StoredPatternID, 0);
  TMatchResult result;
  ASSERT_TRUE(FRegEx.Match(id, result, u"key=value", 1, 0, kDefault));
  // $1 is substituted twice: "key" + "-" + "key".
  EXPECT_EQ(FRegEx.BuildString(result, build), u"key-key");
  // BuildString8 gives the same text as UTF-8.
  EXPECT_EQ(FRegEx.BuildString8(result, build), "key-key");

  // A build pattern of the other flavour has its literal text converted.
  int32_t build8 = -1;
  // The literal bytes of the UTF-8 build pattern come out converted in the UTF-16 result.
  ASSERT_TRUE(FRegEx.AddBuildPattern8("$2\xC3\xA9", id, build8, FStatus));
  EXPECT_EQ(FRegEx.BuildString(result, build8), u"value\u00E9");
  // Each AddBuild call makes a new build pattern; these two take IDs 2 and 3, after build8 took 1.
  EXPECT_EQ(FRegEx.BuildString(result, AddBuild(u"\u00FC$2", id)), u"\u00FCvalue");
  EXPECT_EQ(FRegEx.BuildString8(result, AddBuild(u"\u00FC$2", id)), "\xC3\xBCvalue");

  // Frees ID 0, and the slot stays marked as removed.
  FRegEx.RemoveBuildPattern(build);
  EvrlRegExError e = CatchRegExError([&] { FRegEx.RemoveBuildPattern(build); });
  EXPECT_EQ(e.ErrorType, E::reeBuildPatternIDAlreadyRemoved);
  EXPECT_EQ(e.Message(), u"\"BuildPatternID already removed (0)\" reported by Method \"RemoveBuildPattern\" on Class "
                         u"\"TvrlRegExMulti\".");
  // ID 4 was never given out (only 0 to 3 were), so it counts as invalid rather than removed.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.RemoveBuildPattern(4); }).ErrorType, E::reeBuildPatternIDInvalid);
  // A removed build pattern has no tokens left, which BuildString reports with a kind of its own.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.BuildString(result, build); }).ErrorType, E::reeBuildPatternPTokensIsNil);
  // -1 is not treated as an out-of-range ID; it gives reeBuildPatternNoneActive.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.BuildString(result, -1); }).ErrorType, E::reeBuildPatternNoneActive);
  EXPECT_EQ(CatchRegExError([&] { FRegEx.BuildString(result, 4); }).ErrorType, E::reeBuildPatternIDInvalid);
  // The freed ID is given out again.
  EXPECT_EQ(AddBuild(u"$2", id), build);
}

TEST_F(Multi, BuildPatternsBelongToTheirPattern) {
  std::vector<int32_t> ids;
  // Takes IDs 0 to 3 in order.
  for (const String p : {u"(a)", u"(b)", u"(c)", u"(d)"}) ids.push_back(Add(p));
  const int32_t build = AddBuild(u"[$1]", ids[3]);
  TMatchResult result;
  ASSERT_TRUE(FRegEx.Match(ids[2], result, u"c", 1, 0, kDefault));
  // The result came from ids[2], so using a build pattern tied to ids[3] raises.
  EvrlRegExError e = CatchRegExError([&] { FRegEx.BuildString(result, build); });
  EXPECT_EQ(e.ErrorType, E::reePatternIDMismatch);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameBuildString);

  // Pattern 3 compiled anew into the same ID: its build pattern no longer fits.
  FRegEx.RemovePattern(ids[3]);
  // After the removal the result still belongs to ids[2], so the mismatch is still what gets
  // reported.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.BuildString(result, build); }).ErrorType, E::reePatternIDMismatch);
  // The freed pattern ID is reused for the new pattern.
  ASSERT_EQ(Add(u"(d)(e)"), ids[3]);
  ASSERT_TRUE(FRegEx.Match(ids[3], result, u"de", 1, 0, kDefault));
  // Same ID but a new compilation: the build pattern made for the old one is refused with
  // reePatternChanged.
  e = CatchRegExError([&] { FRegEx.BuildString(result, build); });
  EXPECT_EQ(e.ErrorType, E::reePatternChanged);
  // A build pattern added after the recompile fits, and $2 now names the group that matched e.
  EXPECT_EQ(FRegEx.BuildString(result, AddBuild(u"[$2]", ids[3])), u"[e]");
}

TEST_F(Multi, BuildPatternsThatFail) {
  const int32_t id = Add(u"(\\w)=(\\w)");
  int32_t build = 5;
  // No pattern has ID 7: the call returns false, sets the build ID to -1 and fills the status.
  EXPECT_FALSE(FRegEx.AddBuildPattern(u"$1", 7, build, FStatus));
  EXPECT_FALSE(FStatus.PatternOK);
  EXPECT_EQ(build, -1);
  EXPECT_EQ(FStatus.StoredPatternID, -1);
  EXPECT_EQ(FStatus.ErrorType, E::reeBuildPatternError);
  EXPECT_EQ(FStatus.ErrorCode, 66);
  EXPECT_EQ(FStatus.ErrorMessage, u"Invalid MatchPatternID (7): BuildPattern=$1");
  EXPECT_EQ(FStatus.ErrorDetail, FStatus.ErrorMessage);

  // Pattern id has two groups, so $3 names an invalid capture group.
  EXPECT_FALSE(FRegEx.AddBuildPattern(u"\u00E9$3", id, build, FStatus));
  EXPECT_EQ(build, -1);
  EXPECT_EQ(FStatus.ErrorCode, 66);
  EXPECT_EQ(FStatus.ErrorOffsetInCodeUnits, 3);
  EXPECT_EQ(FStatus.ErrorOffsetInCodePoints, 4);
  // The message quotes the build pattern, gives the ErrorOffsetInCodePoints value as the offset,
  // and appends the match pattern's text.
  EXPECT_EQ(FStatus.ErrorMessage, u"Error in BuildPattern \"\u00E9$3\" at offset (4): Invalid Capture Group \"$3\" "
                                  u"MatchPattern=(\\w)=(\\w)");
  EXPECT_EQ(FStatus.ErrorDetail, FStatus.ErrorMessage);

  // An 8-bit build pattern shows its text and the pattern's in UTF-16.
  int32_t idA = -1;
  TPatternStatus status;
  // A Windows-1251 pattern; its build pattern below is read with the default Ansi encoding
  // instead.
  ASSERT_TRUE(FRegEx.AddPatternA("\xFF(.)", idA, status, kDefaultPattern, TRegExEncoding::rceWindows1251_Cyrillic));
  // Each text is shown through its own encoding: the build pattern's bytes through the default
  // Ansi encoding, the match pattern's through Windows-1251, so the message shows two different
  // letters. ${x} is invalid because no custom tokens were set on this instance.
  EXPECT_FALSE(FRegEx.AddBuildPatternA("\xDF${x}", idA, build, FStatus, TRegExEncoding::rceUseDefaultAnsi));
  EXPECT_EQ(FStatus.ErrorMessage, u"Error in BuildPattern \"\u00DF${x}\" at offset (5): Invalid Custom Token "
                                  u"\"${x}\" MatchPattern=\u044F(.)");

  // No slot stays taken by a failure.
  EXPECT_EQ(AddBuild(u"$2", id), 0);
}

TEST_F(Multi, CustomTokensAreFixedOnceBuildPatternsExist) {
  // Tokens can only be set while no build pattern exists.
  FRegEx.SetCustomTokens(u"Name, Value");
  const int32_t id = Add(u"(\\w+)");
  // The handler below maps index 1 to "V", and "V:x" results, so ${value} refers to the second
  // token, Value, despite the different case.
  const int32_t build = AddBuild(u"${value}:$1", id);
  // During BuildString the handler supplies each custom token's text by its index.
  FRegEx.SetOnReplaceCustomToken([](TvrlRegExBase&, int32_t AIndex, String& AValue) {
    AValue = AIndex == 1 ? u"V" : u"?";
  });
  TMatchResult result;
  ASSERT_TRUE(FRegEx.Match(id, result, u"x", 1, 0, kDefault));
  EXPECT_EQ(FRegEx.BuildString(result, build), u"V:x");

  // Removing the only build pattern does not allow SetCustomTokens again; the call still raises.
  FRegEx.RemoveBuildPattern(build);
  const EvrlRegExError e = CatchRegExError([&] { FRegEx.SetCustomTokens(u"Other"); });
  EXPECT_EQ(e.ErrorType, E::reeCallBeforeAddingBuildPatterns);
  EXPECT_EQ(e.Message(), u"\"Setting CustomTokens can only be done prior to adding any BuildPatterns\" reported by "
                         u"Method \"SetCustomtokens\" on Class \"TvrlRegExMulti\".");
  // Each flavour of the setter names itself as the main method.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.SetCustomTokens8("x"); }).ErrorMainMethod, M::mnameSetCustomTokens8);
  EXPECT_EQ(CatchRegExError([&] { FRegEx.SetCustomTokensA("x"); }).ErrorMainMethod, M::mnameSetCustomTokensA);
  // The failed calls left the tokens unchanged.
  EXPECT_EQ(FRegEx.GetCustomTokens(), u"Name, Value");

  // Clearing the patterns clears the build patterns too.
  FRegEx.ClearPatterns();
  // After ClearPatterns the setter works again.
  FRegEx.SetCustomTokens(u"Other");
  EXPECT_EQ(FRegEx.GetCustomTokens(), u"Other");
}

}  // namespace
}  // namespace vrd
