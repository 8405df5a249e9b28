/*
 * Exercises the pattern store of a regex component through a test subclass. Each Add compiles a
 * pattern into a slot of a growing array and returns its ID, while LastStatus records either
 * success or the compile error. Each slot carries a tag that changes whenever the slot is reused,
 * so code holding an ID can tell a freed or replaced pattern from the one it compiled. Default
 * options and limits are taken into a slot only when it is compiled. Callout events must reach the
 * component that owns the running match, even when a callout changes the patterns or runs another
 * component's match.
 */
#include <gtest/gtest.h>
#include <pcre.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RegExTestComponent.h"
#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

using E = TRegExError;
using M = TRegExMethod;

const String kContextPattern = u"\\scontext=\"(.*?)\"";

TEST(PatternSlots, DefaultCompileOfTheContextPattern) {
  TTestRegEx regex;
  const int32_t id = regex.Add(kContextPattern);
  ASSERT_EQ(id, 0);
  EXPECT_TRUE(regex.LastStatus.PatternOK);
  EXPECT_EQ(regex.LastStatus.StoredPatternID, 0);
  const TRegExPattern& slot = regex.SlotOf(id);
  // The first successful compile gets tag 1; a freed slot has tag 0, as the next test shows.
  EXPECT_EQ(slot.PatternTag, 1);
  // The vector holds three entries per group, counting group 0: one capturing group gives (1 + 1)
  // * 3 = 6, and 3 is the size when only the whole match is kept.
  EXPECT_EQ(slot.OVectorSize, 6);
  EXPECT_EQ(slot.OVectorSizeNoCapture, 3);
  EXPECT_EQ(slot.CompileOptionBitsUsed, EngineBits::kCaseless | EngineBits::kDotAll);
  EXPECT_TRUE(slot.Studied);
  EXPECT_TRUE(slot.Extra.HasStudyData());
  EXPECT_EQ(regex.GetPatternOptions(id),
            (TPatternOptions{TPatternOption::poIgnoreCase, TPatternOption::poDotMatchesAll}));

  const TPatternInfo info = regex.GetPatternInfo(id);
  EXPECT_EQ(info.CapturingGroupCount, 1);
  EXPECT_EQ(info.BackRefMax, 0);
  // The engine also reports the UTF-8 bit because the UTF-16 pattern is compiled in its UTF-8
  // form; the mask keeps only the low 16 bits.
  EXPECT_EQ(info.CompileOptionBits & 0xFFFF, EngineBits::kCaseless | EngineBits::kDotAll | EngineBits::kUtf8);
  EXPECT_EQ(info.Encoding, TRegExEncoding::rceUTF16);
  // Eleven is \s (1) plus context= (8) plus the two quotes (2); the lazy group may match nothing.
  EXPECT_EQ(info.MinMatchLength, 11);
  EXPECT_GT(info.CompiledSize, 0);
  EXPECT_GT(info.StudySize, 0u);
  EXPECT_EQ(regex.GetPattern(id), kContextPattern);
  EXPECT_EQ(regex.GetPattern8(id), "\\scontext=\"(.*?)\"");
}

