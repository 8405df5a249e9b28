/*
 * Tests the regex library's matching through TTestRegEx, TMatchCollection and TMatchResult:
 * finding matches, reading groups, MatchNext, start and count ranges, and the errors raised for
 * bad input. A test first adds a pattern, which gives back an ID. It then sets the target on a
 * collection or result, and only after that calls GetMatches or GetMatchWithPrepare. Helpers turn
 * results into (start, length) or (start, end) lists. These lists are compared with std::find
 * searches, with character starts worked out by hand, or with a hand-made UTF-8 encoding, so the
 * UTF-16 and UTF-8 front ends can be checked against each other. Raised errors are captured with
 * CatchRegExError and checked by type, method names and message text.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RegExTestComponent.h"
#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

using E = TRegExError;
using M = TRegExMethod;
using Spans = std::vector<std::pair<int32_t, int32_t>>;  // start offset, length

// Shared by most tests; the lone-surrogate test declares a local copy with the same value.
const TMatchOptions kDefault{TMatchOption::moUseDefault};
// Given to both Add and Add8 in the literal test, so the wide and the narrow pattern compile under
// the same options.
const TPatternOptions kExact{};  // case-sensitive, studied

// Each match's start offset and length, in collection order and in the target's own units (code
// units for a UTF-16 target, bytes for a UTF-8 one). An empty collection gives an empty list.
Spans SpansOf(const TMatchCollection& ACollection) {
  Spans spans;
  for (int32_t i = 0; i < ACollection.GetMatchCount(); ++i)
    spans.emplace_back(ACollection.GetItem(i).GetMatchedStartOffset(), ACollection.GetItem(i).GetMatchedLength());
  return spans;
}

// Every match by MatchNext from a first match over the whole target.
Spans SpansByMatchNext(TTestRegEx& ARegEx, int32_t AID, TMatchResult& AResult) {
  // The caller must set AResult's target first. The first search starts at StartAt 1 with Count 0,
  // which means to the end, and each MatchNext goes on from the previous match until it returns
  // false, so the spans come out in target order.
  Spans spans;
  for (bool found = ARegEx.GetMatchWithPrepare(AID, 1, 0, kDefault, M::mnameMatch, AResult); found;
       found = AResult.MatchNext())
    spans.emplace_back(AResult.GetMatchedStartOffset(), AResult.GetMatchedLength());
  return spans;
}

// Finds occurrences that do not overlap, starting each new find after the whole needle. Offsets
// are in the string type's units, so a u16string gives code units and a std::string gives bytes,
// matching what SpansOf reports for the same front end.
template <typename S>
Spans PlainSearch(const S& AText, const S& ANeedle) {
  Spans spans;
  for (size_t at = AText.find(ANeedle); at != S::npos; at = AText.find(ANeedle, at + ANeedle.size()))
    spans.emplace_back(static_cast<int32_t>(at), static_cast<int32_t>(ANeedle.size()));
  return spans;
}

// The second match is on CONTEXT in capitals, so the test expects Add without options to match
// regardless of case.
TEST(Matches, ThePanelSpecificationCall) {
  TTestRegEx regex;
  // The lazy group stops at the first closing quote, so the a="1" attribute never becomes part of
  // the value.
  const int32_t id = regex.Add(u"\\scontext=\"(.*?)\"");
  const String text = u"<Setting context=\"Test\" a=\"1\"/>\r\n<Setting CONTEXT=\"Live \u00E9\"/>";
  TMatchCollection matches;
  matches.SetTargetString(text);
  // GetMatches returns true when at least one match was found.
  ASSERT_TRUE(regex.GetMatches(id, 1, 0, kDefault, matches));
  ASSERT_EQ(matches.GetMatchCount(), 2);
  EXPECT_EQ(matches.GetItem(0).GroupValue(1), u"Test");
  EXPECT_EQ(matches.GetItem(1).GroupValue(1), u"Live \u00E9");
  // GroupValue8 gives the group as UTF-8 bytes, so e-acute comes out as its two bytes.
  EXPECT_EQ(matches.GetItem(1).GroupValue8(1), "Live \xC3\xA9");
  // The whole match includes the leading space that \s consumed.
  EXPECT_EQ(matches.GetItem(0).GetValue(), u" context=\"Test\"");
  EXPECT_EQ(matches.GetItem(0).GetMatchCollection(), &matches);
  // With two matches, both -1 and 2 are out of range, and the message quotes the rejected index.
  for (const int32_t bad : {-1, 2}) {
    const EvrlRegExError e = CatchRegExError([&] { matches.GetItem(bad); });
    EXPECT_EQ(e.ErrorType, E::reeMatchCollectionIndexInvalid);
    EXPECT_EQ(e.Message(), u"\"MatchCollection Index out of bounds (" + U(std::to_string(bad)) +
                               u")\" reported by Method \"GetItem\" on Class \"TMatchCollection\".");
  }
  const TMatchResult& first = matches.GetItem(0);
  // The group count counts the whole match as well, so here it is 2 and index 2 is past the last
  // group.
  EXPECT_EQ(CatchRegExError([&] { first.GroupValue(first.GetGroupCount()); }).ErrorType, E::reeGroupNumInvalid);

  // Nothing found: false and an empty collection.
  matches.SetTargetString(u"no attributes");
  // Reusing the collection on a new target gives false and no items, not the earlier results.
  EXPECT_FALSE(regex.GetMatches(id, 1, 0, kDefault, matches));
  EXPECT_EQ(matches.GetMatchCount(), 0);
}

// Characters of one to four UTF-8 bytes, with needles before, inside and after them.
const String kMixed = u"a\u20AC\U0001F600\u00E9 xa\U0001F600b\u20AC\u20AC\U0001F600\U0001F600\u00E9 a\U0001F600";

// For each needle the UTF-16 pattern runs over kMixed and the UTF-8 pattern runs over its UTF-8
// form, and each result list must equal the plain find in the same units.
TEST(Matches, LiteralMatchesAgreeWithAPlainSearch) {
  const Utf8String mixed8 = Utf16ToUtf8(kMixed);
  // The needles are single characters of one to four UTF-8 bytes, and pairs whose halves sit in
  // different characters.
  for (const String needle : {u"a", u"\u00E9", u"\u20AC", u"\U0001F600", u"a\U0001F600", u"\U0001F600b",
                              u"\u20AC\U0001F600", u"\u00E9 a", u"\U0001F600\U0001F600", u"\u20AC\u20AC"}) {
    SCOPED_TRACE(Utf16ToUtf8(needle));
    TTestRegEx regex;
    const int32_t wide = regex.Add(needle, kExact);
    const int32_t utf8 = regex.Add8(Utf16ToUtf8(needle), kExact);

    TMatchCollection matches;
    matches.SetTargetString(kMixed);
    regex.GetMatches(wide, 1, 0, kDefault, matches);
    // Offsets are code units, so the grinning face takes two.
    EXPECT_EQ(SpansOf(matches), PlainSearch(kMixed, needle));
    for (int32_t i = 0; i < matches.GetMatchCount(); ++i) EXPECT_EQ(matches.GetItem(i).GetValue(), needle);

    TMatchCollection matches8;
    matches8.SetTargetString8(mixed8);
    regex.GetMatches(utf8, 1, 0, kDefault, matches8);
    // Here the offsets are bytes, so the same matches sit at different numbers than in the UTF-16
    // run.
    EXPECT_EQ(SpansOf(matches8), PlainSearch(mixed8, Utf16ToUtf8(needle)));
    // GetValue returns UTF-16 even for a UTF-8 target, which is why it is compared with the UTF-16
    // needle.
    for (int32_t i = 0; i < matches8.GetMatchCount(); ++i) EXPECT_EQ(matches8.GetItem(i).GetValue(), needle);

    TMatchResult result;
    result.SetTargetString(kMixed);
    // Going match by match with MatchNext must give the same list as the collection.
    EXPECT_EQ(SpansByMatchNext(regex, wide, result), PlainSearch(kMixed, needle));
  }
}

// The start offsets of the characters of a UTF-16 text, and its end.
std::vector<int32_t> CharacterStarts(std::u16string_view AText) {
  // A high surrogate (D800 to DBFF) begins a pair, so the step is two. For kMixed the starts are a
  // 0, euro 1, face 2, e-acute 4, and so on up to the last face at 20.
  std::vector<int32_t> starts;
  for (size_t i = 0; i < AText.size(); i += (AText[i] >= 0xD800 && AText[i] <= 0xDBFF) ? 2 : 1)
    starts.push_back(static_cast<int32_t>(i));
  // The end is added as well, so starts[i + 1] - starts[i] is each character's length and the list
  // has one more entry than there are characters.
  starts.push_back(static_cast<int32_t>(AText.size()));
  return starts;
}

// The dot and the empty pattern must step a whole character at a time and never stop between the
// halves of a pair.
TEST(Matches, EmptyMatchesAdvanceByWholeCharacters) {
  const std::vector<int32_t> starts = CharacterStarts(kMixed);
  Spans everyCharacter, emptyAtEach;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    // For example, the face at 2 gives the span {2, 2}.
    everyCharacter.emplace_back(starts[i], starts[i + 1] - starts[i]);
    // There is no entry at the end of the text: the test expects GetMatches to stop before an
    // empty match there.
    emptyAtEach.emplace_back(starts[i], 0);
  }
  TTestRegEx regex;
  struct Case {
    String Pattern;
    Spans Expected;
  };
  // The lookahead matches empty at each face's start: 2, 8, 13, 15 and 20 in kMixed.
  const Case cases[] = {{u".", everyCharacter}, {u"", emptyAtEach}, {u"(?=\U0001F600)", {{2, 0}, {8, 0}, {13, 0}, {15, 0}, {20, 0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Pattern));
    const int32_t id = regex.Add(c.Pattern);
    TMatchCollection matches;
    matches.SetTargetString(kMixed);
    regex.GetMatches(id, 1, 0, kDefault, matches);
    EXPECT_EQ(SpansOf(matches), c.Expected);
  }

  // The same in UTF-8: an empty pattern stops at each character's first byte.
  const Utf8String mixed8 = Utf16ToUtf8(kMixed);
  TMatchCollection matches8;
  matches8.SetTargetString8(mixed8);
  regex.GetMatches(regex.Add8(""), 1, 0, kDefault, matches8);
  // One empty match per character, the same count as in the UTF-16 run.
  ASSERT_EQ(matches8.GetMatchCount(), static_cast<int32_t>(starts.size()) - 1);
  for (int32_t i = 0; i < matches8.GetMatchCount(); ++i) {
    const int32_t at = matches8.GetItem(i).GetMatchedStartOffset();
    // A byte whose top two bits are 10 continues a character, so no match may start at one.
    EXPECT_NE(static_cast<unsigned char>(mixed8[at]) & 0xC0, 0x80) << at;
  }
}

// The UTF-8 form of a UTF-16 text written out plainly (a lone low surrogate as three bytes), and
// for every byte the code unit its character begins at, with one more entry for the end.
struct TPlainUtf8 {
  // Bytes holds the encoded text. UnitOfByte has one entry per byte plus one for the end.
  // ByteOfUnit has one entry per code unit plus the end, with -1 at the low half of a pair.
  Utf8String Bytes;
  std::vector<int32_t> UnitOfByte;
  std::vector<int32_t> ByteOfUnit;  // for the units that begin a character, and the end
};

// Encodes code point by code point. Only a high surrogate starts a pair, so a lone low surrogate
// falls into the three-byte branch.
TPlainUtf8 PlainUtf8(std::u16string_view AText) {
  TPlainUtf8 r;
  // Starts every unit at -1; the loop fills in only the units a character begins at, and the low
  // half of a pair keeps -1.
  r.ByteOfUnit.assign(AText.size() + 1, -1);
  for (size_t u = 0; u < AText.size();) {
    char32_t c = AText[u];
    const bool pair = c >= 0xD800 && c <= 0xDBFF;
    // For the pair D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The texts used
    // here have lone low surrogates only, so a high surrogate always has its low half next.
    if (pair) c = 0x10000 + ((c & 0x3FF) << 10) + (AText[u + 1] & 0x3FF);
    // Taken before appending, so it is the character's first byte.
    r.ByteOfUnit[u] = static_cast<int32_t>(r.Bytes.size());
    if (c < 0x80) {
      r.Bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      r.Bytes += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      r.Bytes += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      r.Bytes += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                  static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    // Every byte just written maps to the unit where its character starts; e-acute at unit 4 adds
    // two entries of 4.
    r.UnitOfByte.resize(r.Bytes.size(), static_cast<int32_t>(u));
    u += pair ? 2 : 1;
  }
  // Lets a group that ends at the last byte map to the unit count.
  r.UnitOfByte.push_back(static_cast<int32_t>(AText.size()));
  // The end of the text in units maps to its length in bytes.
  r.ByteOfUnit.back() = static_cast<int32_t>(r.Bytes.size());
  return r;
}

// Every group of every match, in the target's units.
using Groups = std::vector<std::vector<std::pair<int32_t, int32_t>>>;

// Each group becomes [start, end) in the target's units. An unset group reports start -1 and
// length 0, so it turns into (-1, -1).
Groups GroupsOf(const TMatchCollection& ACollection) {
  Groups groups;
  for (int32_t i = 0; i < ACollection.GetMatchCount(); ++i) {
    const TMatchResult& match = ACollection.GetItem(i);
    groups.emplace_back();
    for (int32_t g = 0; g < match.GetGroupCount(); ++g)
      groups.back().emplace_back(match.GroupStartOffset(g), match.GroupStartOffset(g) + match.GroupLength(g));
  }
  return groups;
}

// Byte offsets of the UTF-8 front end turned into code units by the plain walk.
Groups InUnits(Groups AGroups, const TPlainUtf8& AText) {
  // Groups with a negative start are left as they are, so they stay equal to the UTF-16 front
  // end's (-1, -1).
  for (auto& match : AGroups)
    for (auto& [start, end] : match)
      if (start >= 0) {
        // Group edges fall on character starts, so each byte maps to the first unit of its
        // character.
        start = AText.UnitOfByte[static_cast<size_t>(start)];
        end = AText.UnitOfByte[static_cast<size_t>(end)];
      }
  return AGroups;
}

// Long texts of ASCII runs of every length around the engine's and the converter's block sizes,
// two- and three-byte characters, surrogate pairs and (with the UTF-8 check off) lone low
// surrogates: the UTF-16 front end reports the groups of the UTF-8 front end over the same text,
// in code units, over the whole text and over ranges, and for single searches started in any order.
TEST(Matches, Utf16OffsetsAgreeWithTheUtf8FrontEnd) {
  // Eleven pieces mixing CJK, e-acute, faces and other astral characters, quotes, Cyrillic, U+FFFD
  // and CRLF.
  const std::u16string_view pieces[] = {u"\u6771\u4EAC", u"a", u"\u00E9t\u00E9", u"\U0001F600", u"=\"",
                                        u"\u5927\u962A\u5E02\u5317\u533A", u"\U00010348\U0001F601", u"\u0416",
                                        u" context=\"", u"\uFFFD", u"\r\n"};
  String mixed, cjk, lone;
  for (int i = 0; i < 400; ++i) {
    // The index formula keeps changing the piece order, so pieces meet in many different neighbour
    // pairs.
    mixed += pieces[(i * 7 + i / 5) % 11];
    // Runs of 0 to 36 x's, so ASCII runs of many lengths lie between multi-byte characters.
    mixed += String(static_cast<size_t>(i % 37), u'x');
    cjk += pieces[(i * 3 + i / 4) % 11];
    // Every sixth round adds an a; the other rounds add the five-character CJK piece, so this text
    // is mostly three-byte characters.
    cjk += pieces[(i + 5) % 6 == 0 ? 1 : 5];
    lone += pieces[(i * 5 + i / 3) % 11];
    // Every thirteenth round adds a lone low surrogate and up to 18 y's.
    if (i % 13 == 0) lone += u"\xDC00" + String(static_cast<size_t>(i % 19), u'y');
  }
  // A long ASCII run comes before the first non-ASCII character, which is the very last one.
  const String ascii = String(1000, u'x') + u" context=\"\" " + String(50, u'y') + u"\u00E9";
  struct TText {
    std::u16string_view Name;
    // A reference to the texts above, which outlive the loop.
    const String& Text;
    TMatchOptions Options;
  };
  const TText texts[] = {{u"mixed", mixed, {}},
                         {u"cjk", cjk, {}},
                         {u"ascii", ascii, {}},
                         {u"lone low surrogates", lone, {TMatchOption::moNoUtf8Check}}};
  // The patterns cover a lazy group, alternatives that leave groups unset, a pattern that can
  // match empty, a lookahead with an empty alternative, three arbitrary characters and a negated
  // class.
  const std::u16string_view patterns[] = {u"context=\"(.*?)\"",
                                          u"(\\x{1F600})|(x+)(\u00E9)?",
                                          u"x*",
                                          u"(?=\\x{1F601})|\u4EAC(.)",
                                          u"(.)(.)(.)",
                                          u"[^x]+"};
  for (const TText& t : texts) {
    const TPlainUtf8 plain = PlainUtf8(t.Text);
    const auto units = static_cast<int32_t>(t.Text.size());
    for (const std::u16string_view pattern : patterns) {
      SCOPED_TRACE(Utf16ToUtf8(t.Name) + " " + Utf16ToUtf8(pattern));
      TTestRegEx regex;
      // The same pattern compiled once per front end, so only the encoding differs.
      const int32_t wide = regex.Add(String(pattern));
      const int32_t narrow = regex.Add8(Utf16ToUtf8(pattern));
      TMatchCollection matches, matches8;
      matches.SetTargetString(t.Text);
      matches8.SetTargetString8(plain.Bytes);
      // StartAt (1-based) and Count in code units; 0 counts to the end.
      const std::pair<int32_t, int32_t> ranges[] = {{1, 0}, {units / 3 + 1, 0}, {1, units / 2}, {units / 4, units / 3}};
      // StartAt moves forward off the low half of a pair, and Count grows until the range ends at
      // a character start. ByteOfUnit is -1 only at those low halves, and its end entry stops the
      // second loop.
      for (auto [startAt, count] : ranges) {
        // Whole characters at both ends.
        while (plain.ByteOfUnit[static_cast<size_t>(startAt - 1)] < 0) ++startAt;
        while (count > 0 && plain.ByteOfUnit[static_cast<size_t>(startAt - 1 + count)] < 0) ++count;
        // The same character's byte offset, made 1-based again.
        const int32_t startAt8 = plain.ByteOfUnit[static_cast<size_t>(startAt - 1)] + 1;
        const int32_t count8 =
            count == 0 ? 0 : plain.ByteOfUnit[static_cast<size_t>(startAt - 1 + count)] - startAt8 + 1;
        // Both collections are reused for every range; each call replaces their items.
        regex.GetMatches(wide, startAt, count, t.Options, matches);
        regex.GetMatches(narrow, startAt8, count8, t.Options, matches8);
        // The stream output names the range that failed.
        ASSERT_EQ(GroupsOf(matches), InUnits(GroupsOf(matches8), plain)) << startAt << " " << count;
      }
      // Single searches from starts that go back and forth over the text.
      TMatchResult result, result8;
      result.SetTargetString(t.Text);
      result8.SetTargetString8(plain.Bytes);
      for (int32_t k = 0; k < 40; ++k) {
        // k * 7919 mod units jumps forward and back across the text, so searches are not run in
        // rising order. The long keeps the product from overflowing.
        int32_t start = static_cast<int32_t>((k * 7919L) % units);
        while (plain.ByteOfUnit[static_cast<size_t>(start)] < 0) ++start;
        const bool found = regex.GetMatchWithPrepare(wide, start + 1, 0, t.Options, M::mnameMatch, result);
        // Both front ends must agree on whether anything was found from the same character.
        ASSERT_EQ(found, regex.GetMatchWithPrepare(narrow, plain.ByteOfUnit[static_cast<size_t>(start)] + 1, 0,
                                                   t.Options, M::mnameMatch8, result8));
        // Groups are compared only after a success, up to the UTF-8 result's group count.
        for (int32_t g = 0; found && g < result8.GetGroupCount(); ++g) {
          const int32_t start8 = result8.GroupStartOffset(g);
          // An unset group must be -1 in both.
          ASSERT_EQ(result.GroupStartOffset(g), start8 < 0 ? -1 : plain.UnitOfByte[static_cast<size_t>(start8)]);
          // The length in units is the difference of the unit positions at the group's end byte
          // and its start byte.
          ASSERT_EQ(result.GroupLength(g),
                    start8 < 0 ? 0
                               : plain.UnitOfByte[static_cast<size_t>(start8 + result8.GroupLength(g))] -
                                     plain.UnitOfByte[static_cast<size_t>(start8)]);
        }
      }
    }
  }
  // With the UTF-8 check, a lone low surrogate is refused by both front ends alike.
  TTestRegEx regex;
  TMatchCollection matches;
  matches.SetTargetString(lone);
  // A UTF-16 target is refused with the same UTF-8 error as a UTF-8 one, so its UTF-8 form is what
  // gets checked.
  EXPECT_EQ(CatchRegExError([&] { regex.GetMatches(regex.Add(u"y"), 1, 0, kDefault, matches); }).ErrorType,
            E::reeMatchTargetBadUTF8);
  // The three-byte form of the lone surrogate is refused by the UTF-8 front end too.
  matches.SetTargetString8(PlainUtf8(lone).Bytes);
  EXPECT_EQ(CatchRegExError([&] { regex.GetMatches(regex.Add8("y"), 1, 0, kDefault, matches); }).ErrorType,
            E::reeMatchTargetBadUTF8);
}

TEST(Matches, AnEmptyPatternOverAstralTextEndsWithoutSplittingAPair) {
  TTestRegEx regex;
  const String text = u"\U0001F600\U0001F601";
  const int32_t empty = regex.Add(u"");
  TMatchCollection matches;
  matches.SetTargetString(text);
  regex.GetMatches(empty, 1, 0, kDefault, matches);
  // There is no stop inside a pair at 1, and GetMatches gives no empty match at the end, 4.
  EXPECT_EQ(SpansOf(matches), (Spans{{0, 0}, {2, 0}}));

  // MatchNext goes on to an empty match at the end and then stops.
  TMatchResult result;
  result.SetTargetString(text);
  // Unlike GetMatches, MatchNext does give the empty match at the end before it stops.
  EXPECT_EQ(SpansByMatchNext(regex, empty, result), (Spans{{0, 0}, {2, 0}, {4, 0}}));
  // After the final false, the result holds the failure: no success and reeMatchNotFound.
  EXPECT_FALSE(result.GetSuccess());
  EXPECT_EQ(result.GetMatchError(), E::reeMatchNotFound);

  // Empty and non-empty matches in turn.
  const int32_t xs = regex.Add(u"x*");
  matches.SetTargetString(u"\U0001F600x\U0001F600");
  regex.GetMatches(xs, 1, 0, kDefault, matches);
  // An empty match at 0, since the face is not x, then "x" at 2, then an empty match at 3 before
  // the second face. Nothing comes at the end, 5.
  EXPECT_EQ(SpansOf(matches), (Spans{{0, 0}, {2, 1}, {3, 0}}));

  const Utf8String text8 = "\xF0\x9F\x98\x80\xC3\xA9";
  matches.SetTargetString8(text8);
  regex.GetMatches(regex.Add8(""), 1, 0, kDefault, matches);
  // Empty matches at the face's first byte, 0, and at e-acute's, 4; none inside either, and none
  // at the end, 6.
  EXPECT_EQ(SpansOf(matches), (Spans{{0, 0}, {4, 0}}));
}

TEST(Matches, StartAtAfterAstralCharacters) {
  TTestRegEx regex;
  const int32_t any = regex.Add(u".");
  TMatchResult result;
  result.SetTargetString(u"\U0001F600\U0001F601x");
  // StartAt is 1-based: 3 is unit 2, the start of the second face.
  ASSERT_TRUE(regex.GetMatchWithPrepare(any, 3, 0, kDefault, M::mnameMatch, result));
  EXPECT_EQ(result.GetMatchedStartOffset(), 2);
  EXPECT_EQ(result.GetValue(), u"\U0001F601");
  // StartAt 5 is unit 4, the x. GetMatchedStartIndex is 1-based and gives 5, while the offset is
  // 4.
  ASSERT_TRUE(regex.GetMatchWithPrepare(any, 5, 0, kDefault, M::mnameMatch, result));
  EXPECT_EQ(result.GetMatchedStartIndex(), 5);
  EXPECT_EQ(result.GetValue(), u"x");
  // A start inside a pair is refused.
  const EvrlRegExError inside =
      CatchRegExError([&] { regex.GetMatchWithPrepare(any, 2, 0, kDefault, M::mnameMatch, result); });
  EXPECT_EQ(inside.ErrorType, E::reeMatchStartOffsetNotUTF8Char);
  // The error names GetMatch as the sub-method, the step inside the search where it was raised.
  EXPECT_EQ(inside.ErrorSubMethod, M::mnameGetMatch);

  const int32_t any8 = regex.Add8(".");
  result.SetTargetString8("\xF0\x9F\x98\x80x");
  // StartAt 5 is byte 4, just after the four-byte face.
  ASSERT_TRUE(regex.GetMatchWithPrepare(any8, 5, 0, kDefault, M::mnameMatch8, result));
  EXPECT_EQ(result.GetMatchedStartOffset(), 4);
  // StartAt 3 is byte 2, a continuation byte of the face.
  EXPECT_EQ(CatchRegExError([&] { regex.GetMatchWithPrepare(any8, 3, 0, kDefault, M::mnameMatch8, result); })
                .ErrorType,
            E::reeMatchStartOffsetNotUTF8Char);
}

TEST(Matches, CountAtAMultiByteBoundary) {
  TTestRegEx regex;
  const int32_t any8 = regex.Add8(".");
  const Utf8String text = "\xC3\xA9\xE2\x82\xACx";  // e-acute, euro sign, x
  TMatchCollection matches;
  matches.SetTargetString8(text);
  // Count 2 covers e-acute exactly, so one match.
  regex.GetMatches(any8, 1, 2, kDefault, matches);
  EXPECT_EQ(SpansOf(matches), (Spans{{0, 2}}));
  // Five bytes cover e-acute and the euro sign.
  regex.GetMatches(any8, 1, 5, kDefault, matches);
  EXPECT_EQ(SpansOf(matches), (Spans{{0, 2}, {2, 3}}));
  // StartAt 3 is byte 2; four bytes cover the euro sign and x.
  regex.GetMatches(any8, 3, 4, kDefault, matches);
  EXPECT_EQ(SpansOf(matches), (Spans{{2, 3}, {5, 1}}));
  // Counts 1, 3 and 4 end inside e-acute or the euro sign. Each is refused as bad UTF-8 and leaves
  // the collection empty.
  for (const int32_t count : {1, 3, 4}) {
    EXPECT_EQ(CatchRegExError([&] { regex.GetMatches(any8, 1, count, kDefault, matches); }).ErrorType,
              E::reeMatchTargetBadUTF8);
    EXPECT_EQ(matches.GetMatchCount(), 0);
  }

  const int32_t any = regex.Add(u".");
  matches.SetTargetString(u"\U0001F600x");
  // In UTF-16, Count 2 covers the whole pair, while Count 1 would split it.
  regex.GetMatches(any, 1, 2, kDefault, matches);
  EXPECT_EQ(SpansOf(matches), (Spans{{0, 2}}));
  EXPECT_EQ(CatchRegExError([&] { regex.GetMatches(any, 1, 1, kDefault, matches); }).ErrorType,
            E::reeMatchTargetBadUTF8);
}

TEST(Matches, PreparationErrors) {
  TTestRegEx regex;
  const int32_t wide = regex.Add(u"b");
  const String abcd = u"abcd";
  TMatchResult result;
  result.SetTargetString(abcd);
  struct Case {
    int32_t StartAt, Count;
    E Kind;
    const char16_t* Text;
  };
  // The count check works from offset StartAt - 1: StartAt 2 with Count 4 is 1 + 4 = 5 > 4 and is
  // refused, while Count 3 gives 4 and is allowed below.
  const Case cases[] = {
      {0, 0, E::reeStartOffsetTooLow, u"StartAt must be greater than 0 -(0) is invalid"},
      {5, 0, E::reeStartOffsetTooHigh, u"StartAt is greater than length of target. TargetLength = 4 but StartAt = 5."},
      {2, 4, E::reeCountTooHigh,
       u"(StartAt + Count) is greater than length of target. TargetLength = 4 but StartAt = 2 and Count = 4."},
  };
  for (const Case& c : cases) {
    const EvrlRegExError e =
        CatchRegExError([&] { regex.GetMatchWithPrepare(wide, c.StartAt, c.Count, kDefault, M::mnameMatch, result); });
    EXPECT_EQ(e.ErrorType, c.Kind);
    // The message wraps the text in quotes and adds the method, the class and the calling
    // function.
    EXPECT_EQ(e.Message(), u"\"" + String(c.Text) +
                               u"\" reported by Method \"Match\" on Class \"TTestRegEx\" when calling "
                               u"\"GetMatchWithPrepare\".");
  }
  // The last three characters.
  EXPECT_TRUE(regex.GetMatchWithPrepare(wide, 2, 3, kDefault, M::mnameMatch, result));
  // "b" lies at offset 1, inside the range from offset 1 to 3.
  EXPECT_EQ(result.GetGroups()[0].OffsetToStart, 1);

  // An empty target is searched from its start.
  result.SetTargetString(u"");
  // StartAt 1 is allowed on an empty target; "b" simply is not found.
  EXPECT_FALSE(regex.GetMatchWithPrepare(wide, 1, 0, kDefault, M::mnameMatch, result));
  // x? matches empty, so an empty target can still give a match.
  EXPECT_TRUE(regex.GetMatchWithPrepare(regex.Add(u"x?"), 1, 0, kDefault, M::mnameMatch, result));

  // Pattern and target must agree on the encoding.
  result.SetTargetString8("abcd");
  const EvrlRegExError mismatch =
      CatchRegExError([&] { regex.GetMatchWithPrepare(wide, 1, 0, kDefault, M::mnameMatch, result); });
  EXPECT_EQ(mismatch.ErrorType, E::reeEncodingMismatch);
  // The sub-method shows the mismatch is found while preparing, before any search.
  EXPECT_EQ(mismatch.ErrorSubMethod, M::mnamePrepareForMatch);
  EXPECT_NE(mismatch.Message().find(u"Encoding Mismatch: Pattern is \"UTF-16\" but Target is \"UTF-8\""),
            String::npos);

  // A result whose target was never set.
  TMatchResult unset;
  try {
    regex.GetMatchWithPrepare(wide, 1, 0, kDefault, M::mnameMatch, unset);
    ADD_FAILURE();
  } catch (const EvrlRegExError&) {
    ADD_FAILURE();
  } catch (const Exception& e) {
    // A plain Exception, not an EvrlRegExError, that names the unknown target type.
    EXPECT_EQ(e.Message(), u"TargetType = Unknown");
  }
  // An unknown pattern ID is expected to give reePatternIDInvalid.
  EXPECT_EQ(CatchRegExError([&] { regex.GetMatchWithPrepare(9, 1, 0, kDefault, M::mnameMatch, result); })
                .ErrorType,
            E::reePatternIDInvalid);
}

// The engine is spared its check of the UTF-8 form of a UTF-16 target only where that form is
// valid: a lone low surrogate, whose form is not, is still refused, on the first search of a
// range and on every later one, wherever it stands.
TEST(Matches, Utf16TargetsWithLoneSurrogatesAreStillRefused) {
  TTestRegEx regex;
  const int32_t id = regex.Add(u"x");
  // The third case has 40 x's before the bad unit, so searches succeed before it is reached.
  const struct {
    const char* Name;
    String Text;
    bool Refused;
  } cases[] = {
      {"valid", u"a\u00E9x\U0001F600x", false},
      {"lone low surrogate first", u"\xDC00x\u00E9x", true},
      {"lone low surrogate after the matches", String(40, u'x') + u"\xDC01", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMatchResult result;
    result.SetTargetString(c.Text);
    const TMatchOptions kDefault{TMatchOption::moUseDefault};
    if (!c.Refused) {
      // A valid target with e-acute and a face passes the check.
      EXPECT_TRUE(regex.GetMatchWithPrepare(id, 1, 0, kDefault, M::mnameMatch, result));
      continue;
    }
    EXPECT_EQ(CatchRegExError([&] { regex.GetMatchWithPrepare(id, 1, 0, kDefault, M::mnameMatch, result); })
                  .ErrorType,
              E::reeMatchTargetBadUTF8);
    TMatchCollection matches;
    matches.SetTargetString(c.Text);
    // Checked for a whole collection run as well as for a single search.
    EXPECT_EQ(CatchRegExError([&] { regex.GetMatches(id, 1, 0, kDefault, matches, M::mnameMatches); }).ErrorType,
              E::reeMatchTargetBadUTF8);
  }
}

TEST(Matches, OffsetsAreAbsoluteAndBuffersCountFromZero) {
  TTestRegEx regex;
  const int32_t id = regex.Add(u"a");
  const String text = u"aaaaaaaa";
  TMatchCollection matches;
  matches.SetTargetString(text);
  // StartAt 5 is offset 4, and Count 2 limits the matches to offsets 4 and 5.
  regex.GetMatches(id, 5, 2, kDefault, matches);
  EXPECT_EQ(SpansOf(matches), (Spans{{4, 1}, {5, 1}}));
  // The 1-based index of offset 4.
  EXPECT_EQ(matches.GetItem(0).GetMatchedStartIndex(), 5);

  // 16 bytes are the 8 UTF-16 units. For a buffer target the same StartAt 5 counts from zero, so
  // the matches move one place to 5 and 6.
  matches.SetTargetBuffer(text.data(), static_cast<int32_t>(text.size() * 2), TRegExEncoding::rceUTF16);
  regex.GetMatches(id, 5, 2, kDefault, matches);
  EXPECT_EQ(SpansOf(matches), (Spans{{5, 1}, {6, 1}}));
  EXPECT_EQ(matches.GetTarget().TargetType, TRegExTargetType::ttBuffer);
}

TEST(Matches, GroupsThatTookNoPart) {
  TTestRegEx regex;
  TMatchResult result;
  result.SetTargetString(u"\U0001F600b");
  // The first alternative fails, so (b) matches at unit 2 after the face and groups 1 and 3 stay
  // unset. The count of 4 includes the whole match.
  ASSERT_TRUE(regex.GetMatchWithPrepare(regex.Add(u"(a)|(b)(c)?"), 1, 0, kDefault, M::mnameMatch, result));
  ASSERT_EQ(result.GetGroupCount(), 4);
  for (const int32_t unset : {1, 3}) {
    EXPECT_EQ(result.GroupStartOffset(unset), -1);
    // The 1-based index is 0 for an unset group, while the offset is -1.
    EXPECT_EQ(result.GroupStartIndex(unset), 0);
    EXPECT_EQ(result.GroupLength(unset), 0);
    EXPECT_EQ(result.GroupValue(unset), u"");
    EXPECT_EQ(result.GroupValue8(unset), "");
  }
  EXPECT_EQ(result.GroupStartOffset(2), 2);
  EXPECT_EQ(result.GroupValue(2), u"b");

  const std::string ansi = "\xE9z";
  // E9 under Windows-1252; the pattern below is added with the same code page.
  result.SetTargetStringA(ansi, TRegExEncoding::rceWindows1252_Latin1);
  ASSERT_TRUE(regex.GetMatchWithPrepare(regex.AddA("(\xE9)(y)?", TRegExEncoding::rceWindows1252_Latin1), 1, 0,
                                        kDefault, M::mnameMatchA, result));
  EXPECT_EQ(result.GroupStartOffset(2), -1);
  EXPECT_EQ(result.GroupValueA(2), "");
  EXPECT_EQ(result.GroupValueA(1), "\xE9");
  // The same ANSI group read as UTF-16 and as UTF-8.
  EXPECT_EQ(result.GroupValue(1), u"\u00E9");
  EXPECT_EQ(result.GroupValue8(1), "\xC3\xA9");

  // Without capturing only the whole match is reported.
  result.SetTargetString(u"ab");
  // moNoCapturing is given per call, and the result keeps only the whole match.
  ASSERT_TRUE(regex.GetMatchWithPrepare(regex.Add(u"(a)(b)"), 1, 0, {TMatchOption::moNoCapturing}, M::mnameMatch,
                                        result));
  EXPECT_EQ(result.GetGroupCount(), 1);
  EXPECT_EQ(result.GetValue(), u"ab");
  EXPECT_EQ(result.GetOVectorSize(), 3);
}

TEST(Matches, AFailedMatchRefusesEveryGroup) {
  TTestRegEx regex;
  TMatchResult result;
  result.SetTargetString(u"abc");
  EXPECT_FALSE(regex.GetMatchWithPrepare(regex.Add(u"z"), 1, 0, kDefault, M::mnameMatch, result));
  EXPECT_FALSE(result.GetSuccess());
  EXPECT_EQ(result.GetGroupCount(), 0);
  EXPECT_EQ(result.GetMatchError(), E::reeMatchNotFound);
  EXPECT_EQ(result.GetMatchErrorAsString(), u"Match not found");
  // With no match, group 0 is out of range, and the message names the group number and the method.
  const EvrlRegExError e = CatchRegExError([&] { result.GetMatchedLength(); });
  EXPECT_EQ(e.Message(),
            u"\"GroupNum out of bounds (0)\" reported by Method \"GetMatchedLength\" on Class \"TMatchResult\".");
  // GetValue is reported under GroupValue as the main method.
  EXPECT_EQ(CatchRegExError([&] { result.GetValue(); }).ErrorMainMethod, M::mnameGroupValue);
  // MatchNext is refused after a failed match and on a result that never searched.
  EXPECT_EQ(CatchRegExError([&] { result.MatchNext(); }).ErrorType, E::reePriorMatchResultInvalid);
  EXPECT_EQ(CatchRegExError([] { TMatchResult().MatchNext(); }).ErrorType, E::reePriorMatchResultInvalid);
}

TEST(Matches, MatchNextNoticesARecompiledPattern) {
  TTestRegEx regex;
  const int32_t id = regex.Add(u"a");
  TMatchResult result;
  result.SetTargetString(u"aaa");
  ASSERT_TRUE(regex.GetMatchWithPrepare(id, 1, 0, kDefault, M::mnameMatch, result));
  // The next match is at offset 1.
  ASSERT_TRUE(result.MatchNext());
  EXPECT_EQ(result.GetMatchedStartOffset(), 1);

  // With the pattern removed, MatchNext finds no compiled code.
  regex.RemovePattern(id);
  EXPECT_EQ(CatchRegExError([&] { result.MatchNext(); }).ErrorType, E::reePatternCodeIsNil);
  // Adding the same pattern again gives back the same ID, but MatchNext still sees that the
  // compiled pattern changed.
  ASSERT_EQ(regex.Add(u"a"), id);
  const EvrlRegExError changed = CatchRegExError([&] { result.MatchNext(); });
  EXPECT_EQ(changed.ErrorType, E::reePatternChanged);
  EXPECT_EQ(changed.Message(), u"\"Compiled Pattern has changed since last Match\" reported by Method "
                               u"\"MatchNext\" on Class \"TMatchResult\".");
  // Name lookup checks for a changed pattern too.
  EXPECT_EQ(CatchRegExError([&] { result.GroupValueByName(u"x"); }).ErrorType, E::reePatternChanged);
}

TEST(Matches, GroupValueByName) {
  TTestRegEx regex;
  const int32_t id = regex.Add(u"(?<key>\\w+)=(?<value>\\w*)");
  TMatchResult result;
  // The result has no match yet, so nothing can be looked up by name.
  EXPECT_EQ(CatchRegExError([&] { result.GroupValueByName(u"key"); }).ErrorType, E::reeMatchResultIsEmpty);
  result.SetTargetString(u"name=caf\u00E9");
  ASSERT_TRUE(regex.GetMatchWithPrepare(id, 1, 0, kDefault, M::mnameMatch, result));
  EXPECT_EQ(result.GroupValueByName(u"key"), u"name");
  EXPECT_EQ(result.GroupValueByName(u"value"), u"caf");  // \w is ASCII without poUCP
  EXPECT_EQ(result.GroupValueByName8("key"), "name");
  // The message quotes the unknown name.
  const EvrlRegExError unknown = CatchRegExError([&] { result.GroupValueByName8("nope"); });
  EXPECT_EQ(unknown.Message(),
            u"\"Unknown GroupName: (nope)\" reported by Method \"GroupValueByName8\" on Class \"TMatchResult\".");
  // The A variant needs an ANSI target, and this one is UTF-16.
  EXPECT_EQ(CatchRegExError([&] { result.GroupValueByNameA("key"); }).ErrorType, E::reeAnsiEncodingRequired);

  // Once the pattern is gone, names cannot be turned into group numbers.
  regex.RemovePattern(id);
  const EvrlRegExError gone = CatchRegExError([&] { result.GroupValueByName(u"key"); });
  EXPECT_EQ(gone.ErrorType, E::reePatternNoneForGroupName);
  EXPECT_NE(gone.Message().find(u"from Name (key)"), String::npos);
}

TEST(Matches, TargetsAndTheirEncodings) {
  TTestRegEx regex;
  TMatchResult result;
  // UTF-8 is refused as an ANSI encoding.
  const EvrlRegExError bad = CatchRegExError([&] { result.SetTargetStringA("x", TRegExEncoding::rceUTF8); });
  EXPECT_EQ(bad.Message(), u"\"Invalid Ansi Encoding passed to method (UTF-8)\" reported by Method "
                           u"\"SetTargetStringA\" on Class \"TMatchResult\".");
  EXPECT_EQ(result.GetEncoding(), TRegExEncoding::rceUseDefaultAnsi);  // unchanged
  TMatchCollection matches;
  // A buffer needs an explicit encoding.
  EXPECT_EQ(CatchRegExError([&] { matches.SetTargetBuffer("x", 1, TRegExEncoding::rceUseDefaultAnsi); }).Message(),
            u"\"rceUseDefaultAnsi is invalid for this method\" reported by Method \"SetTargetBuffer\" on Class "
            u"\"TMatchCollection\".");
  // A lone high surrogate at the end is refused with a plain Exception.
  EXPECT_THROW(result.SetTargetString(u"a\xD800"), Exception);
  EXPECT_EQ(result.GetTarget().TargetType, TRegExTargetType::ttUnknown);

  result.SetTargetString8("x");
  result.SetTargetString(u"x");
  // On a UTF-16 target, the error from GroupValueA names GroupValueA as the main method.
  EXPECT_EQ(CatchRegExError([&] { result.GroupValueA(0); }).ErrorMainMethod, M::mnameGroupValueA);

  // The expected value shows both bytes matched under Add's default options, the lower- and
  // upper-case letter.
  const int32_t cyrillic = regex.AddA("\xE4+", TRegExEncoding::rceWindows1251_Cyrillic);
  const std::string buffer = "x\xE4\xC4y";
  result.SetTargetBuffer(buffer.data(), 4, TRegExEncoding::rceWindows1251_Cyrillic);
  // A buffer target counts StartAt from zero.
  ASSERT_TRUE(regex.GetMatchWithPrepare(cyrillic, 0, 0, kDefault, M::mnameMatchBuf, result));
  EXPECT_EQ(result.GetValueA(), "\xE4\xC4");
  EXPECT_EQ(result.GetValue(), u"\u0434\u0414");
}

// A buffer that is null holds nothing: with a size it is refused when it is set, before any
// search, replace or split reads the size's worth of text at a null (or empty) pointer.
TEST(Matches, ANullBufferWithASizeIsRefused) {
  TTestRegEx regex;
  const int32_t id8 = regex.Add8("x*");
  const int32_t id16 = regex.Add(u"x*");
  TMatchResult result;
  TMatchCollection matches;
  // Both target setters and one-shot calls that take a buffer.
  const std::pair<const char*, std::function<void()>> uses[] = {
      {"result, UTF-8", [&] { result.SetTargetBuffer(nullptr, 4, TRegExEncoding::rceUTF8); }},
      {"result, UTF-16", [&] { result.SetTargetBuffer(nullptr, 4, TRegExEncoding::rceUTF16); }},
      {"collection", [&] { matches.SetTargetBuffer(nullptr, 4, TRegExEncoding::rceWindows1252_Latin1); }},
      {"IsMatchBuf", [&] { regex.IsMatchBuf(id8, nullptr, 4, 0, 0, kDefault); }},
      {"ReplaceBuf8, no replacement", [&] { regex.ReplaceBuf8(id8, nullptr, 4, "-", 0, 0, 0, kDefault); }},
      {"ReplaceBuf, no replacement", [&] { regex.ReplaceBuf(id16, nullptr, 4, u"-", 0, 0, 0, kDefault); }},
  };
  for (const auto& [name, use] : uses) {
    SCOPED_TRACE(name);
    // Every use reports SetTargetBuffer as the main method, the one-shot calls included.
    const EvrlRegExError e = CatchRegExError(use);
    EXPECT_EQ(e.ErrorType, E::reeMatchPatternCodeOrTargetNull);
    EXPECT_EQ(e.ErrorMainMethod, M::mnameSetTargetBuffer);
    // No use leaves a target behind.
    EXPECT_EQ(result.GetTarget().TargetType, TRegExTargetType::ttUnknown);
    EXPECT_EQ(matches.GetTarget().TargetType, TRegExTargetType::ttUnknown);
  }
  // Null and empty is an empty target.
  EXPECT_TRUE(regex.IsMatchBuf(id8, nullptr, 0, 0, 0, kDefault));
  // The one empty match is replaced, giving just the replacement text.
  EXPECT_EQ(regex.ReplaceBuf(id16, nullptr, 0, u"-", -1, 0, 0, kDefault), u"-");
}

// Address space for a text of ABytes that reads as zeros; no memory is taken while nothing
// reads it.
class TReservedText {
 public:
  // A private anonymous read-only mapping. MAP_NORESERVE avoids committing swap, and untouched
  // pages read as zero. FData becomes null on failure.
  explicit TReservedText(size_t ABytes) : FSize(ABytes) {
    FData = mmap(nullptr, FSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (FData == MAP_FAILED) FData = nullptr;
  }
  // ACopies maps of one block of AUnit repeated, one after the other: a long text of one
  // character in little memory.
  TReservedText(char16_t AUnit, size_t ABlockBytes, size_t ACopies) : FSize(ABlockBytes * ACopies) {
    // One block lives in a memory file and is filled once through a writable shared mapping. Then
    // a PROT_NONE range of FSize is reserved, and the file is mapped read-only over each block
    // slot with MAP_FIXED, so every copy shows the same pages.
    const int fd = memfd_create("regex-test-text", 0);
    // Returns with FData still null.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(ABlockBytes)) != 0) return;
    void* block = mmap(nullptr, ABlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (block != MAP_FAILED) {
      std::fill_n(static_cast<char16_t*>(block), ABlockBytes / 2, AUnit);
      munmap(block, ABlockBytes);
      // Reserving the whole range first lets the MAP_FIXED maps land side by side without
      // replacing any other mapping.
      FData = mmap(nullptr, FSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      // The loop stops once one map has failed.
      for (size_t i = 0; FData != MAP_FAILED && i < ACopies; ++i)
        if (mmap(static_cast<char*>(FData) + i * ABlockBytes, ABlockBytes, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) ==
            MAP_FAILED) {
          // Dropping the whole reservation also drops the copies already mapped.
          munmap(FData, FSize);
          FData = MAP_FAILED;
        }
      if (FData == MAP_FAILED) FData = nullptr;
    }
    // The mappings keep the memory file alive after its descriptor is closed.
    close(fd);
  }
  // One unmap over FSize covers the reservation and every copy.
  ~TReservedText() {
    if (FData != nullptr) munmap(FData, FSize);
  }
  // Not copyable, since each copy would unmap the same range.
  TReservedText(const TReservedText&) = delete;
  TReservedText& operator=(const TReservedText&) = delete;
  const void* Data() const { return FData; }

 private:
  void* FData = nullptr;
  size_t FSize;
};

// The engine counts in 32-bit integers: a target beyond them is refused when it is set, not
// cut to its low 32 bits and searched in part.
TEST(Matches, ATargetTooLongForTheEngineIsRefused) {
  TTestRegEx regex;
  const size_t beyond = (size_t{1} << 32) + 3;  // cut, it would read as 3 units
  // Twice the bytes, so the UTF-16 views have beyond units; the byte views use only the first
  // beyond bytes.
  const TReservedText text(beyond * 2);
  ASSERT_NE(text.Data(), nullptr);
  const auto* bytes = static_cast<const char*>(text.Data());
  const auto* units = static_cast<const char16_t*>(text.Data());
  TMatchResult result;
  TMatchCollection matches;
  // The 2^31-unit case is one unit past 2147483647, the largest 32-bit count.
  const std::pair<const char*, std::function<void()>> settings[] = {
      {"SetTargetString8", [&] { result.SetTargetString8(std::string_view(bytes, beyond)); }},
      {"SetTargetStringA",
       [&] { result.SetTargetStringA(std::string_view(bytes, beyond), TRegExEncoding::rceWindows1252_Latin1); }},
      {"SetTargetString", [&] { result.SetTargetString(std::u16string_view(units, beyond)); }},
      {"SetTargetString of 2^31 units", [&] { result.SetTargetString(std::u16string_view(units, size_t{1} << 31)); }},
      {"collection", [&] { matches.SetTargetString8(std::string_view(bytes, beyond)); }},
      {"IsMatch8", [&] { regex.IsMatch8(regex.Add8("\\x00"), std::string_view(bytes, beyond), 1, 0, {}); }},
  };
  // Each setting must throw a plain Exception with this message.
  for (const auto& [name, setting] : settings) {
    SCOPED_TRACE(name);
    try {
      setting();
      ADD_FAILURE() << "accepted";
    } catch (const EvrlRegExError&) {
      ADD_FAILURE() << "not the plain error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Target too long: more than 2147483647 units");
    }
    // One result and one collection serve every case, and each refusal must leave them without a
    // target.
    EXPECT_EQ(result.GetTarget().TargetType, TRegExTargetType::ttUnknown);
    EXPECT_EQ(matches.GetTarget().TargetType, TRegExTargetType::ttUnknown);
  }

  // Fewer code units than that, whose UTF-8 form would be longer: U+20AC takes three bytes.
  const size_t block = size_t{64} << 20;
  // 64 MiB times 22 is 1476395008 bytes, or 738197504 units. At three bytes each that is
  // 2214592512 UTF-8 bytes, more than 2147483647.
  const TReservedText euros(u'\u20AC', block, 22);  // 738 million units
  ASSERT_NE(euros.Data(), nullptr);
  try {
    result.SetTargetString(std::u16string_view(static_cast<const char16_t*>(euros.Data()), block * 22 / 2));
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Target too long: more than 2147483647 units");
  }
  EXPECT_EQ(result.GetTarget().TargetType, TRegExTargetType::ttUnknown);
}

TEST(Matches, IsMatchInEveryFlavour) {
  TTestRegEx regex;
  // The back-reference needs "bb".
  const int32_t wide = regex.Add(u"(b)\\1");
  const int32_t utf8 = regex.Add8("\xC3\xA9");
  const int32_t ansi = regex.AddA("\xE9", TRegExEncoding::rceWindows1252_Latin1);
  EXPECT_TRUE(regex.IsMatch(wide, u"abba", 1, 0, kDefault));
  // StartAt 3 is offset 2, leaving "ba", with no "bb".
  EXPECT_FALSE(regex.IsMatch(wide, u"abba", 3, 0, kDefault));
  EXPECT_TRUE(regex.IsMatch8(utf8, "caf\xC3\xA9", 1, 0, kDefault));
  EXPECT_TRUE(regex.IsMatchA(ansi, "caf\xE9", 1, 0, kDefault));
  const std::string bytes = "caf\xE9";
  // The buffer start is 0-based: offset 3 with Count 1 is the E9 byte.
  EXPECT_TRUE(regex.IsMatchBuf(ansi, bytes.data(), 4, 3, 1, kDefault));
  // The first three bytes, "caf", leave out the E9.
  EXPECT_FALSE(regex.IsMatchBuf(ansi, bytes.data(), 4, 0, 3, kDefault));
  const String units = u"caf\u00E9";
  // Eight bytes are four UTF-16 units, and "bb" does not occur in them.
  EXPECT_FALSE(regex.IsMatchBuf(wide, units.data(), 8, 0, 0, kDefault));

  // A UTF-8 pattern cannot be used by the A variant.
  const EvrlRegExError notAnsi = CatchRegExError([&] { regex.IsMatchA(utf8, "x", 1, 0, kDefault); });
  EXPECT_EQ(notAnsi.ErrorType, E::reeAnsiEncodingRequired);
  EXPECT_EQ(notAnsi.ErrorMainMethod, M::mnameIsMatchA);
  // A UTF-16 pattern with a UTF-8 target is reported under IsMatch8.
  const EvrlRegExError mismatch = CatchRegExError([&] { regex.IsMatch8(wide, "x", 1, 0, kDefault); });
  EXPECT_EQ(mismatch.ErrorMainMethod, M::mnameIsMatch8);
  // The error from IsMatchBuf with ID 5 names IsMatchBuf as the main method.
  EXPECT_EQ(CatchRegExError([&] { regex.IsMatchBuf(5, "x", 1, 0, 0, kDefault); }).ErrorMainMethod,
            M::mnameIsMatchBuf);
}

TEST(Matches, EngineErrorsRaiseAndEmptyTheCollection) {
  TTestRegEx regex;
  // A match limit of 50.
  regex.SetDefaultMatchLimit(50);
  // After the two x's, (a|aa)+$ tries many ways to split the 30 a's before the final b fails it,
  // which passes the limit.
  const int32_t id = regex.Add(u"(a|aa)+$|x");
  TMatchCollection matches;
  const String text = u"x x " + String(30, u'a') + u"b";
  matches.SetTargetString(text);
  const EvrlRegExError e = CatchRegExError([&] { regex.GetMatches(id, 1, 0, kDefault, matches); });
  EXPECT_EQ(e.ErrorType, E::reeMatchLimitExceeded);
  EXPECT_EQ(e.ErrorMainMethod, M::mnameMatches);
  EXPECT_EQ(e.ErrorSubMethod, M::mnameGetMatch);
  // The x matches found earlier are dropped too.
  EXPECT_EQ(matches.GetMatchCount(), 0);
}

TEST(Matches, TheEnginesUtf8CheckStaysInForce) {
  TTestRegEx regex;
  TMatchCollection matches;
  // Invalid UTF-8 is refused by the first search.
  matches.SetTargetString8("ab\xFF");
  EXPECT_EQ(CatchRegExError([&] { regex.GetMatches(regex.Add8("a"), 1, 0, kDefault, matches); }).ErrorType,
            E::reeMatchTargetBadUTF8);

  // A valid target is checked once per range; the later searches give the same matches.
  const Utf8String text = Utf16ToUtf8(kMixed);
  matches.SetTargetString8(text);
  const int32_t any = regex.Add8(".");
  regex.GetMatches(any, 1, 0, kDefault, matches);
  EXPECT_EQ(matches.GetMatchCount(), static_cast<int32_t>(CharacterStarts(kMixed).size()) - 1);
  // The checked length covers the whole target after one pass.
  EXPECT_EQ(matches.GetTarget().Utf8CheckedLength, static_cast<int32_t>(text.size()));

  // A search that would start inside a character is still refused: a single byte matched by \C
  // ends inside the character.
  matches.SetTargetString8("\xC3\xA9");
  // \C matches one byte, so the next search would start at byte 1, a continuation byte.
  EXPECT_EQ(CatchRegExError([&] { regex.GetMatches(regex.Add8("\\C"), 1, 0, kDefault, matches); }).ErrorType,
            E::reeMatchStartOffsetNotUTF8Char);
}

TEST(Matches, ANewCollectionTargetFreesTheResults) {
  TTestRegEx regex;
  const int32_t id = regex.Add(u"b");
  TMatchCollection matches;
  matches.SetTargetString(u"abab");
  ASSERT_TRUE(regex.GetMatches(id, 1, 0, kDefault, matches));
  EXPECT_EQ(matches.GetMatchCount(), 2);
  // Setting a new target empties the collection.
  matches.SetTargetString(u"bbb");
  EXPECT_EQ(matches.GetMatchCount(), 0);
  ASSERT_TRUE(regex.GetMatches(id, 1, 0, kDefault, matches));
  EXPECT_EQ(matches.GetMatchCount(), 3);
  // A result of the collection goes on over the shared target.
  TMatchResult& first = matches.GetItem(0);
  // The result goes on from offset 0 to the next "b" at 1.
  ASSERT_TRUE(first.MatchNext());
  EXPECT_EQ(first.GetMatchedStartOffset(), 1);
}

// A result given a new target holds no match of it: the offsets of the last match, taken in a
// longer text, are not read in the new one, neither by the group readers nor by MatchNext.
TEST(Matches, ANewResultTargetDropsTheLastMatch) {
  TTestRegEx regex;
  const int32_t id8 = regex.Add8("a");
  const int32_t id16 = regex.Add(u"a");
  const std::string long8(100, 'a');
  const String long16(100, u'a');
  // On the heap and no longer than the text, so that a read past it is seen.
  const std::vector<char> short8{'b'};
  const std::vector<char16_t> short16{u'b'};
  struct TCase {
    const char* Name;
    int32_t ID;
    std::function<void(TMatchResult&)> SetLong, SetShort;
  };
  const TCase cases[] = {
      {"UTF-8 string", id8, [&](TMatchResult& R) { R.SetTargetString8(long8); },
       [&](TMatchResult& R) { R.SetTargetString8(std::string_view(short8.data(), short8.size())); }},
      {"UTF-8 buffer", id8, [&](TMatchResult& R) { R.SetTargetString8(long8); },
       [&](TMatchResult& R) { R.SetTargetBuffer(short8.data(), 1, TRegExEncoding::rceUTF8); }},
      {"UTF-16 string", id16, [&](TMatchResult& R) { R.SetTargetString(long16); },
       [&](TMatchResult& R) { R.SetTargetString(std::u16string_view(short16.data(), short16.size())); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool next : {false, true}) {
      TMatchResult result;
      c.SetLong(result);
      // StartAt 51 is offset 50 of the 100 a's.
      ASSERT_TRUE(regex.GetMatchWithPrepare(c.ID, 51, 0, kDefault, M::mnameMatch, result));
      ASSERT_EQ(result.GetMatchedStartOffset(), 50);
      // The new target is one character long, far shorter than offset 50.
      c.SetShort(result);
      // The new target leaves neither a success nor any groups.
      EXPECT_FALSE(result.GetSuccess());
      EXPECT_EQ(result.GetGroupCount(), 0);
      if (next)
        EXPECT_EQ(CatchRegExError([&] { result.MatchNext(); }).ErrorType, E::reePriorMatchResultInvalid);
      else
        EXPECT_EQ(CatchRegExError([&] { result.GetValue8(); }).ErrorType, E::reeGroupNumInvalid);
    }
  }
}

// The results of a collection are the same objects whatever order they are asked for in, and
// each reads its own offsets, also after another one searched on.
TEST(Matches, ResultsAskedForInAnyOrderStayPut) {
  TTestRegEx regex;
  const int32_t id = regex.Add(u"(\\d)(x)?");
  TMatchCollection matches;
  // The matches are "1" at 1, "2x" at 3 and "3" at 6.
  matches.SetTargetString(u"a1 2x 3");
  ASSERT_TRUE(regex.GetMatches(id, 1, 0, kDefault, matches));
  ASSERT_EQ(matches.GetMatchCount(), 3);
  // Item 2 is asked for before item 1, and asking again gives the same object.
  TMatchResult& last = matches.GetItem(2);
  TMatchResult& middle = matches.GetItem(1);
  EXPECT_EQ(&matches.GetItem(2), &last);
  EXPECT_EQ(last.GroupValue(1), u"3");
  EXPECT_EQ(middle.GetValue(), u"2x");
  // The x at offset 4 has 1-based index 5.
  EXPECT_EQ(middle.GroupStartIndex(2), 5);
  // The last match has no x, so group 2 is unset.
  EXPECT_EQ(last.GroupStartOffset(2), -1);
  const TGroupStartEndArray& groups = middle.GetGroups();
  ASSERT_GE(groups.size(), 3u);
  // OffsetAfterEnd is one past the end: 3 to 5 covers "2x".
  EXPECT_EQ(groups[0].OffsetToStart, 3);
  EXPECT_EQ(groups[0].OffsetAfterEnd, 5);
  EXPECT_EQ(groups[2].OffsetToStart, 4);
  // The first result searches on and finds the second match; the others keep theirs.
  TMatchResult& first = matches.GetItem(0);
  EXPECT_EQ(first.GetMatchedStartOffset(), 1);
  // First moves on from "1" to "2x" and then to "3", while middle and last keep their own matches.
  ASSERT_TRUE(first.MatchNext());
  EXPECT_EQ(first.GetValue(), u"2x");
  EXPECT_EQ(first.GetGroups()[0].OffsetToStart, 3);
  ASSERT_TRUE(first.MatchNext());
  EXPECT_EQ(first.GetValue(), u"3");
  EXPECT_EQ(middle.GetValue(), u"2x");
  EXPECT_EQ(last.GetMatchedStartOffset(), 6);
  // There is no fourth match.
  EXPECT_FALSE(first.MatchNext());
  EXPECT_EQ(matches.GetItem(1).GroupValue8(2), "x");
}

}  // namespace
}  // namespace vrd
