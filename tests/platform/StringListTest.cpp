/*
 * Checks TStringList, a list of UTF-16 lines in which each line can carry an object tag holding a
 * pointer or an integer. The tests cover index checks that raise EStringListError, a sorted mode
 * shaped by a duplicates policy and a case option, name=value access, and conversion to and from
 * CRLF text. Each test builds its own list and reads it back through Lines, so every assertion
 * compares the whole contents in order.
 */
#include "veredav/platform/StringList.h"

#include <gtest/gtest.h>

#include <vector>

#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

// Copies every line in index order through GetStrings so a whole list compares with one EXPECT_EQ;
// an empty list gives an empty vector.
std::vector<String> Lines(const TStringList& L) {
  std::vector<String> out;
  for (int i = 0; i < L.GetCount(); ++i) out.push_back(L.GetStrings(i));
  return out;
}

using V = std::vector<String>;

TEST(TStringList, EditsAnUnsortedList) {
  TStringList l;
  EXPECT_EQ(l.Add(u"b"), 0);
  EXPECT_EQ(l.Add(u"a"), 1);
  EXPECT_EQ(l.Add(u"b"), 2);  // duplicates only matter to sorted lists
  l.Insert(0, u"first");
  // Inserting at an index equal to the count appends: after three Adds and one Insert the count is
  // 4, so "last" lands at the end, while an index of count plus one raises, as shown below.
  l.Insert(4, u"last");
  EXPECT_EQ(Lines(l), (V{u"first", u"b", u"a", u"b", u"last"}));
  l.SetStrings(1, u"B");
  l.Delete(2);
  EXPECT_EQ(Lines(l), (V{u"first", u"B", u"b", u"last"}));
  // IndexOf returns the first match, so "b" finds "B" at 1 ignoring case, ahead of the exact "b"
  // at 2.
  EXPECT_EQ(l.IndexOf(u"b"), 1);  // ignoring case by default
  EXPECT_EQ(l.IndexOf(u"x"), -1);
  l.Clear();
  EXPECT_EQ(l.GetCount(), 0);
}

TEST(TStringList, BadIndexesRaise) {
  TStringList l;
  l.Add(u"a");
  try {
    l.GetStrings(5);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (5)");
  }
  // Negative indexes are refused as well as ones past the end; EXPECT_THROW also accepts any type
  // derived from EListError.
  EXPECT_THROW(l.GetStrings(-1), EListError);
  EXPECT_THROW(l.SetStrings(1, u"x"), EStringListError);
  EXPECT_THROW(l.GetObjects(1), EStringListError);
  EXPECT_THROW(l.SetObjects(1, 1), EStringListError);
  EXPECT_THROW(l.Delete(1), EStringListError);
  EXPECT_THROW(l.Insert(2, u"x"), EStringListError);
  EXPECT_THROW(l.GetNames(1), EStringListError);
  // None of the refused calls changed the single line.
  EXPECT_EQ(Lines(l), V{u"a"});
}

TEST(TStringList, CarriesAPointerOrAnIntegerPerLine) {
  int node = 0;
  TStringList l;
  l.AddObject(u"p", &node);
  l.AddObject(u"i", 42);
  l.Add(u"none");
  // The literal 0 picks the integer form of InsertObject, and the check below shows such a tag
  // reads back as a null pointer through As<int>.
  l.InsertObject(0, u"zero", 0);
  EXPECT_EQ(l.GetObjects(1).As<int>(), &node);
  EXPECT_EQ(l.GetObjects(2).AsInt(), 42);
  // A line added without an object compares equal to a default TLineObject.
  EXPECT_EQ(l.GetObjects(3), TLineObject());
  EXPECT_EQ(l.GetObjects(0).As<int>(), nullptr);
  l.SetObjects(3, -7);
  EXPECT_EQ(l.GetObjects(3).AsInt(), -7);
}