TEST(PatternSlots, FreedSlotsAreReusedWithFreshTags) {
  TTestRegEx regex;
  EXPECT_EQ(regex.Add(u"a"), 0);
  EXPECT_EQ(regex.Add(u"b"), 1);
  regex.RemovePattern(0);
  // Removing a pattern zeroes its slot's tag.
  EXPECT_EQ(regex.SlotOf(0).PatternTag, 0);
  EXPECT_EQ(regex.Add(u"c"), 0);
  // The next Add takes the freed slot with tag 3, because a and b used 1 and 2, so an old holder
  // of ID 0 sees a different tag.
  EXPECT_EQ(regex.SlotOf(0).PatternTag, 3);
  EXPECT_EQ(regex.GetPattern(0), u"c");

  // Removing a free slot again is harmless: the ID is handed out once.
  regex.RemovePattern(1);
  // If the second remove put slot 1 on the free list twice, d and e would both get ID 1.
  regex.RemovePattern(1);
  EXPECT_EQ(regex.Add(u"d"), 1);
  EXPECT_EQ(regex.Add(u"e"), 2);
  // The count covers the three slots in use: c, d and e.
  EXPECT_EQ(regex.PatternCount(), 3);

  // 3 is past the last used slot and -1 is below zero, so both are invalid IDs. The message quotes
  // the ID, the method name and the class name.
  EXPECT_EQ(CatchRegExError([&] { regex.RemovePattern(3); }).ErrorType, E::reePatternIDInvalid);
  EXPECT_EQ(CatchRegExError([&] { regex.RemovePattern(-1); }).Message(),
            u"\"Invalid PatternID (-1)\" reported by Method \"RemovePattern\" on Class \"TTestRegEx\".");

  // Tags and IDs start again after ClearPatterns.
  regex.ClearPatterns();
  EXPECT_EQ(regex.Add(u"f"), 0);
  // After ClearPatterns the tag counter restarts too, so the first new pattern is again ID 0 with
  // tag 1.
  EXPECT_EQ(regex.SlotOf(0).PatternTag, 1);
}

TEST(PatternSlots, TheSlotArrayGrowsTwentyAtATime) {
  TTestRegEx regex;
  EXPECT_EQ(regex.Capacity(), 0);
  regex.Add(u"x");
  // The array starts empty and grows by 20 slots when full. The first Add makes room for IDs 0 to
  // 19, and the 21st Add (ID 20) grows it to 40.
  EXPECT_EQ(regex.Capacity(), 20);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(regex.Add(u"x"), i);
  EXPECT_EQ(regex.Capacity(), 40);
}

TEST(PatternSlots, ACompileErrorGivesNoIDAndFreesTheSlot) {
  TTestRegEx regex;
  EXPECT_EQ(regex.Add(u"\U0001F600\u00E9("), -1);
  const TPatternStatus& status = regex.LastStatus;
  EXPECT_FALSE(status.PatternOK);
  EXPECT_EQ(status.StoredPatternID, -1);
  EXPECT_EQ(status.ErrorType, E::reePatternCompileFailed);
  EXPECT_EQ(status.ErrorCode, 14);
  EXPECT_EQ(status.ErrorDetail, u"missing )");
  EXPECT_EQ(status.ErrorOffsetInCodeUnits, 7);  // bytes of the UTF-8 form
  // The emoji takes 4 UTF-8 bytes, the accented letter 2 and the parenthesis 1, so byte offset 7
  // is the end of the pattern. The value 4 is the same point counted in UTF-16 units (2 + 1 + 1),
  // and the message quotes this second offset.
  EXPECT_EQ(status.ErrorOffsetInCodePoints, 4);
  EXPECT_EQ(status.ErrorMessage, u"Error in Pattern: \"missing )\" at offset (4)");
  // PatternCount still reports 1 although the slot holds no compiled code, and checking ID 0
  // reports missing code rather than an invalid ID.
  EXPECT_EQ(regex.PatternCount(), 1);
  EXPECT_EQ(CatchRegExError([&] { regex.CheckPatternID(0, M::mnameGetPattern); }).ErrorType,
            E::reePatternCodeIsNil);

  // The next compile takes the slot the failure gave back.
  EXPECT_EQ(regex.Add(u"ok"), 0);
  // Tag 1 shows that a failed compile uses up no tag.
  EXPECT_EQ(regex.SlotOf(0).PatternTag, 1);

  // A code-page pattern counts its offset in bytes.
  EXPECT_EQ(regex.AddA("ab[", TRegExEncoding::rceWindows1252_Latin1), -1);
  EXPECT_EQ(regex.LastStatus.ErrorCode, 6);
  EXPECT_EQ(regex.LastStatus.ErrorOffsetInCodePoints, regex.LastStatus.ErrorOffsetInCodeUnits + 1);
}

