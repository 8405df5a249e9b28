/*
 * Table-driven tests of Split on a multi-pattern component. Each case adds its pattern and checks
 * the pieces for a given limit, start, length and match options, covering empty pieces, limits,
 * sub-ranges, captured groups and empty matches. A second test runs the UTF-8 and ANSI forms, plus
 * the check that refuses an ANSI split on a UTF-8 pattern.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegExErrorCatch.h"
#include "veredav/regex/RegExMulti.h"

namespace vrd {
namespace {

using Pieces = std::vector<String>;

const TMatchOptions kDefault{TMatchOption::moUseDefault};
// moNoCapturing leaves captured groups out of the pieces.
const TMatchOptions kNoCapturing{TMatchOption::moNoCapturing};
const TPatternOptions kDefaultPattern{TPatternOption::poUseDefault};

TEST(Split, PiecesAndGroups) {
  struct Case {
    String Pattern, Target;
    int32_t Limit, StartAt, Count;
    TMatchOptions Options;
    Pieces Expected;
  };
  // A limit of -1 splits at every match, 0 at none, and 1 once, giving two pieces. An empty target
  // gives no pieces, and the empty piece after a final separator is dropped. Start 3 with length 3
  // limits a,b,c,d to b,c. A group that took no part adds an empty piece.
  const std::vector<Case> cases = {
      {u",", u"a,b,,c", -1, 1, 0, kDefault, {u"a", u"b", u"", u"c"}},
      {u",", u",a,", -1, 1, 0, kDefault, {u"", u"a"}},
      {u",", u"a,b,c", 1, 1, 0, kDefault, {u"a", u"b,c"}},
      {u",", u"a,b,c", 2, 1, 0, kDefault, {u"a", u"b", u"c"}},
      {u",", u"a,b,c", 0, 1, 0, kDefault, {u"a,b,c"}},
      {u",", u"", -1, 1, 0, kDefault, {}},
      {u",", u"a,b,c,d", -1, 3, 3, kDefault, {u"b", u"c"}},
      {u"(-)", u"1-2", -1, 1, 0, kDefault, {u"1", u"-", u"2"}},
      {u"(-)", u"1-2", -1, 1, 0, kNoCapturing, {u"1", u"2"}},
      {u"(x)?(;)", u"a;bx;", -1, 1, 0, kDefault, {u"a", u"", u";", u"b", u"x", u";"}},
      // Empty matches: the search moves on by one whole character.
      {u"x*", u"a\U0001F600b", -1, 1, 0, kDefault, {u"", u"a", u"\U0001F600", u"b"}},
      {u"\\b", u"ab cd", -1, 1, 0, kDefault, {u"", u"ab", u" ", u"cd"}},
      {u";*", u"a;;b", -1, 1, 0, kDefault, {u"", u"a", u"", u"b"}},
  };
  TvrlRegExMulti regex(nullptr);
  // Every case adds another pattern to the same instance, and the new ID comes back through id.
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Pattern + u" on " + c.Target));
    int32_t id = -1;
    TPatternStatus status;
    ASSERT_TRUE(regex.AddPattern(c.Pattern, id, status, kDefaultPattern));
    EXPECT_EQ(regex.Split(id, c.Target, c.Limit, c.StartAt, c.Count, c.Options), c.Expected);
  }
}

TEST(Split, EightBitFlavours) {
  TvrlRegExMulti regex(nullptr);
  int32_t id8 = -1, idA = -1;
  TPatternStatus status;
  ASSERT_TRUE(regex.AddPattern8("(;)|,", id8, status, kDefaultPattern));
  // The last piece is in the array like the others; a group that took no part is empty.
  EXPECT_EQ(regex.Split8(id8, "\xC3\xA9;b,\xE2\x82\xAC", -1, 1, 0, kDefault),
            (TUTF8StringDynArray{"\xC3\xA9", ";", "b", "", "\xE2\x82\xAC"}));
  ASSERT_TRUE(regex.AddPatternA("\xFF", idA, status, kDefaultPattern, TRegExEncoding::rceWindows1251_Cyrillic));
  // Adjacent literals stop each hex escape from taking in the letter that follows it.
  EXPECT_EQ(regex.SplitA(idA, "a\xDF" "b\xFF" "c", -1, 1, 0, kDefault), (TAnsiStringDynArray{"a", "b", "c"}));
  // An ANSI split on a UTF-8 pattern is refused under SplitA.
  const EvrlRegExError e = CatchRegExError([&] { regex.SplitA(id8, "x", -1, 1, 0, kDefault); });
  EXPECT_EQ(e.ErrorType, TRegExError::reeAnsiEncodingRequired);
  EXPECT_EQ(e.ErrorMainMethod, TRegExMethod::mnameSplitA);
}

}  // namespace
}  // namespace vrd
