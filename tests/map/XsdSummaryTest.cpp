/*
 * Checks TOrvaneXmlDoc once an XsdSummary describes the allowed elements. SetXsdSummary accepts a
 * summary text, a node to copy, or a schema location with two flags, and refuses every form once a
 * summary is in place. ValidatesOK then checks the root name, the schema location and the order
 * and names of the children, and writes a report. ONode and OCNode put new elements where the
 * summary orders them and raise on paths it does not know. The Summarised fixture installs
 * kSummary before each test, and Read wraps the given children in an R root that carries a schema
 * location.
 */
#include "veredav/Source/map/OrvaneXmlDoc.h"

#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "veredav/Source/map/XPath.h"

namespace vrd {
namespace {

using CX = TContextUsage;

// Under R the summary allows A, B and G in that order, and under G it allows X then Y. A carries
// xsNameAttribute="name", which the placement cases use to put a new A beside others with the same
// name value.
constexpr char16_t kSummary[] =
    u"<XsdSummary xsd=\"r.xsd\" contextSupported=\"true\" deleteEmptyNodes=\"false\">"
    u"<R><A xsNameAttribute=\"name\"/><B/><G><X/><Y/></G></R></XsdSummary>";

// A null Xml leaves the document unread, for tests that only set the summary.
std::unique_ptr<TOrvaneXmlDoc> MakeDoc(const char16_t* Xml) {
  auto doc = std::make_unique<TOrvaneXmlDoc>(u"", u"R", u"X", u"context");
  if (Xml != nullptr) doc->ReadFromString(std::u16string_view(Xml));
  return doc;
}

// A document R under the summary above, read from Children (its root's inner XML).
struct Summarised : ::testing::Test {
  TOrvaneXmlDoc Doc{u"", u"R", u"X", u"context"};
  void SetUp() override {
    String error;
    ASSERT_TRUE(Doc.SetXsdSummary(String(kSummary), error)) << Utf16ToUtf8(error);
  }
  void Read(const String& Children) {
    // The location "R.XSD" passes against "r.xsd" because the location is compared ignoring case.
    Doc.ReadFromString(std::u16string_view(u"<R xsi:noNamespaceSchemaLocation=\"R.XSD\">" + Children + u"</R>"));
  }
  String Children() {
    String s;
    // Each child is serialized in turn, so comments show up in the result too.
    for (int i = 0; i < Doc.GetRoot()->GetNodeCount(); ++i) s += Doc.GetRoot()->GetNodesW(i)->WriteToString();
    return s;
  }
};

// A failed text-form summary must leave the earlier location and flags in place.
TEST(SetXsdSummary, StringFormChecksTheSummary) {
  struct Case {
    const char16_t* Summary;
    const char16_t* Error;
  } cases[] = {
      {u"", u"SetXsdSummary failed: XsdSummaryAsString is empty"},
      {u"<S", u"SetXsdSummary failed: XsdSummaryAsString is not valid xml"},
      {u"<S contextSupported=\"true\" deleteEmptyNodes=\"true\"/>",
       u"SetXsdSummary failed: XsdSummary validation root node is missing"},
      {u"<S contextSupported=\"true\" deleteEmptyNodes=\"true\"><r/></S>",
       u"SetXsdSummary failed: XsdSummary validation root node \"r\" is invalid - should be \"R\""},
      {u"<S contextSupported=\"TRUE\"><R/></S>",
       u"SetXsdSummary failed: attribute deleteEmptyNodes=\"true|false\" must be  specified in the opening "
       u"<XsdSummary...> tag"},
      {u"<S deleteEmptyNodes=\"yes\"><R/></S>",
       u"SetXsdSummary failed: contextSupported=\"true|false\" must be specified in root node of XsdSummary\n"
       u"attribute deleteEmptyNodes=\"true|false\" must be  specified in the opening <XsdSummary...> tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Summary));
    auto owned = MakeDoc(nullptr);
    TOrvaneXmlDoc& doc = *owned;
    String error;
    // The location form is set first, so there are earlier settings for the failure to leave
    // alone.
    ASSERT_TRUE(doc.SetXsdSummary(u"u.xsd", true, true, error));
    // The "TRUE" row fails only on the missing deleteEmptyNodes, so the value is read ignoring
    // case. "yes" counts as missing, and several problems are joined by newlines.
    EXPECT_FALSE(doc.SetXsdSummary(String(c.Summary), error));
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(doc.GetXsdSummary(), nullptr);
    EXPECT_EQ(doc.GetXsdUrl(), u"u.xsd") << "the earlier settings stay";
    EXPECT_TRUE(doc.GetContextSupported());
    EXPECT_TRUE(doc.GetDeleteEmptyNodesOnSave());
    // Setting the location form again succeeds, so that form does not lock the document the way a
    // summary does.
    EXPECT_TRUE(doc.SetXsdSummary(u"v.xsd", false, false, error)) << "the location form may follow";
  }
}

TEST(SetXsdSummary, NodeFormKeepsItsOwnCopyOnce) {
  TWideOvXml source;
  source.ReadFromString(std::u16string_view(
      u"<S xsd=\"a.xsd\" contextSupported=\"False\" deleteEmptyNodes=\"TRUE\"><R><A/></R><Ignored/></S>"));
  auto owned = MakeDoc(nullptr);
  TOrvaneXmlDoc& doc = *owned;
  String error = u"old";
  // The error text is overwritten on failure, replacing "old".
  EXPECT_FALSE(doc.SetXsdSummary(static_cast<const TUtf8XmlNode*>(nullptr), error));
  EXPECT_EQ(error, u"SetXsdSummary failed: \nXsdSummaryRootNodeToCopy is nil");
  ASSERT_TRUE(doc.SetXsdSummary(source.GetRoot(), error));
  // A success clears the error text.
  EXPECT_EQ(error, u"");
  EXPECT_EQ(doc.GetXsdUrl(), u"a.xsd");
  EXPECT_FALSE(doc.GetContextSupported());
  EXPECT_TRUE(doc.GetDeleteEmptyNodesOnSave());
  // Emptying the source afterwards leaves the document's summary whole, which shows the summary
  // was copied.
  source.GetRoot()->NodesClear();
  ASSERT_NE(doc.GetXsdSummary(), nullptr);
  EXPECT_EQ(doc.GetXsdSummary()->WriteToString(),
            u"<S xsd=\"a.xsd\" contextSupported=\"False\" deleteEmptyNodes=\"TRUE\"><R><A/></R><Ignored></Ignored></S>");
  // The copy belongs to no document.
  EXPECT_EQ(doc.GetXsdSummary()->GetDocument(), nullptr);

  // Once a summary is set, all three forms refuse. Only the node form's message has a newline
  // after the colon.
  EXPECT_FALSE(doc.SetXsdSummary(source.GetRoot(), error));
  EXPECT_EQ(error, u"SetXsdSummary failed: \nXsdSummary already set");
  EXPECT_FALSE(doc.SetXsdSummary(String(kSummary), error));
  EXPECT_EQ(error, u"SetXsdSummary failed: XsdSummary already set");
  EXPECT_FALSE(doc.SetXsdSummary(u"b.xsd", true, true, error));
  EXPECT_EQ(error, u"SetXsdSummary failed: XsdSummary already set");
  EXPECT_EQ(doc.GetXsdUrl(), u"a.xsd");
}

// Comments and repeated names are allowed. Each unknown name is listed under its parent. Even a
// comment counts as a child under A. An empty context attribute is refused on A but accepted on G.
// An element out of order is named with the count of its kind already accepted, here 0.
TEST_F(Summarised, ValidatesTheSequence) {
  struct Case {
    const char16_t* Children;
    const char16_t* Error;  // after "Validation failed\n"; empty: valid
  } cases[] = {
      {u"", u""},
      {u"<A/><!--c--><A/><B/>", u""},
      {u"<B/>", u""},
      {u"<A>text</A><G><X/><X/><Y/></G>", u""},
      {u"<A/><C/>", u" Error encountered under: \"/R\"\n  The element name \"C\" is invalid."},
      {u"<C/><B/><a/><A/>",
       u" Error encountered under: \"/R\"\n  The element name \"C\" is invalid.\n  The element name \"a\" is "
       u"invalid."},
      {u"<A><X/></A>", u"Child nodes not allowed for node: \"/R/A\""},
      {u"<A/><A><!--c--></A>", u"Child nodes not allowed for node: \"/R/A[2]\""},
      {u"<A context=\"\"/>", u"Empty attribute context=\"\" is not allowed for node \"/R/A\""},
      {u"<G context=\"\"><X/></G>", u""},
      {u"<B/><A/>",
       u" Error encountered under: \"/R\"\n"
       u"  The element \"A[0]\" is out of sequence\n"
       u"  The element \"A[0]\" should occur first but was encountered after \"B\"\n"
       u"    The encountered sequence of elements was:\n"
       u"    /R\n"
       u"      B\n"
       u"      A   <== found here\n"
       u"    Expected sequence of elements is:\n"
       u"     A   <== should be here\n"
       u"     B\n"
       u"     G"},
      {u"<G><Y/><X/></G>",
       u" Error encountered under: \"/R/G\"\n"
       u"  The element \"X[0]\" is out of sequence\n"
       u"  The element \"X[0]\" should occur first but was encountered after \"Y\"\n"
       u"    The encountered sequence of elements was:\n"
       u"    /R/G\n"
       u"      Y\n"
       u"      X   <== found here\n"
       u"    Expected sequence of elements is:\n"
       u"     X   <== should be here\n"
       u"     Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Children));
    Read(c.Children);
    String error = u"old";
    // An empty Error means valid, and then the "old" text must be cleared to empty.
    const String expected = *c.Error == 0 ? String() : u"Validation failed\n" + String(c.Error);
    EXPECT_EQ(Doc.ValidatesOK(error), expected.empty());
    EXPECT_EQ(error, expected);
  }
}

// Occurrences already accepted count in the name; comments stand in the encountered list.
TEST_F(Summarised, OutOfSequenceReport) {
  // One B was already accepted, so the second is "B[1]". It should follow "A", the element before
  // B in the summary, but it came after "G". The comment appears as "Comment" in the list of what
  // was found.
  Read(u"<A/><B/><!--note--><G><X/></G><B/>");
  String error;
  EXPECT_FALSE(Doc.ValidatesOK(error));
  EXPECT_EQ(error,
            u"Validation failed\n"
            u" Error encountered under: \"/R\"\n"
            u"  The element \"B[1]\" is out of sequence\n"
            u"  The element \"B[1]\" should occur after \"A\" but was encountered after \"G\"\n"
            u"    The encountered sequence of elements was:\n"
            u"    /R\n"
            u"      A\n"
            u"      B\n"
            u"      Comment\n"
            u"      G\n"
            u"      B   <== found here\n"
            u"    Expected sequence of elements is:\n"
            u"     A\n"
            u"     B   <== should be here\n"
            u"     G");
}

// The root name is compared exactly, so "r" fails. The schema location is compared ignoring case,
// so "R.Xsd" passes. A missing location is reported as "".
TEST_F(Summarised, RootNameAndSchemaLocation) {
  struct Case {
    const char16_t* Xml;
    const char16_t* Error;
  } cases[] = {
      {u"<r xsi:noNamespaceSchemaLocation=\"r.xsd\"/>",
       u"Validation failed\nInvalid root node found. Root node name is \"r\" but should be \"R\"."},
      {u"<R xsi:noNamespaceSchemaLocation=\"other.xsd\"/>",
       u"Validation failed\nInvalid value in root node attribute \"xsi:noNamespaceSchemaLocation\". Attribute value "
       u"is \"other.xsd\" but should be \"r.xsd\"."},
      {u"<R/>",
       u"Validation failed\nInvalid value in root node attribute \"xsi:noNamespaceSchemaLocation\". Attribute value "
       u"is \"\" but should be \"r.xsd\"."},
      {u"<R xsi:noNamespaceSchemaLocation=\"R.Xsd\"><B/></R>", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Xml));
    Doc.ReadFromString(std::u16string_view(c.Xml));
    String error;
    EXPECT_EQ(Doc.ValidatesOK(error), *c.Error == 0);
    EXPECT_EQ(error, c.Error);
  }
  // Deleting the root leaves nothing to check, and that has its own message.
  Doc.GetRoot()->Delete();
  String error;
  EXPECT_FALSE(Doc.ValidatesOK(error));
  EXPECT_EQ(error, u"Validation failed\nThe document has no root element");
}

// Without a summary, Z is unknown and out of order, yet the document still passes. Setting a
// location afterwards makes the missing root attribute fail.
TEST(ValidatesOK, WithoutSummaryOnlyTheRootNameCounts) {
  auto owned = MakeDoc(u"<R><Z/><A/><Z/></R>");
  TOrvaneXmlDoc& doc = *owned;
  String error;
  EXPECT_TRUE(doc.ValidatesOK(error));
  ASSERT_TRUE(doc.SetXsdSummary(u"k.xsd", false, false, error));
  EXPECT_FALSE(doc.ValidatesOK(error));
  // Only the first 59 characters are compared, which is enough to show the failure is the schema
  // location.
  EXPECT_EQ(error.substr(0, 59), u"Validation failed\nInvalid value in root node attribute \"xsi");
}

// A new element goes straight after the last earlier sibling in summary order, ahead of any
// comment that follows. It goes before the first later sibling when there is no earlier one.
TEST_F(Summarised, NewElementsGoToTheirSchemaPosition) {
  struct Case {
    const char16_t* Children;
    const char16_t* Path;
    const char16_t* Context;  // OCNode with cxRequired; null: ONode with cxNone
    const char16_t* After;
  } cases[] = {
      {u"<B/>", u"A", nullptr, u"<A/><B/>"},
      {u"<B/><!--c-->", u"G/Y", nullptr, u"<B/><G><Y/></G><!--c-->"},
      {u"<A/><G/>", u"B", nullptr, u"<A/><B/><G/>"},
      {u"<G><Y/></G>", u"G/X", nullptr, u"<G><X/><Y/></G>"},
      // No sibling of that name value: after the last A.
      {u"<A name=\"a\"/><A name=\"c\"/><B/>", u"A[@name=\"b\"]", nullptr,
       u"<A name=\"a\"/><A name=\"c\"/><A name=\"b\"/><B/>"},
      // The plain element of a leaf goes before its variants...
      {u"<A name=\"a\"/><A name=\"c\" context=\"X\"/><B/>", u"A[@name=\"c\"]", nullptr,
       u"<A name=\"a\"/><A name=\"c\"/><A name=\"c\" context=\"X\"/><B/>"},
      // ...a variant after its plain element.
      {u"<A name=\"c\"/><A name=\"d\"/>", u"A[@name=\"c\"]", u"Y",
       u"<A name=\"c\"/><A name=\"c\" context=\"Y\"/><A name=\"d\"/>"},
      {u"<G><X/></G><G><X/></G>", u"G", u"Y", u"<G><X/></G><G><X/></G><G context=\"Y\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Children) + " + " + Utf16ToUtf8(c.Path));
    Read(c.Children);
    TWideXmlNode* made = c.Context == nullptr
                             ? Doc.ONode(nullptr, {c.Path}, CX::cxNone, true)
                             : TOrvaneXmlDocAdmin(Doc).OCNode(nullptr, {c.Path}, CX::cxRequired, c.Context, true);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(Children(), c.After);
  }
}

TEST_F(Summarised, PathsOutsideTheSummaryRaise) {
  Read(u"<G><X/></G><Z/>");
  // g is the G read first, with its X child.
  TWideXmlNode* g = Doc.GetRoot()->GetNodesW(0);
  EXPECT_EQ(MessageOf([&] { Doc.ONode(nullptr, {u"G/Q"}, CX::cxNone, false); }),
            u"OV Error: XPath is invalid: \"/R/G/Q\" not found in XsdSummary");
  EXPECT_EQ(MessageOf([&] { Doc.ONode(nullptr, {u"/R/Q"}, CX::cxNone, false); }),
            u"OV Error: XPath is invalid: \"/R/Q\" not found in XsdSummary");
  // A start node the summary lacks, here Z, gets its own message, unlike an unknown path.
  EXPECT_EQ(MessageOf([&] { Doc.ONode(Doc.GetRoot()->GetNodesW(1), {u"X"}, CX::cxNone, false); }),
            u"OV Error: Start node is invalid: \"/R/Z\" not found in XsdSummary");
  // The lower-case "x" finds the existing X instead of raising.
  EXPECT_EQ(Doc.ONode(g, {u"x"}, CX::cxNone, false), g->GetNodesW(0)) << "names map ignoring case";
  EXPECT_NE(Doc.ONode(g, {u"Y"}, CX::cxNone, true), nullptr);
  // With method names allowed, the message names GetXPathElementsEx as the reporter.
  Doc.SetErrorDetailAllowed({TErrorDetailAllowed::edMethodNames});
  EXPECT_EQ(MessageOf([&] { Doc.ONode(g, {u"Q"}, CX::cxNone, false); }),
            u"Method \"GetXPathElementsEx\" reports: XPath is invalid: \"/R/G/Q\" not found in XsdSummary");
  // ONodeAttrSave returns false instead of raising, and keeps the message, prefixed with its own
  // name, in GetLastError. The path is taken from the root, so it shows as "/R/Q".
  EXPECT_FALSE(Doc.ONodeAttrSave(nullptr, {u"Q"}, CX::cxNone, u"v", u"a", true));
  EXPECT_EQ(Doc.GetLastError(), u"Error saving node attribute using method \"ONodeAttrSave\":Method "
                                u"\"GetXPathElementsEx\" reports: XPath is invalid: \"/R/Q\" not found in XsdSummary");
}


TEST_F(Summarised, ReadsWorkWhenTheSummaryDescribesNoVariables) {
  Read(u"<B>v</B>");
  // The empty default is only used when nothing is found, so B's text "v" comes back.
  EXPECT_EQ(Doc.ONodeValue(nullptr, {u"B"}, CX::cxNone, TVariant(u"")).ToString(), u"v");
}

// Comments in a summary describe nothing: one in front of the top element's description, or
// between and inside descriptions, changes neither what is valid, nor the reports, nor where
// new elements go, nor which paths the summary knows.
TEST(XsdSummaryComments, DescribeNothing) {
  // The same summary as kSummary, with comments before R, between descriptions and inside them.
  constexpr char16_t kCommented[] =
      u"<XsdSummary xsd=\"r.xsd\" contextSupported=\"true\" deleteEmptyNodes=\"false\"><!--the file-->"
      u"<R><!--first--><A xsNameAttribute=\"name\"><!--a leaf--></A><!--then--><B/><G><X/><!--x, y--><Y/></G></R>"
      u"</XsdSummary>";
  TWideOvXml source;
  source.ReadFromString(std::u16string_view(kCommented));
  // plain is the reference. The other two take the commented summary as text and as a node.
  auto plain = MakeDoc(nullptr), byString = MakeDoc(nullptr), byNode = MakeDoc(nullptr);
  String error;
  ASSERT_TRUE(plain->SetXsdSummary(String(kSummary), error));
  ASSERT_TRUE(byString->SetXsdSummary(String(kCommented), error)) << Utf16ToUtf8(error);
  ASSERT_TRUE(byNode->SetXsdSummary(source.GetRoot(), error)) << Utf16ToUtf8(error);
  const char16_t* documents[] = {
      u"<A/><B/><G><X/><Y/></G>", u"<A><X/></A>", u"<A context=\"\"/>", u"<B/><A/>", u"<G><Y/><X/></G>",
      u"<A/><C/>",
  };
  const char16_t* paths[] = {u"A[@name=\"b\"]", u"B", u"G/Y", u"G/X", u"G/Q"};
  // Reads the children under an R root and records either "valid" or the report. For a path it
  // also tries to create it, appending any raised message and the whole root as XML.
  auto outcome = [](TOrvaneXmlDoc& Doc, const char16_t* Children, const char16_t* Path) {
    Doc.ReadFromString(std::u16string_view(u"<R xsi:noNamespaceSchemaLocation=\"r.xsd\">" + String(Children) + u"</R>"));
    String text;
    if (Doc.ValidatesOK(text)) text = u"valid";
    if (Path != nullptr) {
      try {
        Doc.ONode(nullptr, {Path}, CX::cxNone, true);
      } catch (const EOrvaneException& e) {
        text += u" | " + e.Message();
      }
      text += u" | " + Doc.GetRoot()->WriteToString();
    }
    return text;
  };
  for (const char16_t* children : documents) {
    SCOPED_TRACE(Utf16ToUtf8(children));
    const String expected = outcome(*plain, children, nullptr);
    EXPECT_EQ(outcome(*byString, children, nullptr), expected);
    EXPECT_EQ(outcome(*byNode, children, nullptr), expected);
  }
  for (const char16_t* path : paths) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    // The existing A named "a" and the G holding only Y let the paths test placement by name,
    // placement of X before Y, and the unknown G/Q.
    const String expected = outcome(*plain, u"<A name=\"a\"/><G><Y/></G>", path);
    EXPECT_EQ(outcome(*byString, u"<A name=\"a\"/><G><Y/></G>", path), expected);
    EXPECT_EQ(outcome(*byNode, u"<A name=\"a\"/><G><Y/></G>", path), expected);
  }
}

}  // namespace
}  // namespace vrd