TEST(PatternSlots, CheckPatternIDNamesTheProblem) {
  TTestRegEx regex;
  regex.Add(u"a");
  EXPECT_EQ(CatchRegExError([&] { regex.CheckPatternID(-1, M::mnameGetPattern); }).ErrorType,
            E::reePatternIDInvalid);
  // With FSingle set, a negative ID means no active pattern rather than a bad ID; positive IDs
  // past the end are still invalid.
  regex.FSingle = true;
  const EvrlRegExError none = CatchRegExError([&] { regex.CheckPatternID(-1, M::mnameGetPattern); });
  EXPECT_EQ(none.ErrorType, E::reePatternNoneActive);
  EXPECT_EQ(none.Message(), u"\"No Active Pattern found\" reported by Method \"GetPattern\" on Class \"TTestRegEx\".");
  EXPECT_EQ(CatchRegExError([&] { regex.CheckPatternID(5, M::mnameGetPattern); }).ErrorType,
            E::reePatternIDInvalid);
  EXPECT_NO_THROW(regex.CheckPatternID(0, M::mnameGetPattern));
}

TEST(PatternSlots, LimitsOtherThanTheEnginesGoIntoTheExtraBlock) {
  TTestRegEx regex;
  const TPatternOptions noStudy{TPatternOption::poNoStudy};
  // With study turned off and no limits set, the slot needs no extra block at all, so Extra tests
  // false.
  EXPECT_FALSE(regex.SlotOf(regex.Add(u"a", noStudy)).Extra);

  regex.SetDefaultMatchLimit(1000);
  const int32_t limited = regex.Add(u"a", noStudy);
  // A match limit other than the engine default forces an extra block even without study data, and
  // only the limit that was set is flagged in it.
  const TPcreExtra& extra = regex.SlotOf(limited).Extra;
  EXPECT_TRUE(extra.HasMatchLimit());
  EXPECT_EQ(extra.GetMatchLimit(), 1000u);
  EXPECT_FALSE(extra.HasMatchLimitRecursion());
  EXPECT_EQ(regex.GetPatternMatchLimit(limited), 1000u);
  // An unset limit reads back as the engine default constant.
  EXPECT_EQ(regex.GetPatternMatchLimitRecursion(limited), TvrlRegExBase::kEngineDefaultLimit);

  regex.SetDefaultMatchLimit(TvrlRegExBase::kEngineDefaultLimit);
  regex.SetDefaultMatchLimitRecursion(77);
  const int32_t recursion = regex.Add(u"a");
  // Setting the match limit back to the engine default leaves it unflagged in new slots, while the
  // recursion limit is flagged and shares the block with the study data.
  EXPECT_FALSE(regex.SlotOf(recursion).Extra.HasMatchLimit());
  EXPECT_EQ(regex.SlotOf(recursion).Extra.GetMatchLimitRecursion(), 77u);
  EXPECT_TRUE(regex.SlotOf(recursion).Extra.HasStudyData());
  // Patterns compiled earlier keep their limits.
  EXPECT_EQ(regex.GetPatternMatchLimit(limited), 1000u);
}

