/*
 * Checks the XPath helpers of this program: TryGetXPathElements and GetXPathElements split a path
 * text into steps, each with an optional position and attribute predicates, or give the position
 * of the first syntax error. XPathFromConstArray joins a list of parts into such a text, and
 * XPathOfNode and FullXPath build absolute paths from XML nodes. Describe turns parsed steps into
 * one string, so each table row holds its input and its expected result side by side. Failed
 * parses must leave no steps behind, and built paths are parsed again to show they round-trip.
 */
#include "veredav/Source/map/XPath.h"

#include <gtest/gtest.h>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/platform/NumberText.h"

namespace vrd {
namespace {

// Steps joined by "|": the name, "#n" for a position, and "[id=value@start]" per predicate.
String Describe(const TXPathElements& Elements) {
  // For "A[@id=\"x\"]" this gives "A[id=x@3]": positions are 1-based, so the "@" at index 2 is
  // reported as 3.
  String s;
  for (size_t i = 0; i < Elements.size(); ++i) {
    const TXPathElement& e = Elements[i];
    if (i > 0) s += u'|';
    s += e.xeTagName;
    // -1 means the step has no position, so "A[0]" still shows "#0".
    if (e.xeTagPos != -1) s += u"#" + IntToStr(e.xeTagPos);
    for (const TXPathAttribute& a : e.xeAttributes)
      s += u"[" + a.xaAttributeID + u"=" + a.xaAttributeValue + u"@" + IntToStr(a.xaDefinitionStartAt) + u"]";
  }
  return s;
}

// ErrorPos is the 1-based position where parsing stopped, and Elements is null for those rows.
struct ParseCase {
  const char16_t* XPath;
  int32_t ErrorPos;  // 0: parses
  const char16_t* Elements;
};

TEST(GetXPathElements, TextsToElementsOrErrorPositions) {
  // Some trailing text is dropped rather than refused, as "A[2" and "A B" show. "A//B" yields an
  // empty middle step. Positions count UTF-16 units, so in "A\U00010400" the error at 3 is the
  // second unit of the pair.
  const ParseCase cases[] = {
      {u"", 0, u""},
      {u"A/B[2]/C", 0, u"A|B#2|C"},
      {u"A[0]", 0, u"A#0"},
      {u"A[x]", 4, nullptr},
      {u"A[-1]", 5, nullptr},
      {u"A[2", 0, u"A"},
      {u"A[1] [@x='y']", 0, u"A#1[x=y@7]"},
      {u"A[@id=\"x\"][@ctx='y']", 0, u"A[id=x@3][ctx=y@12]"},
      {u"A[@id=\"x\" @ctx=\"y\"]", 0, u"A[id=x@3][ctx=y@11]"},
      {u"A[@a=\"1\"@b=\"2\"]", 0, u"A[a=1@3][b=2@9]"},
      {u"A[@a=\"@b\"]", 0, u"A[a=@b@3]"},
      {u"A[@id=\"x\"]/B[@n='1']", 0, u"A[id=x@3]|B[n=1@14]"},
      {u"A[@x=\"\"]", 0, u"A[x=@3]"},
      {u"A[@v=\"x]y\"]", 0, u"A[v=x]y@3]"},
      // Apostrophes hide a double quote, but neither "]" nor "@".
      {u"A[@v='x\"y']", 0, u"A[v=x\"y@3]"},
      {u"A[@v='x\"y'][@w=\"it's\"]", 0, u"A[v=x\"y@3][w=it's@13]"},
      {u"A[@v='x]y']", 8, nullptr},
      {u"A[@v = \"a b\" ]", 0, u"A[v=a b@3]"},
      {u"A[ @v=\"x\"]", 10, nullptr},  // "[" before a blank opens a position
      {u"A B", 0, u"A"},
      {u"A//B", 0, u"A||B"},
      {u"_a/1", 0, u"_a|1"},
      {u"A\U00010400B", 0, u"A\U00010400B"},
      // Syntax errors with the positions they are reported at.
      {u"/A", 1, nullptr},
      {u"[@x=\"1\"]", 1, nullptr},
      {u"A/", 2, nullptr},
      {u"A\U00010400", 3, nullptr},
      {u"A\u00E9", 2, nullptr},
      {u"A=B", 2, nullptr},
      {u"A[@id=x]", 8, nullptr},
      {u"A[@id=]", 8, nullptr},
      {u"A[@id]", 4, nullptr},
      {u"A[@=\"x\"]", 4, nullptr},
      {u"A[@i d=\"x\"]", 6, nullptr},
      {u"A[@id=\"x]", 9, nullptr},
      {u"A[@v='x]y']", 8, nullptr},
      {u"A[v=\"x\"]", 8, nullptr},
      {u"A [v=\"x\"]", 5, nullptr},
      // The predicates of a step are checked when the next step begins.
      {u"A[@x=1]/B]", 7, nullptr},
      {u"A/B]", 4, nullptr},
  };
  // Each row gets a fresh list and position, so a row cannot see what an earlier row left behind.
  for (const ParseCase& c : cases) {
    TXPathElements elements;
    int32_t pos = 0;
    const bool ok = TryGetXPathElements(c.XPath, elements, pos);
    // The path text is streamed with each check so a failure names its row.
    EXPECT_EQ(ok, c.ErrorPos == 0) << Utf16ToUtf8(c.XPath);
    if (ok) {
      EXPECT_EQ(Describe(elements), c.Elements) << Utf16ToUtf8(c.XPath);
    } else {
      EXPECT_EQ(pos, c.ErrorPos) << Utf16ToUtf8(c.XPath);
      // A failed parse must not hand back the steps it had already read.
      EXPECT_TRUE(elements.empty());
    }
  }
}

// The throwing form keeps each predicate's raw text and turns a syntax error into an
// EOrvaneException.
TEST(GetXPathElements, KeepsTheRawDefinitionsAndRaisesTheSyntaxText) {
  const TXPathElements e = GetXPathElements(u"A[@id=\"x\" @ctx='y']", {});
  ASSERT_EQ(e.size(), 1u);
  ASSERT_EQ(e[0].xeAttributes.size(), 2u);
  // The raw text of a predicate runs up to the next "@", so it keeps the blank before "@ctx".
  EXPECT_EQ(e[0].xeAttributes[0].xaDefinition, u"@id=\"x\" ");
  EXPECT_EQ(e[0].xeAttributes[1].xaDefinition, u"@ctx='y'");
  // With no summary given, each step keeps the null node and the -1 index.
  EXPECT_EQ(e[0].xeXsdSummaryParentNode, nullptr);
  EXPECT_EQ(e[0].xeXsdSummaryChildIndex, -1);

  try {
    // With edMethodNames allowed, the message names the reporting method.
    GetXPathElements(u"A[@id=x]", {TErrorDetailAllowed::edMethodNames});
    ADD_FAILURE();
  } catch (const EOrvaneException& ex) {
    EXPECT_EQ(ex.Message(), u"Method \"GetXPathElements\" reports: Invalid Syntax in XPath \"A[@id=x]\" at position \"8\"");
  }
  try {
    // With no detail allowed, the message starts with "OV Error:" instead.
    GetXPathElements(u"/A", {});
    ADD_FAILURE();
  } catch (const EOrvaneException& ex) {
    EXPECT_EQ(ex.Message(), u"OV Error: Invalid Syntax in XPath \"/A\" at position \"1\"");
  }
}

// Checks how plain parts are joined, converted to text and quoted.
TEST(XPathFromConstArray, PartsToPaths) {
  struct Case {
    std::vector<TVariant> Parts;
    const char16_t* XPath;
  };
  // A part beginning with "@" opens a predicate whose value is the next part. An attribute with no
  // following value is dropped. A plain empty part after an attribute is passed over, so "v"
  // becomes the value, while an empty first part leaves a leading "/". Non-string values become
  // text, with true as "True". A value holding a double quote is wrapped in apostrophes.
  const Case cases[] = {
      {{u"KeyGroups/KeyGroup", u"@name", u"Main"}, u"KeyGroups/KeyGroup[@name=\"Main\"]"},
      {{u"Keys/Key2File", u"@name", u"Log", u"@context", u"Test"}, u"Keys/Key2File[@name=\"Log\"][@context=\"Test\"]"},
      {{u"A/", u"B/", u"/C"}, u"A/B/C"},
      {{u"/R/A"}, u"/R/A"},
      {{u"", u"A", u"B"}, u"/A/B"},
      {{u"A", u"@x", u"", u"v"}, u"A[@x=\"v\"]"},
      {{u"A", u"@x"}, u"A"},
      {{u"A", u"@n", 7}, u"A[@n=\"7\"]"},
      {{u"A", 3, true, 1.5, int64_t(9000000000), u'c'}, u"A/3/True/1.5/9000000000/c"},
      {{u"A", u"@v", u"x]y@z"}, u"A[@v=\"x]y@z\"]"},
      {{u"A", u"@v", u"x\"y"}, u"A[@v='x\"y']"},
      {{}, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XPathFromConstArray(c.Parts), c.XPath) << Utf16ToUtf8(c.XPath);
  }
  // The same join, with the list written in place at the call.
  EXPECT_EQ(XPathFromConstArray({u"A", u"@name", u"B"}), u"A[@name=\"B\"]");
}

// A part made as a value stays the value of its attribute, whatever it looks like.
TEST(XPathFromConstArray, ValuePartsNeverBecomeSyntax) {
  // XPathValue marks a part as a value, so it is never read as a step or an attribute.
  struct Case {
    TXPathParts Parts;
    const char16_t* XPath;
  };
  const Case cases[] = {
      {{u"Keys/Key2Value", u"@name", XPathValue(u"@x")}, u"Keys/Key2Value[@name=\"@x\"]"},
      {{u"A", u"@name", XPathValue(u"@x"), u"@context", XPathValue(u"@c")}, u"A[@name=\"@x\"][@context=\"@c\"]"},
      {{u"A", u"@name", XPathValue(u"/B"), u"C"}, u"A[@name=\"/B\"]/C"},
      {{u"A", u"@name", XPathValue(u"a@b"), u"@user", XPathValue(u"admin@example.com")},
       u"A[@name=\"a@b\"][@user=\"admin@example.com\"]"},
      // An empty value leaves its attribute out, and what follows is a step again.
      {{u"KeyGroups/KeyGroup", u"@name", XPathValue(u""), u"Keys"}, u"KeyGroups/KeyGroup/Keys"},
      {{u"A", u"@x", XPathValue(u"\"q\"")}, u"A[@x='\"q\"']"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XPathFromConstArray(c.Parts), c.XPath) << Utf16ToUtf8(c.XPath);
    TXPathElements parsed;
    int32_t pos = 0;
    // Every built path must parse again without error.
    EXPECT_TRUE(TryGetXPathElements(XPathFromConstArray(c.Parts), parsed, pos)) << pos;
  }
  TXPathElements parsed;
  int32_t pos = 0;
  // "@x]" has no double quote, so double quotes wrap it, and the parser must return it exactly.
  ASSERT_TRUE(TryGetXPathElements(XPathFromConstArray({u"A", u"@name", XPathValue(u"@x]")}), parsed, pos));
  ASSERT_EQ(parsed.size(), 1u);
  ASSERT_EQ(parsed[0].xeAttributes.size(), 1u);
  EXPECT_EQ(parsed[0].xeAttributes[0].xaAttributeValue, u"@x]");

  // In the second list, "v" is taken as the value of "@n", so XPathValue("w") has no attribute
  // left to follow.
  for (const TXPathParts& bad : {TXPathParts{u"A", XPathValue(u"v")}, TXPathParts{u"A", u"@n", u"v", XPathValue(u"w")}}) {
    try {
      XPathFromConstArray(bad);
      ADD_FAILURE() << "a value without its attribute was joined";
    } catch (const EOrvaneException& e) {
      EXPECT_NE(e.Message().find(u"follows no attribute"), String::npos) << Utf16ToUtf8(e.Message());
    }
  }
  try {
    // A value with a double quote needs apostrophes, but apostrophes cannot hide "@" or "]", so
    // this value cannot be written either way.
    XPathFromConstArray({u"A", u"@name", XPathValue(u"@\"'")});
    ADD_FAILURE() << "a value the language cannot hold was joined";
  } catch (const EOrvaneException& e) {
    EXPECT_NE(e.Message().find(u"The value \"@\"'\" of attribute \"name\" cannot be used"), String::npos)
        << Utf16ToUtf8(e.Message());
  }
}

TEST(XPathFromConstArray, ValueWithADoubleQuoteCannotInjectAPredicate) {
  try {
    // The double quote forces apostrophes, which the "]" and "@" then rule out, so the join throws
    // instead of producing a second predicate.
    XPathFromConstArray({u"Keys/Key2File", u"@name", u"x\"][@context=\"Prod"});
    ADD_FAILURE() << "built a path from a value with a quote";
  } catch (const EOrvaneException& e) {
    EXPECT_EQ(e.Message(),
              u"Method \"XPathFromConstArray\" reports: The value \"x\"][@context=\"Prod\" of attribute \"name\" cannot "
              u"be used in an XPath: it contains a double quote and an apostrophe, \"@\" or \"]\"");
  }
  // Nor can a value with both kinds of quote.
  try {
    XPathFromConstArray({u"A", u"@v", u"x\"'y"});
    ADD_FAILURE() << "built a path from a value with both quotes";
  } catch (const EOrvaneException&) {
  }
  // A quote in a step (no predicate value) is left to the parser, which refuses it there.
  TXPathElements parsed;
  int32_t pos;
  // The join passes a step through unchanged, and the parser rejects it.
  EXPECT_FALSE(TryGetXPathElements(XPathFromConstArray({u"A\"B"}), parsed, pos));
}

// XPathOfNode builds an absolute path in which only same-named siblings decide a step's index.
TEST(XPathOfNode, RanksSameNamedSiblingsOnly) {
  TUtf8OvXml doc("R");
  TUtf8XmlNode* a = doc.GetRoot()->NodeNew("A");
  TUtf8XmlNode* b1 = a->NodeNew("B");
  // The lower-case "b" does not count toward the positions of "B".
  a->NodeNew("b");  // another name: names compare exactly
  TUtf8XmlNode* b2 = a->NodeNew("B");
  TUtf8XmlNode* only = b2->NodeNew("C");
  EXPECT_EQ(XPathOfNode(b2), u"/R/A/B[2]");
  EXPECT_EQ(XPathOfNode(b1), u"/R/A/B[1]");
  EXPECT_EQ(XPathOfNode(only), u"/R/A/B[2]/C");
  EXPECT_EQ(XPathOfNode(doc.GetRoot()), u"/R");
  // A null node gives the bare root path "/".
  EXPECT_EQ(XPathOfNode(nullptr), u"/");
  a->NodeRemove(b1);
  // Once b1 is gone, b2 has no same-named sibling, so its step loses its index.
  EXPECT_EQ(XPathOfNode(b2), u"/R/A/B");

  // FullXPath adds a relative path to the node's own path. An empty relative path gives the node's
  // path, and a null node just gets a leading "/".
  EXPECT_EQ(FullXPath(a, u"B/C"), u"/R/A/B/C");
  EXPECT_EQ(FullXPath(a, u""), u"/R/A");
  EXPECT_EQ(FullXPath(nullptr, u"R/A"), u"/R/A");
}

TEST(XPathOfNode, RefusesPathsPastTheLimit) {
  TUtf8OvXml doc("R");
  TUtf8XmlNode* node = doc.GetRoot();
  // Below the leading "/": "R" and 11 characters per level, 1,024 at level 93.
  std::vector<TUtf8XmlNode*> chain;
  for (int i = 0; i < 100; ++i) chain.push_back(node = node->NodeNew("N123456789"));
  // The path to chain[92] is "/" plus 1,024 characters, so 1,025 is accepted. One level more, at
  // 1,036, must throw.
  EXPECT_EQ(XPathOfNode(chain[92]).size(), 1025u);
  try {
    XPathOfNode(chain[93]);
    ADD_FAILURE() << "no length error";
  } catch (const EOrvaneException& e) {
    // rfind with position 0 only matches at the start, so this checks a prefix of the message.
    EXPECT_EQ(e.Message().rfind(u"Method \"XPathOfNode\" reports: XPathOfNode too long: \"", 0), 0u)
        << Utf16ToUtf8(e.Message());
  }
  // FullXPath throws too when the node's own path is past the limit.
  EXPECT_THROW(FullXPath(chain[99], u"X"), EOrvaneException);
}

}  // namespace
}  // namespace vrd