TEST(TStringList, SortedListsApplyTheDuplicatesPolicy) {
  TStringList l;
  l.SetSorted(true);
  // A sorted add returns where the line landed: "a" goes before "b", so 0, and "C" follows "b"
  // because the default compare ignores case.
  EXPECT_EQ(l.AddObject(u"b", 1), 0);
  EXPECT_EQ(l.AddObject(u"C", 2), 1);
  EXPECT_EQ(l.AddObject(u"a", 3), 0);
  EXPECT_EQ(Lines(l), (V{u"a", u"b", u"C"}));

  // Under dupIgnore an equal line is not added; the call returns the held line's index, and that
  // line keeps its object 1, not 9.
  EXPECT_EQ(l.GetDuplicates(), TDuplicates::dupIgnore);
  EXPECT_EQ(l.AddObject(u"B", 9), 1);  // ignoring case, "B" is held already
  EXPECT_EQ(Lines(l), (V{u"a", u"b", u"C"}));
  EXPECT_EQ(l.GetObjects(1).AsInt(), 1);

  l.SetDuplicates(TDuplicates::dupError);
  try {
    l.Add(u"c");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), u"String list does not allow duplicates");
  }
  // The refused add leaves the count at 3.
  EXPECT_EQ(l.GetCount(), 3);

  l.SetDuplicates(TDuplicates::dupAccept);
  // Under dupAccept the new "B" goes in before the equal "b" and the call returns its index 1.
  EXPECT_EQ(l.Add(u"B"), 1);
  EXPECT_EQ(Lines(l), (V{u"a", u"B", u"b", u"C"}));
  int index = -1;
  // Find returns true with the first equal index; on a miss it returns false and sets index to the
  // insertion point, so "bb" sorts after both b lines and before "C", giving 3.
  EXPECT_TRUE(l.Find(u"b", index));
  EXPECT_EQ(index, 1);  // the first equal line
  EXPECT_FALSE(l.Find(u"bb", index));
  EXPECT_EQ(index, 3);  // where it would go
  // On a sorted list IndexOf finds "c" as "C" at 3, since case is ignored.
  EXPECT_EQ(l.IndexOf(u"c"), 3);
  EXPECT_EQ(l.IndexOf(u"d"), -1);
}

TEST(TStringList, SortedListsRefusePositionalEdits) {
  TStringList l;
  l.Add(u"b");
  l.SetSorted(true);
  // The unary plus turns both lambdas into plain function pointers so the initializer list has one
  // element type; each edit must raise.
  for (auto edit : {+[](TStringList& L) { L.Insert(0, u"a"); }, +[](TStringList& L) { L.SetStrings(0, u"a"); }}) {
    try {
      edit(l);
      FAIL();
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), u"Operation not allowed on sorted list");
    }
  }
  // Setting an object and deleting a line are allowed on a sorted list because neither can put
  // lines out of order.
  l.SetObjects(0, 5);  // objects may change
  l.Delete(0);
  EXPECT_EQ(l.GetCount(), 0);
}

TEST(TStringList, SortingFollowsTheCaseOption) {
  TStringList l;
  for (const char16_t* s : {u"b", u"_", u"B", u"a", u"A"}) l.Add(s);
  l.Sort();  // ASCII letters fold to upper case; equal lines keep their order
  // "_" comes after the letters because letters fold to upper case and "_" follows "Z" in code
  // order; "a" stays ahead of "A" as the earlier of two equal lines.
  EXPECT_EQ(Lines(l), (V{u"a", u"A", u"b", u"B", u"_"}));
  l.SetCaseSensitive(true);
  l.Sort();
  // A case-sensitive sort compares raw code units: capitals, then "_", then lower-case letters.
  EXPECT_EQ(Lines(l), (V{u"A", u"B", u"_", u"a", u"b"}));
  EXPECT_EQ(l.IndexOf(u"a"), 3);

  TStringList s;
  s.SetCaseSensitive(true);
  s.SetSorted(true);
  s.Add(u"a");
  s.Add(u"A");  // distinct when case counts
  EXPECT_EQ(Lines(s), (V{u"A", u"a"}));
  s.SetCaseSensitive(false);  // sorted again
  s.Add(u"b");
  // Once case is ignored again, "b" is added as a new line at the end, so the count reaches 3.
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(s.GetStrings(2), u"b");

  TStringList late;
  late.Add(u"z");
  late.Add(u"y");
  // Turning Sorted on sorts the lines already present.
  late.SetSorted(true);
  EXPECT_EQ(Lines(late), (V{u"y", u"z"}));
}