TEST(PatternSlots, NamedGroupsInNameTableOrder) {
  TTestRegEx regex;
  const int32_t id = regex.Add8("(?<b>x)(?<a>y)");
  EXPECT_EQ(regex.GetPatternNamedGroupCount(id), 2);
  EXPECT_EQ(regex.GetPatternNamedGroupNames(id), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(regex.GetPatternNamedGroupNames8(id), (std::vector<Utf8String>{"a", "b"}));
  EXPECT_EQ(regex.GetPatternNamedGroupNumbers(id), (std::vector<int32_t>{2, 1}));
  // Names come in name-table order, alphabetical here rather than group order, so a maps to group
  // 2 and b to group 1.
  EXPECT_EQ(regex.PatternGroupNumberFromName(id, u"a"), 2);
  EXPECT_EQ(regex.PatternGroupNumberFromName8(id, "b"), 1);

  struct Case {
    std::function<void()> Call;
    const char16_t* Method;
  };
  const Case cases[] = {
      {[&] { regex.PatternGroupNumberFromName(id, u"zz"); }, u"PatternGroupNumberFromName"},
      {[&] { regex.PatternGroupNumberFromName8(id, "zz"); }, u"PatternGroupNumberFromName8"},
      {[&] { regex.PatternGroupNumberFromNameA(id, "zz"); }, u"PatternGroupNumberFromNamaA"},
  };
  // Each flavour reports an unknown name with its own method name in the message.
  for (const Case& c : cases) {
    const EvrlRegExError e = CatchRegExError(c.Call);
    EXPECT_EQ(e.ErrorType, E::reeGroupNameUnknown);
    EXPECT_EQ(e.Message(), u"\"Unknown GroupName: (zz)\" reported by Method \"" + String(c.Method) +
                               u"\" on Class \"TTestRegEx\".");
  }
  // Every flavour checks the ID under one name.
  EXPECT_EQ(CatchRegExError([&] { regex.PatternGroupNumberFromNameA(9, "a"); }).ErrorMainMethod,
            M::mnamePatternGroupNumberFromName);

  // A Windows-1252 name is shown through its code page.
  const int32_t ansi = regex.AddA("(?<n>x)", TRegExEncoding::rceWindows1252_Latin1);
  // The name byte is converted from the pattern's code page before it goes into the message, and
  // the message starts with that text.
  EXPECT_EQ(CatchRegExError([&] { regex.PatternGroupNumberFromNameA(ansi, "\xE9"); }).Message().find(
                u"\"Unknown GroupName: (\u00E9)\""),
            0u);
}

TEST(PatternSlots, PatternTextsInEveryFlavour) {
  TTestRegEx regex;
  const int32_t wide = regex.Add(u"\u20AC+");
  const int32_t ansi = regex.AddA("\x80+", TRegExEncoding::rceWindows1252_Latin1);
  const int32_t utf8 = regex.Add8("\xE2\x82\xAC+");
  // The three patterns hold the same text in three encodings, and each getter converts from the
  // encoding stored in the slot.
  EXPECT_EQ(regex.GetPattern(ansi), u"\u20AC+");
  EXPECT_EQ(regex.GetPattern8(ansi), "\xE2\x82\xAC+");
  EXPECT_EQ(regex.GetPatternA(ansi), "\x80+");
  EXPECT_EQ(regex.GetPattern(utf8), u"\u20AC+");
  EXPECT_EQ(regex.GetPattern8(wide), "\xE2\x82\xAC+");
  EXPECT_EQ(regex.GetPatternEncoding(utf8), TRegExEncoding::rceUTF8);
  for (const int32_t id : {wide, utf8}) {
    const EvrlRegExError e = CatchRegExError([&] { regex.GetPatternA(id); });
    EXPECT_EQ(e.ErrorType, E::reeAnsiEncodingRequired);
    EXPECT_EQ(e.ErrorMainMethod, M::mnameGetPatternA);
  }
  // For an invalid ID the ID check fails first and reports under GetPattern, before GetPatternA's
  // encoding check.
  EXPECT_EQ(CatchRegExError([&] { regex.GetPatternA(7); }).ErrorMainMethod, M::mnameGetPattern);
}

TEST(PatternSlots, DefaultsAndTheirReset) {
  TTestRegEx regex;
  EXPECT_EQ(regex.GetDefaultPatternOptions(),
            (TPatternOptions{TPatternOption::poIgnoreCase, TPatternOption::poDotMatchesAll}));
  EXPECT_EQ(regex.GetDefaultMatchOptions(), TMatchOptions{});
  EXPECT_EQ(regex.GetDefaultAnsiEncoding(), TRegExEncoding::rceWindows1252_Latin1);
  EXPECT_EQ(regex.GetVersion(), Utf8ToUtf16(PcreVersion()));

  regex.SetDefaultPatternOptions({TPatternOption::poMultiline, TPatternOption::poNoStudy});
  EXPECT_EQ(regex.GetDefaultPatternOptions(),
            (TPatternOptions{TPatternOption::poMultiline, TPatternOption::poNoStudy}));
  // Add without options honours poNoStudy in the defaults, so the new slot is not studied.
  EXPECT_FALSE(regex.SlotOf(regex.Add(u"a")).Studied);
  regex.SetDefaultMatchOptions({TMatchOption::moNotEmpty, TMatchOption::moNoCapturing});
  EXPECT_EQ(regex.GetDefaultMatchOptions(), (TMatchOptions{TMatchOption::moNotEmpty, TMatchOption::moNoCapturing}));
  // moDfaShortest is refused as a default match option.
  EXPECT_EQ(CatchRegExError([&] { regex.SetDefaultMatchOptions({TMatchOption::moDfaShortest}); }).ErrorType,
            E::reeMatchOptionInvalidDfaShortest);
  regex.SetDefaultMatchLimit(5);
  regex.SetDefaultAnsiEncoding(TRegExEncoding::rceWindows1253_Greek);

  // Clear drops the patterns and also restores every default changed above: pattern options, match
  // options, match limit and ANSI encoding.
  regex.Clear();
  EXPECT_EQ(regex.PatternCount(), 0);
  EXPECT_EQ(regex.GetDefaultPatternOptions(),
            (TPatternOptions{TPatternOption::poIgnoreCase, TPatternOption::poDotMatchesAll}));
  EXPECT_EQ(regex.GetDefaultMatchOptions(), TMatchOptions{});
  EXPECT_EQ(regex.GetDefaultMatchLimit(), TvrlRegExBase::kEngineDefaultLimit);
  EXPECT_EQ(regex.GetDefaultAnsiEncoding(), TRegExEncoding::rceWindows1252_Latin1);
}

TEST(PatternSlots, DefaultAnsiEncoding) {
  TTestRegEx regex;
  const EvrlRegExError utf8 = CatchRegExError([&] { regex.SetDefaultAnsiEncoding(TRegExEncoding::rceUTF8); });
  EXPECT_EQ(utf8.ErrorType, E::reePatternAnsiEncodingInvalid);
  EXPECT_EQ(utf8.Message(), u"\"(UTF-8) is Invalid choice for Ansi encoding\" reported by Method "
                            u"\"SetDefaultAnsiEncoding\" on Class \"TTestRegEx\".");
  // The Ex form reports EINVAL in its out parameter instead of raising, and leaves the default
  // unchanged.
  for (const TRegExEncoding bad : {TRegExEncoding::rceUTF16, TRegExEncoding::rceUseDefaultAnsi}) {
    int error = 0;
    EXPECT_FALSE(regex.SetDefaultAnsiEncodingEx(bad, error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(regex.GetDefaultAnsiEncoding(), TRegExEncoding::rceWindows1252_Latin1);
  }

  // Patterns in the default encoding and in any other code page use their locale's tables.
  regex.SetDefaultAnsiEncoding(TRegExEncoding::rceWindows1253_Greek);
  const int32_t greek = regex.AddA("\xE1", TRegExEncoding::rceWindows1253_Greek);  // alpha, caseless
  // Caseless matching of a byte above 127 needs the character tables of the pattern's code page;
  // the Greek and Cyrillic patterns match their capitals.
  EXPECT_TRUE(regex.IsMatchA(greek, "\xC1", 1, 0, {TMatchOption::moUseDefault}));
  const int32_t cyrillic = regex.AddA("\xE0", TRegExEncoding::rceWindows1251_Cyrillic);  // a, caseless
  EXPECT_TRUE(regex.IsMatchA(cyrillic, "\xC0", 1, 0, {TMatchOption::moUseDefault}));
  // The built-in tables know no letters above 127.
  const int32_t latin = regex.AddA("\xE9", TRegExEncoding::rceWindows1252_Latin1);
  EXPECT_FALSE(regex.IsMatchA(latin, "\xC9", 1, 0, {TMatchOption::moUseDefault}));
  // An unresolved encoding stands for the default one.
  EXPECT_EQ(regex.GetPatternEncoding(regex.AddA("x", TRegExEncoding::rceUseDefaultAnsi)),
            TRegExEncoding::rceWindows1253_Greek);
}

TEST(PatternCallouts, TheEventDecidesAndClearingKeepsLimits) {
  TTestRegEx regex;
  regex.SetDefaultMatchLimitRecursion(500);
  const int32_t limited = regex.Add(u"a(?C1)b");
  const int32_t plain = regex.Add(u"a(?C2)c", {TPatternOption::poNoStudy});
  regex.SetDefaultMatchLimitRecursion(TvrlRegExBase::kEngineDefaultLimit);
  const int32_t bare = regex.Add(u"x(?C3)", {TPatternOption::poNoStudy});
  // bare has neither study data nor a limit, so it has no extra block; the callout event still
  // reaches it at match time.
  EXPECT_FALSE(regex.SlotOf(bare).Extra);

  std::vector<int> seen;
  int answer = 0;
  regex.SetOnCallOut([&](const TPcreCalloutBlock& ABlock, int& AResult) {
    seen.push_back(ABlock.CalloutNumber);
    AResult = answer;
  });
  // After the target come the 1-based start, a count of 0 for the rest of the target, and no
  // options.
  EXPECT_TRUE(regex.IsMatch(limited, u"zab", 1, 0, {}));
  EXPECT_TRUE(regex.IsMatch(bare, u"x", 1, 0, {}));
  // A positive callout result makes the engine fail at that point and backtrack, so "ac" does not
  // match.
  answer = 1;  // fail here
  EXPECT_FALSE(regex.IsMatch(plain, u"ac", 1, 0, {}));
  // One call per callout, in the order the matches ran: 1, then 3, then 2.
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 2}));
  answer = -13;  // end the match with an engine result the library does not know
  const EvrlRegExError e = CatchRegExError([&] { regex.IsMatch(limited, u"ab", 1, 0, {}); });
  EXPECT_EQ(e.ErrorType, E::reeUnknownError);
  // A negative result that the library does not know is reported as an unknown error quoting the
  // number.
  EXPECT_NE(e.Message().find(u"Unknown Error Code (-13)"), String::npos);
  // A pattern compiled while the event is set gets it too.
  const int32_t later = regex.Add(u"q(?C4)");
  answer = 0;
  EXPECT_TRUE(regex.IsMatch(later, u"q", 1, 0, {}));
  EXPECT_EQ(seen.back(), 4);

  // Clearing the event keeps each slot's limits: plain keeps its block but loses the callout
  // target, and bare stays without a block.
  regex.SetOnCallOut(nullptr);
  EXPECT_EQ(regex.SlotOf(limited).Extra.GetMatchLimitRecursion(), 500u);
  EXPECT_EQ(regex.SlotOf(plain).Extra.GetMatchLimitRecursion(), 500u);
  EXPECT_EQ(regex.SlotOf(plain).Extra.GetCalloutTarget(), nullptr);
  EXPECT_FALSE(regex.SlotOf(bare).Extra);
  seen.clear();
  // With no event the callout is passed over, and the match goes on as if the event had returned
  // 0.
  EXPECT_TRUE(regex.IsMatch(plain, u"ac", 1, 0, {}));
  EXPECT_TRUE(seen.empty());
}

