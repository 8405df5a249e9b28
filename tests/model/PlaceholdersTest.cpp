#include <gtest/gtest.h>

#include "veredav/Source/xml/WideXml.h"
#include "veredav/admin/model/Placeholders.h"

namespace vrd {
namespace {

TEST(Placeholders, AttributeStackTokens) {
  TAttrStack stack;
  stack[2].Value = u"B";
  const struct {
    const char16_t* Text;
    const char16_t* Expected;
  } cases[] = {
      {u"(~attr2~)", u"B"},
      {u"(~Attr2~)", u"Attr2"},  // slot names compare with case
      {u"(~foo~)", u"foo"},      // an unknown token loses only its delimiters
      {u"(~attr6~)", u"attr6"},
      {u"x(~attr2~)y(~attr1~)z", u"xByz"},
      {u"no token (~ here", u"no token (~ here"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandAttrPlaceholders(c.Text, stack), c.Expected) << Utf16ToUtf8(c.Text);
}

TEST(Placeholders, RowElementTokensAndCaptions) {
  TWideOvXml doc;
  doc.ReadFromString(u"<Servers><Server name=\"srv1\">text</Server></Servers>");
  TWideXmlNode* row = doc.GetRoot()->GetNodesW(0);
  TAttrStack stack;
  stack[1].Value = u"A";
  EXPECT_EQ(ExpandNodePlaceholders(u"Server (~@name~)", row, stack), u"Server srv1");
  EXPECT_EQ(ExpandNodePlaceholders(u"(~@@tagName~)/(~@@TAGVALUE~)/(~attr1~)", row, stack), u"Server/text/A");
  EXPECT_EQ(ExpandNodePlaceholders(u"(~@@other~)", row, stack), u"(~@@other~)");
  EXPECT_EQ(ExpandNodePlaceholders(u"(~@name~)", nullptr, stack), u"(~@name~)");

  const struct {
    const char16_t* Caption;
    const char16_t* Expected;
  } captions[] = {
      {u"(~@missing~)|Unnamed", u"Unnamed"},
      // Every token is expanded.
      {u"(~@name~) (~@name~)|Unnamed", u"srv1 srv1"},
      {u"(~@@tagName~) (~@name~) of (~attr1~)", u"Server srv1 of A"},
      // A token that comes out empty leaves the others' values.
      {u"(~@missing~) of (~attr1~)", u" of A"},
      {u"(~@name~) (~@missing~)|Unnamed", u"srv1 "},
      // The fallback serves when every token comes out empty, whatever text stands around them.
      {u"Server (~@missing~) (~@other~)|Unnamed", u"Unnamed"},
      {u"(~@missing~)", u"(~@missing~)"},
      {u"Plain", u"Plain"},
      {u"Plain|Fallback", u"Plain"},
      {u"|Fallback", u"Fallback"},
      // A "~)" before the first "(~" is text; the token after it is evaluated.
      {u"a~) (~@name~)", u"a~) srv1"},
  };
  for (const auto& c : captions)
    EXPECT_EQ(ExpandCaptionWithFallback(c.Caption, row, stack), c.Expected) << Utf16ToUtf8(c.Caption);
}

// A value holding its own token is put in once; the scan goes on after it.
TEST(Placeholders, ValueHoldingItsOwnTokenEnds) {
  TWideOvXml doc;
  doc.ReadFromString(u"<Row name=\"(~@name~)(~@name~)\"/>");
  TAttrStack stack;
  EXPECT_EQ(ExpandNodePlaceholders(u"Server (~@name~)!", doc.GetRoot(), stack), u"Server (~@name~)(~@name~)!");
  stack[1].Pattern = u"(~attr1~)";
  stack[1].Value = u"(~attr1~)";
  EXPECT_EQ(ExpandAttrPlaceholders(u"[(~attr1~)]", stack), u"[(~attr1~)]");
}

TEST(Placeholders, AttrStackEvaluationAndText) {
  TWideOvXml doc;
  doc.ReadFromString(u"<Row name=\"A\"/>");
  TAttrStack stack;
  stack[1].Pattern = u"(~@name~)";
  stack[2].Pattern = u"x(~attr1~)";  // sees slot 1's new value
  stack[3].Value = u"inherited";
  EvaluateAttrStack(stack, doc.GetRoot());
  EXPECT_EQ(stack[1].Value, u"A");
  EXPECT_EQ(stack[2].Value, u"xA");
  EXPECT_EQ(stack[3].Value, u"inherited");

  TAttrStack one;
  one[1].Pattern = u"(~@name~)";
  one[1].Value = u"A";
  EXPECT_EQ(AttrStackAsText(one), u"1:\"(~@name~)/A\",2:\"/\",3:\"/\",4:\"/\",5:\"/\",");
}

TEST(Placeholders, SplitLastXPathElement) {
  const struct {
    const char16_t* XPath;
    const char16_t* Parent;
    const char16_t* Last;
  } cases[] = {
      {u"a/b/c", u"a/b", u"c"}, {u"abc", u"", u""}, {u"/abc", u"/abc", u""}, {u"a/", u"a", u""},
  };
  for (const auto& c : cases) {
    String parent = u"x", last = u"y";
    SplitLastXPathElement(c.XPath, parent, last);
    EXPECT_EQ(parent, c.Parent) << Utf16ToUtf8(c.XPath);
    EXPECT_EQ(last, c.Last) << Utf16ToUtf8(c.XPath);
  }
}

}  // namespace
}  // namespace vrd
