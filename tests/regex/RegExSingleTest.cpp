/*
 * Tests the single-pattern regex component in its three modes. In the first, activated patterns
 * sit in a bounded cache of compiled slots. In the thread-safe mode, only one-shot calls that
 * carry their own pattern are accepted. In the read-only mode, one pattern is fixed at
 * construction. The fixture wraps the component in a subclass that exposes each slot's tag, which
 * is the running count of successful compiles, so a test can tell a fresh compile from a cache
 * hit. Each test makes activations or operations in order and checks the IDs, tags and active
 * pattern, plus the error type, method and message raised on misuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegExErrorCatch.h"
#include "veredav/platform/NumberText.h"
#include "veredav/regex/RegExSingle.h"

namespace vrd {
namespace {

using E = TRegExError;
using M = TRegExMethod;
using PO = TPatternOption;

const TMatchOptions kDefault{TMatchOption::moUseDefault};
const TPatternOptions kDefaultPattern{PO::poUseDefault};

// Shows the slots, so that a test can tell a compile from a cache hit by the slot's tag.
class TTestSingle final : public TvrlRegExSingle {
 public:
  // nullptr gives the component no owner.
  TTestSingle() : TvrlRegExSingle(nullptr) {}
  // AID is a slot index. The tag is the compile number given when the slot was last filled,
  // counting from 1, and a cache hit leaves it unchanged.
  int32_t TagOf(int32_t AID) const { return FPattern[AID].PatternTag; }
  int32_t PatternCount() const { return FPatternCount; }
};

class Single : public ::testing::Test {
 protected:
  // The ID the activation gave, -1 when it failed.
  int32_t Activate(const String& APattern, TPatternOptions AOptions = {PO::poUseDefault}) {
    // FStatus is overwritten on every call, so checks after Activate see only the latest
    // activation.
    FRegEx.ActivatePattern(APattern, FStatus, AOptions);
    return FStatus.StoredPatternID;
  }

  TTestSingle FRegEx;
  TPatternStatus FStatus;
};

// Eviction follows compile order, not use. A compiles as 1 and B as 2, and reusing A keeps tag 1.
// So C (3) evicts A from slot 0, the next A (4) evicts B from slot 1, and B at the end evicts C
// (3) rather than A (4).
TEST_F(Single, CacheOfTwoEvictsTheOldest) {
  FRegEx.SetPatternCacheMaxCount(2);
  EXPECT_EQ(Activate(u"A"), 0);
  EXPECT_EQ(Activate(u"B"), 1);
  // Found, not compiled again.
  EXPECT_EQ(Activate(u"A"), 0);
  // A cache hit still reports success with no error.
  EXPECT_TRUE(FStatus.PatternOK);
  EXPECT_EQ(FStatus.ErrorType, E::reeNone);
  EXPECT_EQ(FRegEx.TagOf(0), 1);
  // A cache hit also makes that pattern the active one.
  EXPECT_EQ(FRegEx.GetPattern(), u"A");
  // C takes A's slot; A then takes B's.
  EXPECT_EQ(Activate(u"C"), 0);
  EXPECT_EQ(FRegEx.TagOf(0), 3);
  EXPECT_EQ(Activate(u"A"), 1);
  EXPECT_EQ(FRegEx.TagOf(1), 4);
  EXPECT_EQ(Activate(u"C"), 0);
  EXPECT_EQ(FRegEx.TagOf(0), 3);
  EXPECT_EQ(Activate(u"B"), 0);
  EXPECT_EQ(FRegEx.PatternCount(), 2);
  // B is now active. The default pattern options ignore case, so it matches the lowercase b in the
  // target.
  EXPECT_TRUE(FRegEx.IsMatch(u"xb", 1, 0, kDefault));
}

TEST_F(Single, AFailedCompileEvictsNothing) {
  FRegEx.SetPatternCacheMaxCount(2);
  EXPECT_EQ(Activate(u"A"), 0);
  // A failed compile returns ID -1, and the status carries the compile error.
  EXPECT_EQ(Activate(u"("), -1);
  EXPECT_EQ(FStatus.ErrorType, E::reePatternCompileFailed);
  // After a failed activation no pattern is active, even though A is still cached.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.IsMatch(u"a", 1, 0, kDefault); }).ErrorType, E::reePatternNoneActive);
  // B takes the slot the failure freed; A stays.
  EXPECT_EQ(Activate(u"B"), 1);
  EXPECT_EQ(Activate(u"A"), 0);
  // Tag 1 shows that A was found, not compiled again.
  EXPECT_EQ(FRegEx.TagOf(0), 1);
}

TEST_F(Single, WithoutACacheEachActivationCompiles) {
  // With the default cache size of 0, one slot is reused. Each successful activation compiles into
  // slot 0, and a failure returns -1 without adding a slot.
  for (const String p : {u"A", u"B", u"A", u"(", u"(", u"C"}) {
    SCOPED_TRACE(Utf16ToUtf8(p));
    const int32_t id = Activate(p);
    EXPECT_EQ(id, p == u"(" ? -1 : 0);
    EXPECT_EQ(FRegEx.PatternCount(), 1);
  }
  // Failed compiles take no compile number. A, B, A and C are compiles 1 to 4, and the two
  // failures between them leave the count at 3.
  EXPECT_EQ(FRegEx.TagOf(0), 4);
  EXPECT_EQ(FRegEx.GetPattern(), u"C");
}

// Activations that share a pattern, and those that do not.
TEST_F(Single, CacheKeysCompareEveryPart) {
  FRegEx.SetPatternCacheMaxCount(20);
  EXPECT_EQ(Activate(u"\\d"), 0);
  EXPECT_EQ(Activate(u"\\D"), 1);
  // The default options are the same bits as these.
  EXPECT_EQ(Activate(u"\\d", {PO::poIgnoreCase, PO::poDotMatchesAll}), 0);
  // Adding poNoStudy changes the key, so this pattern compiles into a new slot.
  EXPECT_EQ(Activate(u"\\d", {PO::poIgnoreCase, PO::poDotMatchesAll, PO::poNoStudy}), 2);
  // The getter returns the explicit set given to the activation.
  EXPECT_EQ(FRegEx.GetPatternOptions(), (TPatternOptions{PO::poIgnoreCase, PO::poDotMatchesAll, PO::poNoStudy}));
  // Text and bits are kept apart: \d1 with bits 5 is not \d with bits 15.
  EXPECT_EQ(Activate(u"\\d1"), 3);
  EXPECT_EQ(Activate(u"\\d", {PO::poIgnoreCase, PO::poMultiline, PO::poDotMatchesAll, PO::poIgnorePatternWhiteSpace}),
            4);
  // The active pattern is \d with the four extra options, and it matches the digit.
  EXPECT_TRUE(FRegEx.IsMatch(u"5", 1, 0, kDefault));
  // The same text in another encoding.
  FRegEx.ActivatePattern8("\\d", FStatus, kDefaultPattern);
  EXPECT_EQ(FStatus.StoredPatternID, 5);
  // The default ANSI choice resolves to Windows-1252, as the encoding getter shows below. So the
  // explicit Windows-1252 call and the wide-to-ANSI call both find slot 6.
  FRegEx.ActivatePatternA("\\d", FStatus, kDefaultPattern, TRegExEncoding::rceUseDefaultAnsi);
  EXPECT_EQ(FStatus.StoredPatternID, 6);
  FRegEx.ActivatePatternA("\\d", FStatus, kDefaultPattern, TRegExEncoding::rceWindows1252_Latin1);
  EXPECT_EQ(FStatus.StoredPatternID, 6);
  FRegEx.ActivatePatternAFromWide(u"\\d", FStatus, kDefaultPattern, TRegExEncoding::rceUseDefaultAnsi);
  EXPECT_EQ(FStatus.StoredPatternID, 6);
  EXPECT_EQ(FRegEx.GetPatternEncoding(), TRegExEncoding::rceWindows1252_Latin1);
  // UTF-8 is refused as an ANSI encoding, and this raises instead of reporting through FStatus.
  const EvrlRegExError e = CatchRegExError(
      [&] { FRegEx.ActivatePatternA("x", FStatus, kDefaultPattern, TRegExEncoding::rceUTF8); });
  EXPECT_EQ(e.ErrorType, E::reePatternAnsiEncodingInvalid);
  EXPECT_EQ(e.Message(), u"\"(UTF-8) is Invalid choice for Ansi encoding\" reported by Method \"ActivatePatternA\" "
                         u"on Class \"TvrlRegExSingle\".");
}

TEST_F(Single, CacheSizeWriter) {
  FRegEx.SetPatternCacheMaxCount(30);
  Activate(u"A");
  // Below the slot array's capacity (20): every pattern goes.
  FRegEx.SetPatternCacheMaxCount(25);
  EXPECT_EQ(FRegEx.GetPattern(), u"A");
  // 5 is below 20, so every slot is dropped and nothing is active.
  FRegEx.SetPatternCacheMaxCount(5);
  EXPECT_EQ(FRegEx.GetPatternCacheMaxCount(), 5);
  EXPECT_EQ(CatchRegExError([&] { FRegEx.GetPattern(); }).ErrorType, E::reePatternNoneActive);
  // After the clear the compile count starts again, so B gets slot 0 with tag 1.
  EXPECT_EQ(Activate(u"B"), 0);
  EXPECT_EQ(FRegEx.TagOf(0), 1);
  // A negative size is stored as 0, which turns the cache off.
  FRegEx.SetPatternCacheMaxCount(-3);
  EXPECT_EQ(FRegEx.GetPatternCacheMaxCount(), 0);
}

TEST_F(Single, ThreadSafeModeNeedsACacheForEverySlot) {
  // With the default cache size of 0, thread-safe mode is refused outright.
  EvrlRegExError e = CatchRegExError([&] { FRegEx.SetThreadSafe(true); });
  EXPECT_EQ(e.ErrorType, E::reeCacheSizeGT0Reqd);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameSetThreadSafe);
  FRegEx.SetPatternCacheMaxCount(10);
  // The message reports 20, the slot capacity after one activation, rather than the one pattern
  // activated. The size of 10 is below that capacity.
  Activate(u"A");
  e = CatchRegExError([&] { FRegEx.SetThreadSafe(true); });
  EXPECT_EQ(e.ErrorType, E::reeCacheSizeBelowExistingOnSetSafe);
  EXPECT_EQ(e.Message(), u"\"ThreadSafe cannot be set until Cache Size is set above existing pattern count (20)\" "
                         u"reported by Method \"SetThreadSafe\" on Class \"TvrlRegExSingle\".");
  // A refused switch leaves the mode off.
  EXPECT_FALSE(FRegEx.GetThreadSafe());

  // A size equal to the slot capacity is enough.
  FRegEx.SetPatternCacheMaxCount(20);
  FRegEx.SetThreadSafe(true);
  EXPECT_TRUE(FRegEx.GetThreadSafe());
  // In thread-safe mode the size can grow but cannot drop below the slot count.
  e = CatchRegExError([&] { FRegEx.SetPatternCacheMaxCount(5); });
  EXPECT_EQ(e.ErrorType, E::reeCacheSizeBelowExisting);
  EXPECT_EQ(e.Message(), u"\"ThreadSafe Cache Size cannot be reduced below existing pattern count\" reported by "
                         u"Method \"SetPatternCacheMaxCount\" on Class \"TvrlRegExSingle\".");
  FRegEx.SetPatternCacheMaxCount(50);
  EXPECT_EQ(FRegEx.GetPatternCacheMaxCount(), 50);
  // The pattern survived; switching off allows shrinking again.
  EXPECT_TRUE(FRegEx.IsMatch(u"A", u"a", 1, 0, kDefault, kDefaultPattern));
  FRegEx.SetThreadSafe(false);
  // With the mode off, shrinking below capacity clears the slots again.
  FRegEx.SetPatternCacheMaxCount(5);
  EXPECT_EQ(FRegEx.PatternCount(), 0);
}

// Configured as the module's default component.
TEST(SingleThreadSafe, TheCacheFillsUp) {
  // This is a standalone instance set up like the module default, with size 100 and thread-safe
  // mode on.
  TvrlRegExSingle regex(nullptr);
  regex.SetPatternCacheMaxCount(100);
  regex.SetThreadSafe(true);
  TPatternStatus status;
  // ASSERT stops at the first failure, so passing the loop shows that all 100 slots fill.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(regex.ActivatePattern(u"p" + IntToStr(i), status, kDefaultPattern));
  // A full thread-safe cache refuses the 101st pattern instead of evicting one. Activation returns
  // false and reports the refusal through the status.
  EXPECT_FALSE(regex.ActivatePattern(u"p100", status, kDefaultPattern));
  EXPECT_EQ(status.StoredPatternID, -1);
  EXPECT_EQ(status.ErrorType, E::reePatternCacheIsFull);
  EXPECT_EQ(status.ErrorDetail, u"Pattern Cache is Full");
  EXPECT_EQ(status.ErrorMessage, u"Pattern Cache is Full");
  EXPECT_EQ(status.ErrorCode, 65);
  EXPECT_EQ(status.ErrorOffsetInCodeUnits, 0);
  EXPECT_EQ(status.ErrorOffsetInCodePoints, 0);
  // The one-shot form raises the same refusal under its own method name.
  const EvrlRegExError e = CatchRegExError([&] { regex.IsMatch(u"p100", u"p100", 1, 0, kDefault, kDefaultPattern); });
  EXPECT_EQ(e.ErrorType, E::reePatternCacheIsFull);
  EXPECT_EQ(e.Message(), u"\"Pattern Cache is Full\" reported by Method \"IsMatch\" on Class \"TvrlRegExSingle\".");
  // Every cached pattern still serves.
  EXPECT_TRUE(regex.IsMatch(u"p0", u"xp0", 1, 0, kDefault, kDefaultPattern));
  EXPECT_TRUE(regex.IsMatch(u"p99", u"xp99", 1, 0, kDefault, kDefaultPattern));
}

TEST(SingleThreadSafe, TheModuleDefaultTakesOneShotOperationsOnly) {
  // DefaultRegEx hands back the same instance on each call.
  TvrlRegExSingle& regex = DefaultRegEx();
  EXPECT_EQ(&regex, &DefaultRegEx());
  EXPECT_EQ(regex.GetPatternCacheMaxCount(), 100);
  EXPECT_TRUE(regex.GetThreadSafe());
  // Operations that rely on an active pattern are refused on a thread-safe instance that is not
  // read-only.
  const EvrlRegExError e = CatchRegExError([&] { regex.IsMatch(u"abc", 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeMethodInvalidForThreadSafeNotRO);
  EXPECT_EQ(e.Message(), u"\"This method is invalid for a ThreadSafe but not ReadOnly RegEx instance\" reported by "
                         u"Method \"IsMatch\" on Class \"TvrlRegExSingle\".");
  TMatchResult result;
  EXPECT_EQ(CatchRegExError([&] { regex.Match(result, u"a", 1, 0, kDefault); }).ErrorMainMethod, M::mnameMatch);
  EXPECT_EQ(CatchRegExError([&] { regex.Split(u"a", -1, 1, 0, kDefault); }).ErrorMainMethod, M::mnameSplit);
  // One-shot calls work. The default pattern options ignore case, so B matches abc.
  EXPECT_TRUE(regex.IsMatch(u"B", u"abc", 1, 0, kDefault, kDefaultPattern));
  EXPECT_FALSE(regex.IsMatch(u"d", u"abc", 1, 0, kDefault, kDefaultPattern));
}

TEST(SingleReadOnly, OneFixedPattern) {
  // Constructing with a pattern gives a read-only instance that compiles the pattern at once.
  TvrlRegExSingle regex(nullptr, String(u"(\\w)(\\d)"), {PO::poUseDefault});
  // poUseDefault maps to nothing: no ignoring case.
  EXPECT_EQ(regex.GetPatternOptions(), TPatternOptions{});
  EXPECT_EQ(regex.GetPattern(), u"(\\w)(\\d)");
  EXPECT_TRUE(regex.IsMatch(u"-a1", 1, 0, kDefault));
  // $2$1 swaps the two groups within each match.
  EXPECT_EQ(regex.Replace(u"a1 b2", u"$2$1", -1, 1, 0, kDefault), u"1a 2b");
  // Captured groups go between the pieces. First comes the empty piece before a1, then a and 1,
  // then the separator text -, then b and 2. Nothing follows the last match, so no trailing piece
  // is added.
  EXPECT_EQ(regex.Split(u"a1-b2", -1, 1, 0, kDefault), (TUnicodeStringDynArray{u"", u"a", u"1", u"-", u"b", u"2"}));

  // The helper checks that the call raises the read-only error under its own method name.
  const auto refused = [&](const std::function<void()>& AAction, TRegExMethod AMethod) {
    const EvrlRegExError e = CatchRegExError(AAction);
    EXPECT_EQ(e.ErrorType, E::reeMethodInvalidForReadOnly);
    EXPECT_EQ(e.ErrorMainMethod, AMethod);
  };
  TPatternStatus status;
  refused([&] { regex.ActivatePattern(u"x", status, kDefaultPattern); }, M::mnameActivatePattern);
  refused([&] { regex.ActivatePatternAFromWide(u"x", status, kDefaultPattern, TRegExEncoding::rceUTF8); },
          M::mnameActivatePatternAFromWide);
  refused([&] { regex.IsMatch(u"x", u"x", 1, 0, kDefault, kDefaultPattern); }, M::mnameIsMatch);
  refused([&] { regex.SplitA("x", "x", -1, 1, 0, kDefault, kDefaultPattern, TRegExEncoding::rceUTF8); },
          M::mnameSplitA);
  // The cache-size and mode setters are refused too.
  refused([&] { regex.SetPatternCacheMaxCount(10); }, M::mnameSetPatternCacheMaxCount);
  refused([&] { regex.SetThreadSafe(true); }, M::mnameSetThreadSafe);
  EXPECT_EQ(CatchRegExError([&] { regex.SetThreadSafe(true); }).Message(),
            u"\"This method is invalid for a ReadOnly RegEx instance\" reported by Method \"SetThreadSafe\" on Class "
            u"\"TvrlRegExSingle\".");
  // Refused calls leave the fixed pattern in place.
  EXPECT_EQ(regex.GetPattern(), u"(\\w)(\\d)");
}

TEST(SingleReadOnly, EightBitFlavoursAndFailures) {
  // The Utf8String overload sets the encoding to UTF-8 and keeps poNoStudy as given.
  TvrlRegExSingle utf8(nullptr, Utf8String("\xC3\xA9+"), {PO::poNoStudy});
  EXPECT_EQ(utf8.GetPatternEncoding(), TRegExEncoding::rceUTF8);
  EXPECT_EQ(utf8.GetPatternOptions(), TPatternOptions{PO::poNoStudy});
  EXPECT_EQ(utf8.Replace8("a\xC3\xA9\xC3\xA9", "-", -1, 1, 0, kDefault), "a-");
  // The std::string overload takes an ANSI encoding, and the default ANSI choice resolves to
  // Windows-1252.
  TvrlRegExSingle ansi(nullptr, std::string("\xE9"), {PO::poIgnoreCase}, TRegExEncoding::rceUseDefaultAnsi);
  EXPECT_EQ(ansi.GetPatternEncoding(), TRegExEncoding::rceWindows1252_Latin1);
  EXPECT_TRUE(ansi.IsMatchA("x\xE9", 1, 0, kDefault));

  // A compile failure in the constructor raises under CreateReadOnly.
  EvrlRegExError e = CatchRegExError([] { TvrlRegExSingle bad(nullptr, String(u"a\u00E9("), {}); });
  EXPECT_EQ(e.ErrorType, E::reePatternCompileFailed);
  EXPECT_EQ(e.ErrorOffset, 4);
  EXPECT_EQ(e.Message(), u"\"Error in Pattern: \"missing )\" at offset (4)\" reported by Method \"CreateReadOnly\" on "
                         u"Class \"TvrlRegExSingle\".");
  e = CatchRegExError([] { TvrlRegExSingle bad(nullptr, Utf8String("["), {}); });
  EXPECT_EQ(e.ErrorMainMethod, M::mnameCreateReadOnly);
  // UTF-16 is refused as an ANSI encoding at construction.
  e = CatchRegExError([] { TvrlRegExSingle bad(nullptr, std::string("x"), {}, TRegExEncoding::rceUTF16); });
  EXPECT_EQ(e.ErrorType, E::reePatternAnsiEncodingInvalid);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameCreateReadOnly);
  // A failed construction leaves its owner's list.
  TComponent owner(nullptr);
  // When the constructor throws, the new expression frees the memory, so the owner's component
  // count is what is left to check.
  EXPECT_THROW(new TvrlRegExSingle(&owner, String(u"("), {}), EvrlRegExError);
  EXPECT_EQ(owner.GetComponentCount(), 0);
}

TEST_F(Single, OperationsOnTheActivePattern) {
  // Before any activation, operations on the active pattern raise the no-active error.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.Split(u"a", -1, 1, 0, kDefault); }).ErrorType, E::reePatternNoneActive);
  ASSERT_EQ(Activate(u"(?<key>\\w+)=(\\w+)"), 0);
  TMatchResult unset;
  // This overload takes no target, so the result must already hold one.
  EvrlRegExError e = CatchRegExError([&] { FRegEx.Match(unset, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, E::reeTargetMustBeSet);
  EXPECT_EQ(e.Message(), u"\"Target must be set before calling this method\" reported by Method \"Match\" on Class "
                         u"\"TvrlRegExSingle\".");
  TMatchCollection matches;
  ASSERT_TRUE(FRegEx.Matches(matches, u"a=1 b=2", 1, 0, kDefault));
  EXPECT_EQ(matches.GetMatchCount(), 2);
  // Items are indexed from zero, so item 1 is the second match, b=2.
  EXPECT_EQ(matches.GetItem(1).GroupValueByName(u"key"), u"b");
  // The named group key is group 1, and the unnamed value group is 2.
  EXPECT_EQ(FRegEx.PatternGroupNumberFromName(u"key"), 1);
  EXPECT_EQ(FRegEx.GetPatternNamedGroupNames(), std::vector<String>{u"key"});
  // A name lookup in the UTF-8 form raises on a UTF-16 active pattern.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.PatternGroupNumberFromName8("x"); }).ErrorMainMethod,
            M::mnamePatternGroupNumberFromName8);
  // The evaluator gets the target and the group offsets, and returns group 2 upper-cased.
  const TMatchEvaluator upper = [](const char16_t* ATarget, const TGroupStartEndArray& AGroups, int32_t) {
    return UpperCase(String(ATarget + AGroups[2].OffsetToStart, ATarget + AGroups[2].OffsetAfterEnd));
  };
  // A count of 1 replaces only the first match, so b=y is left as it is.
  EXPECT_EQ(FRegEx.ReplaceEval(u"a=x b=y", upper, 1, 1, 0, kDefault), u"X b=y");
  e = CatchRegExError([&] { FRegEx.Replace8("a=1", "$1", -1, 1, 0, kDefault); });
  // An 8-bit operation on a UTF-16 active pattern raises an encoding mismatch.
  EXPECT_EQ(e.ErrorType, E::reeEncodingMismatch);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameReplace8);

  // This makes a UTF-8 pattern the active one.
  FRegEx.ActivatePattern8("(\\w)=", FStatus, kDefaultPattern);
  TMatchResult result;
  ASSERT_TRUE(FRegEx.Match8(result, "a=b=", 1, 0, kDefault));
  // MatchNext moves the result on to the next match in the same target.
  ASSERT_TRUE(result.MatchNext());
  EXPECT_EQ(result.GetValue8(), "b=");
  // The pieces are: an empty piece before the first match, group a, an empty piece between the two
  // adjacent matches, group b, and then the rest, c.
  EXPECT_EQ(FRegEx.Split8("a=b=c", -1, 1, 0, kDefault), (TUTF8StringDynArray{"", "a", "", "b", "c"}));
  // ANSI-only operations refuse a UTF-8 active pattern.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.MatchA(result, "a=", 1, 0, kDefault); }).ErrorType,
            E::reeAnsiEncodingRequired);
}

// With the fixture's cache size of 0, each one-shot call compiles its pattern into the single
// slot.
TEST_F(Single, OneShotOperations) {
  TMatchResult result;
  ASSERT_TRUE(FRegEx.Match(result, u"(\\d+)", u"ab 42", 1, 0, kDefault, kDefaultPattern));
  EXPECT_EQ(result.GroupValue(1), u"42");
  // An empty option set means case is not ignored, so only the lowercase b is replaced.
  EXPECT_EQ(FRegEx.Replace(u"b", u"abcB", u"-", -1, 1, 0, kDefault, {}), u"a-cB");
  EXPECT_EQ(FRegEx.Split(u",", u"a,b", -1, 1, 0, kDefault, kDefaultPattern), (TUnicodeStringDynArray{u"a", u"b"}));
  EXPECT_EQ(FRegEx.Replace8("\xC3\xA9", "x\xC3\xA9", "e", -1, 1, 0, kDefault, kDefaultPattern), "xe");
  TMatchCollection matches;
  ASSERT_TRUE(FRegEx.MatchesA(matches, "\xFF", "\xDF\xFF", 1, 0, kDefault, kDefaultPattern,
                              TRegExEncoding::rceWindows1251_Cyrillic));
  EXPECT_EQ(matches.GetMatchCount(), 2);
  EXPECT_EQ(FRegEx.SplitA(";", "a;b", -1, 1, 0, kDefault, kDefaultPattern, TRegExEncoding::rceUseDefaultAnsi),
            (TAnsiStringDynArray{"a", "b"}));
  // The last one-shot pattern is the active one.
  EXPECT_EQ(FRegEx.GetPatternA(), ";");

  // A pattern that fails raises under the operation's name.
  EvrlRegExError e = CatchRegExError([&] { FRegEx.Replace(u"\u00E9[", u"x", u"y", -1, 1, 0, kDefault, {}); });
  EXPECT_EQ(e.ErrorType, E::reePatternCompileFailed);
  EXPECT_EQ(e.ErrorOffset, 3);
  EXPECT_EQ(e.Message(), u"\"Error in Pattern: \"missing terminating ] for character class\" at offset (3)\" "
                         u"reported by Method \"Replace\" on Class \"TvrlRegExSingle\".");
  // UTF-16 is not an ANSI encoding, so the call raises under IsMatchA.
  e = CatchRegExError([&] { FRegEx.IsMatchA("x", "x", 1, 0, kDefault, {}, TRegExEncoding::rceUTF16); });
  EXPECT_EQ(e.ErrorType, E::reePatternAnsiEncodingInvalid);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameIsMatchA);
  // Options are checked before anything is compiled.
  e = CatchRegExError(
      [&] { FRegEx.IsMatch(u"x", u"x", 1, 0, kDefault, {PO::poNewLineCr, PO::poNewLineAny}); });
  // The CR and any-newline options conflict with each other.
  EXPECT_EQ(e.ErrorType, E::reePatternOptionsInvalidNewLine);
  // This match option is refused by this component.
  EXPECT_EQ(CatchRegExError([&] { FRegEx.IsMatch(u"x", u"x", 1, 0, {TMatchOption::moDfaShortest}, {}); }).ErrorType,
            E::reeMatchOptionInvalidDfaShortest);
}

}  // namespace
}  // namespace vrd