// What the engine frees, counted while a callout runs.
int gEngineFrees = 0;
// The engine's own free routine, saved so the counting wrapper can pass each block on and the test
// can restore it afterwards.
void (*gEngineFree)(void*) = nullptr;
// Counts each block the engine frees, then frees it through the saved routine.
void CountingEngineFree(void* ABlock) {
  ++gEngineFrees;
  gEngineFree(ABlock);
}

// A callout that removes, replaces or clears the patterns while the engine runs one of them:
// the engine's data of the pattern stay until the run ends, and the search over the rest of
// the target does not go on with a freed or another pattern.
TEST(PatternCallouts, APatternChangedByACalloutStaysUntilTheRunEnds) {
  struct TCase {
    const char* Name;
    std::function<void(TTestRegEx&, int32_t)> Change;
    E Error;
  };
  // Each change leaves a different trace: a removed slot has no code, a reused slot has a new tag,
  // and after a clear the ID is past the end.
  const TCase cases[] = {
      {"removed", [](TTestRegEx& R, int32_t AID) { R.RemovePattern(AID); }, E::reePatternCodeIsNil},
      {"replaced in its slot",
       [](TTestRegEx& R, int32_t AID) {
         R.RemovePattern(AID);
         EXPECT_EQ(R.Add(u"(b)(c)"), AID);
       },
       E::reePatternChanged},
      {"cleared", [](TTestRegEx& R, int32_t) { R.ClearPatterns(); }, E::reePatternIDInvalid},
  };
  // pcre_free is the engine's global free hook; replacing it lets the callout count any frees
  // caused by the change.
  gEngineFree = pcre_free;
  pcre_free = CountingEngineFree;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestRegEx regex;
    regex.Add(u"x");  // the pattern in use is not the first one
    const int32_t id = regex.Add(u"a(?C1)");
    int calls = 0;
    int freesInCallout = -1;
    regex.SetOnCallOut([&](const TPcreCalloutBlock&, int&) {
      // Only the first callout changes the patterns; any later call would still raise calls above
      // 1.
      if (calls++ != 0) return;
      gEngineFrees = 0;
      c.Change(regex, id);
      freesInCallout = gEngineFrees;
    });
    TMatchCollection matches;
    matches.SetTargetString(u"aaa");
    const EvrlRegExError e = CatchRegExError([&] { regex.GetMatches(id, 1, 0, {}, matches); });
    EXPECT_EQ(e.ErrorType, c.Error);
    EXPECT_EQ(e.ErrorMainMethod, M::mnameMatches);
    // A single call shows the search stopped instead of trying the other positions of "aaa". No
    // frees inside the callout show the compiled data stayed until the run ended.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(freesInCallout, 0);
  }
  pcre_free = gEngineFree;
}

