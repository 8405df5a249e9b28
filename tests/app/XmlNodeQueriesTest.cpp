/*
 * Tests the XML node lookups on a small R document. Doc carries an XSD summary of the allowed
 * nesting, while Plain holds the same config with no summary, so each query can be tried with and
 * without schema knowledge. In the summary, Servers holds Server (with Port) and Client, and
 * Groups holds Web and Db, each holding Server. The config has a Server named "twin" under both
 * Web and Db, to show which one a wildcard search reaches first.
 */
#include "veredav/admin/app/custom/XmlNodeQueries.h"

#include <gtest/gtest.h>

#include "veredav/Source/map/OrvaneXmlDoc.h"

namespace vrd {
namespace {

constexpr char16_t kSummary[] =
    u"<XsdSummary xsd=\"r.xsd\" contextSupported=\"false\" deleteEmptyNodes=\"false\">"
    u"<R><Servers><Server><Port/></Server><Client/></Servers>"
    u"<Groups><Web><Server/></Web><Db><Server/></Db></Groups></R></XsdSummary>";

constexpr char16_t kConfig[] =
    u"<R xsi:noNamespaceSchemaLocation=\"r.xsd\">"
    u"<Servers><Server name=\"a\"><Port/></Server><Client name=\"c\"/></Servers>"
    u"<Groups><Web><Server name=\"w1\"/><Server name=\"twin\" at=\"web\"/></Web>"
    u"<Db><Server name=\"d1\"/><Server name=\"twin\" at=\"db\"/></Db></Groups></R>";

struct XmlNodeQueries : ::testing::Test {
  TOrvaneXmlDoc Doc{u"", u"R", u"", u"context"};
  TOrvaneXmlDoc Plain{u"", u"R", u"", u"context"};
  void SetUp() override {
    String error;
    ASSERT_TRUE(Doc.SetXsdSummary(String(kSummary), error)) << Utf16ToUtf8(error);
    Doc.ReadFromString(std::u16string_view(kConfig));
    Plain.ReadFromString(std::u16string_view(kConfig));
  }
  // Looks up the path from the root; the final false means nothing is created.
  TWideXmlNode* At(TOrvaneXmlDoc& D, const String& XPath) {
    return D.ONode(nullptr, {XPath}, TContextUsage::cxNone, false);
  }
};

TEST_F(XmlNodeQueries, NodePathExists) {
  TWideXmlNode* groups = At(Plain, u"Groups");
  // An empty path asks whether the node has any child: Groups does, Client does not.
  EXPECT_TRUE(NodePathExists(groups, u""));
  EXPECT_FALSE(NodePathExists(At(Plain, u"Servers/Client"), u""));
  EXPECT_TRUE(NodePathExists(groups, u"db"));  // names ignore case
  // Server is only a grandchild of Groups, so a one-step path does not match it.
  EXPECT_FALSE(NodePathExists(groups, u"Server"));
  EXPECT_TRUE(NodePathExists(At(Plain, u"Servers"), u"Server/Port"));

  // Of two children of the first name only the second has the next one.
  Plain.ReadFromString(std::u16string_view(u"<R><A><B/></A><A><C><D/></C></A></R>"));
  EXPECT_TRUE(NodePathExists(Plain.GetRoot(), u"A/C"));
  EXPECT_TRUE(NodePathExists(Plain.GetRoot(), u"A/C/D"));
  EXPECT_FALSE(NodePathExists(Plain.GetRoot(), u"A/D"));
}

TEST_F(XmlNodeQueries, XsdSummaryNodeOf) {
  TWideXmlNode* summary = Doc.GetXsdSummary();
  // The document root maps to the summary's first child, R.
  EXPECT_EQ(XsdSummaryNodeOf(Doc.GetRoot(), summary), summary->GetNodesW(0));
  // The match goes by path, so Groups/Db/Server lands on the Server under Db, not the one under
  // Servers.
  TWideXmlNode* found = XsdSummaryNodeOf(At(Doc, u"Groups/Db/Server"), summary);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetName(), u"Server");
  EXPECT_EQ(found->GetParent()->GetName(), u"Db");
  Plain.ReadFromString(std::u16string_view(u"<R><Servers><Extra/></Servers></R>"));
  // Elements absent from the summary, or a null summary, give null.
  EXPECT_EQ(XsdSummaryNodeOf(At(Plain, u"Servers/Extra"), summary), nullptr);
  EXPECT_EQ(XsdSummaryNodeOf(Doc.GetRoot(), nullptr), nullptr);
}

TEST_F(XmlNodeQueries, GetXPathElementsWithValidation) {
  TXPathElements elements;
  String error;
  EXPECT_FALSE(GetXPathElementsWithValidation(Doc, nullptr, u"Servers", false, elements, error));
  EXPECT_EQ(error, u"StartNode cannot be nil (GetXPathElementsWithValidation)");

  ASSERT_TRUE(GetXPathElementsWithValidation(Doc, At(Doc, u"Groups"), u"Db/Server[@name=\"x\"]", false, elements,
                                             error));
  ASSERT_EQ(elements.size(), 2u);
  // Two steps, Db and Server[@name="x"], with the predicate parsed into attributes.
  EXPECT_EQ(elements[1].xeAttributes.at(0).xaAttributeValue, u"x");
  EXPECT_EQ(elements[0].xeXsdSummaryParentNode->GetName(), u"Groups");
  // Db is child 1 of Groups in the summary, after Web at 0.
  EXPECT_EQ(elements[0].xeXsdSummaryChildIndex, 1);
  EXPECT_EQ(elements[1].xeXsdSummaryParentNode->GetName(), u"Db");

  // The first step names the start node itself.
  EXPECT_TRUE(GetXPathElementsWithValidation(Doc, Doc.GetRoot(), u"R/Groups", true, elements, error));
  EXPECT_FALSE(GetXPathElementsWithValidation(Doc, Doc.GetRoot(), u"Groups/Nope/Server", false, elements, error));
  // The error gives the full path from the root up to the failing step.
  EXPECT_EQ(error, u"XPath is invalid: \"/R/Groups/Nope/Server\" not found in XsdSummary");

  Plain.ReadFromString(std::u16string_view(u"<R><Other/></R>"));
  String summaryError;
  ASSERT_TRUE(Plain.SetXsdSummary(String(kSummary), summaryError));
  EXPECT_FALSE(GetXPathElementsWithValidation(Plain, Plain.GetRoot()->NodeByName(u"Other"), u"X", false, elements, error));
  // A start node unknown to the summary is refused before the XPath is checked.
  EXPECT_EQ(error, u"Start node is invalid: \"/R/Other\" not found in XsdSummary");

  // Without a summary nothing is checked.
  TOrvaneXmlDoc bare(u"", u"R", u"", u"context");
  bare.ReadFromString(std::u16string_view(kConfig));
  EXPECT_TRUE(GetXPathElementsWithValidation(bare, bare.GetRoot(), u"Any/Thing", false, elements, error));
  EXPECT_EQ(elements.size(), 2u);
}

TEST_F(XmlNodeQueries, FindQueryXPathNode) {
  struct Case {
    const char16_t* Query;
    const char16_t* Name;
    const char16_t* FoundPath;  // null: nothing found
    const char16_t* Error;
  } cases[] = {
      {u"Servers/Server", u"a", u"/R/Servers/Server", u""},
      {u"Servers/Server", u"b", nullptr, u""},
      // Each child of Groups in document order; the first under which the rest finds one.
      {u"Groups/*/Server", u"d1", u"/R/Groups/Db/Server", u""},
      {u"/R/Groups/*/Server", u"d1", u"/R/Groups/Db/Server", u""},
      {u"*/Server", u"a", u"/R/Servers/Server", u""},
      // A query ending in "*" takes each child of the prefix as the element itself.
      {u"Servers/*", u"c", u"/R/Servers/Client", u""},
      {u"/*/Servers", u"a", nullptr, u"queryXPath cannot start with /*/"},
      {u"Nope/*/Server", u"a", nullptr, u"XPath is invalid: \"/R/Nope\" not found in XsdSummary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Query));
    // Seeded so each case shows the call overwrites it, clearing it to "" on success.
    String error = u"stale";
    TWideXmlNode* found = FindQueryXPathNode(Doc, c.Query, u"name", c.Name, error);
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(found != nullptr ? found->GetFullPath() : String(u"none"), c.FoundPath != nullptr ? c.FoundPath : u"none");
  }
  String error;
  // Web comes before Db in the document, so the twin under Web is found.
  TWideXmlNode* twin = FindQueryXPathNode(Doc, u"Groups/*/Server", u"name", u"twin", error);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->GetAttributeByName(u"at"), u"web");

  // A "*" query needs the summary to know the element before it.
  EXPECT_EQ(FindQueryXPathNode(Plain, u"Groups/*/Server", u"name", u"d1", error), nullptr);
  EXPECT_EQ(error, u"Invalid queryXpath before *: \"Groups\"");
  // Without a wildcard, the same search works on the summary-less document.
  EXPECT_NE(FindQueryXPathNode(Plain, u"Groups/Db/Server", u"name", u"d1", error), nullptr);
}

}  // namespace
}  // namespace vrd