TEST(TStringList, NamesAndValues) {
  TStringList l;
  // SetText splits this into five lines: two plain pairs, "noeq" with no "=", "=x" with an empty
  // name, and "c=d=e".
  l.SetText(u"a=1\r\nB=2\r\nnoeq\r\n=x\r\nc=d=e\r\n");
  EXPECT_EQ(l.GetNames(0), u"a");
  // A line without "=" and a line starting with "=" both report an empty name.
  EXPECT_EQ(l.GetNames(2), u"");
  EXPECT_EQ(l.GetNames(3), u"");
  EXPECT_EQ(l.GetValueFromIndex(2), u"");
  // The value is everything after the first "=".
  EXPECT_EQ(l.GetValueFromIndex(4), u"d=e");
  EXPECT_EQ(l.IndexOfName(u"b"), 1);
  EXPECT_EQ(l.IndexOfName(u"noeq"), -1);
  // The empty name matches "=x" at 3 and not "noeq" at 2, so IndexOfName skips lines that have no
  // "=".
  EXPECT_EQ(l.IndexOfName(u""), 3);
  EXPECT_EQ(l.GetValues(u"C"), u"d=e");
  EXPECT_EQ(l.GetValues(u"z"), u"");

  l.SetObjects(0, 7);
  l.SetValues(u"A", u"9");  // in place, object kept, name as given
  EXPECT_EQ(l.GetStrings(0), u"A=9");
  EXPECT_EQ(l.GetObjects(0).AsInt(), 7);
  l.SetValues(u"new", u"v");
  // An empty value deletes the named line ("B=2" goes) and does nothing for an absent name, while
  // a new name with a value is appended as "new=v".
  l.SetValues(u"b", u"");
  l.SetValues(u"absent", u"");
  EXPECT_EQ(Lines(l), (V{u"A=9", u"noeq", u"=x", u"c=d=e", u"new=v"}));
}

TEST(TStringList, SortedValuesStaySorted) {
  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(TDuplicates::dupAccept);
  l.AddObject(u"k=1", 1);
  l.AddObject(u"k=5", 2);
  l.Add(u"m=0");
  // SetValues rewrites the first line named "k" (k=1 to k=9); to stay sorted it moves after "k=5"
  // and takes its object 1 with it to index 1.
  l.SetValues(u"k", u"9");
  EXPECT_EQ(Lines(l), (V{u"k=5", u"k=9", u"m=0"}));
  EXPECT_EQ(l.GetObjects(1).AsInt(), 1);
  // A new name is added at its sorted position, here first.
  l.SetValues(u"a", u"x");
  EXPECT_EQ(l.GetStrings(0), u"a=x");
}

TEST(TStringList, TextIsCrLfLines) {
  struct Case {
    String In;
    V Want;
  };
  // Each case starts from a list holding "old", so SetText must replace the contents. CR, LF and
  // CRLF each end a line, "\n\r" counts as two breaks and gives an empty line, and a final break
  // adds no empty line.
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb\nc\rd\r\n", {u"a", u"b", u"c", u"d"}},
      {u"\r\n", {u""}},
      {u"a\r\n\r\nb", {u"a", u"", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\r\r\n", {u"a", u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.In));
    TStringList l;
    l.Add(u"old");
    l.SetText(c.In);
    EXPECT_EQ(Lines(l), c.Want);
  }
  TStringList l;
  EXPECT_EQ(l.GetText(), u"");
  l.SetText(u"x\ny");
  // GetText ends every line with CRLF, the last one included.
  EXPECT_EQ(l.GetText(), u"x\r\ny\r\n");

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetText(u"b\na\nB\n");
  // On a sorted list SetText goes through sorted adds, so under the default dupIgnore "B" is
  // dropped as equal to "b".
  EXPECT_EQ(sorted.GetText(), u"a\r\nb\r\n");
}

}  // namespace
}  // namespace vrd