TEST(PatternCallouts, EachComponentKeepsItsOwnEvent) {
  TTestRegEx first;
  int calls = 0;
  first.SetOnCallOut([&](const TPcreCalloutBlock&, int&) { ++calls; });
  const int32_t id = first.Add(u"a(?C1)");
  TTestRegEx second;
  // Clearing a second component's event must leave the first one's event in place.
  second.SetOnCallOut(nullptr);
  EXPECT_TRUE(first.IsMatch(id, u"a", 1, 0, {}));
  EXPECT_EQ(calls, 1);
}

// A callout event that runs a match of its own: the inner match's callouts reach the inner
// component, and what the inner event throws leaves the inner match only; afterwards the
// outer match's callouts reach the outer component again.
TEST(PatternCallouts, AMatchInsideACalloutKeepsEachComponentsCallouts) {
  TTestRegEx inner;
  std::vector<int> innerSeen;
  inner.SetOnCallOut([&](const TPcreCalloutBlock& ABlock, int&) {
    innerSeen.push_back(ABlock.CalloutNumber);
    // The throw leaves inner.IsMatch and is caught inside the outer event below.
    if (ABlock.CalloutNumber == 9) throw std::runtime_error("inner");
  });
  const int32_t counted = inner.Add(u"i(?C5)");
  const int32_t throwing = inner.Add(u"t(?C9)");
  TTestRegEx outer;
  std::vector<int> outerSeen;
  std::string caught;
  outer.SetOnCallOut([&](const TPcreCalloutBlock& ABlock, int&) {
    outerSeen.push_back(ABlock.CalloutNumber);
    // Only callout 1 runs the inner matches, and callout 2 must still reach outer afterwards.
    if (ABlock.CalloutNumber != 1) return;
    EXPECT_TRUE(inner.IsMatch(counted, u"i", 1, 0, {}));
    try {
      inner.IsMatch(throwing, u"t", 1, 0, {});
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  });
  const int32_t id = outer.Add(u"a(?C1)b(?C2)");
  EXPECT_TRUE(outer.IsMatch(id, u"ab", 1, 0, {}));
  // Outer saw both of its callouts and inner saw 5 and 9, with none crossing over.
  EXPECT_EQ(outerSeen, (std::vector<int>{1, 2}));
  EXPECT_EQ(innerSeen, (std::vector<int>{5, 9}));
  EXPECT_EQ(caught, "inner");
}

}  // namespace
}  // namespace vrd
