/*
 * Runs the shared-spec expansion of a panel specification on documents read from strings and
 * checks the rewritten tree. Each element with a sharedspec attribute receives copies of the
 * children of the matching definition. In those copies, (~DYNn~) tokens are filled from the
 * element's dynN attributes, and children whose valid condition fails are dropped. Every
 * definition is deleted afterwards, even when some references name no definition.
 */
#include <gtest/gtest.h>

#include "PanelSpecFixture.h"
#include "veredav/Source/map/XPath.h"

namespace vrd {
namespace {

class SharedSpecs : public PanelSpecTest {
 protected:
  // The panel specification document read from Text and expanded; ErrorMessage its result.
  bool Expand(const char16_t* Text) {
    // The path only names the document; its content comes from Text.
    Doc = std::make_unique<TOrvaneXmlDoc>(Utf8ToUtf16(Files.Root() + "panel.xml"), u"Orvane-Extension", u"",
                                          u"context");
    Doc->ReadFromString(std::u16string_view(Text));
    return Panel.ExpandSharedSpecs(*Doc, ErrorMessage);
  }
  String Xml() { return Doc->GetRoot()->WriteToString(); }

  std::unique_ptr<TOrvaneXmlDoc> Doc;
  TOVCustomPanelSpec Panel;
  String ErrorMessage;
};

TEST_F(SharedSpecs, CopiesWithDynamicValuesAndConditions) {
  // Ids match regardless of case. With dyn1 "YES" the condition "YES==yes" holds, so the
  // comparison ignores case too; "x!=x" never holds, and a valid text without an operator keeps
  // its element.
  ASSERT_TRUE(Expand(
      u"<Orvane-Extension>"
      u"<sharedspec id=\"Common\"><setting caption=\"(~DYN1~) value\" hint=\"(~DYN3~)\"/>"
      u"<setting caption=\"kept\" valid=\"(~DYN1~)==yes\"/><setting caption=\"never\" valid=\"x!=x\"/>"
      u"<setting caption=\"plain\" valid=\"no condition\"/></sharedspec>"
      u"<item sharedspec=\"common\" dyn1=\"YES\" dyn3=\"C\"/>"
      u"<item sharedspec=\"COMMON\" dyn1=\"no\"/>"
      u"</Orvane-Extension>"));
  EXPECT_TRUE(Panel.GetXmlSpecExpanded());
  TWideXmlNode* root = Doc->GetRoot();
  EXPECT_EQ(root->FindNode(u"sharedspec"), nullptr);
  ASSERT_EQ(root->GetNodeCount(), 2);
  const TWideXmlNode* first = root->GetNodesW(0);
  ASSERT_EQ(first->GetNodeCount(), 3);
  EXPECT_EQ(first->GetNodesW(0)->GetAttributeByName(u"caption"), u"YES value");
  // dyn2 is missing: only dyn1 counts, (~DYN3~) stays.
  EXPECT_EQ(first->GetNodesW(0)->GetAttributeByName(u"hint"), u"(~DYN3~)");
  EXPECT_EQ(first->GetNodesW(1)->GetAttributeByName(u"caption"), u"kept");
  EXPECT_EQ(first->GetNodesW(2)->GetAttributeByName(u"caption"), u"plain");
  const TWideXmlNode* second = root->GetNodesW(1);
  ASSERT_EQ(second->GetNodeCount(), 2);
  // With dyn1 "no" the caption becomes "no value" and the "kept" setting drops out.
  EXPECT_EQ(second->GetNodesW(0)->GetAttributeByName(u"caption"), u"no value");
  EXPECT_EQ(second->GetNodesW(1)->GetAttributeByName(u"caption"), u"plain");
}

TEST_F(SharedSpecs, MissingDefinitionsAreReportedAndDefinitionsDeletedAllTheSame) {
  EXPECT_FALSE(Expand(u"<Orvane-Extension><a sharedspec=\"one\"/><b sharedspec=\"two\"/>"
                      u"<sharedspec id=\"other\"><x/></sharedspec></Orvane-Extension>"));
  // Each missing id gets its own line, joined by CRLF with none after the last.
  EXPECT_EQ(ErrorMessage, u"<sharedspec id=\"one\"> not found.\r\n<sharedspec id=\"two\"> not found.");
  EXPECT_EQ(Doc->GetRoot()->FindNode(u"sharedspec"), nullptr);
  EXPECT_TRUE(Panel.GetXmlSpecExpanded());
}

// Users and definitions that go with an element deleted before their turn, and definitions
// inside definitions, are each freed once.
TEST_F(SharedSpecs, NestedUsersAndDefinitionsAreFreedOnce) {
  ASSERT_TRUE(Expand(
      u"<Orvane-Extension>"
      u"<sharedspec id=\"outer\"><group valid=\"(~DYN1~)==keep\"><inner sharedspec=\"leaf\"/></group></sharedspec>"
      u"<sharedspec id=\"unused\"><sharedspec id=\"nested\"><n/></sharedspec></sharedspec>"
      u"<sharedspec id=\"leaf\"><leaf/></sharedspec>"
      u"<host sharedspec=\"outer\" dyn1=\"drop\"><old valid=\"a==b\"><user sharedspec=\"leaf\"/></old></host>"
      u"<host2 sharedspec=\"outer\" dyn1=\"keep\"/>"
      u"</Orvane-Extension>"));
  TWideXmlNode* root = Doc->GetRoot();
  EXPECT_EQ(root->FindNode(u"sharedspec"), nullptr) << Utf16ToUtf8(Xml());
  // host's copied group fails "drop==keep" and its own child fails "a==b", so both go, along with
  // the user nested inside.
  EXPECT_EQ(root->NodeByName(u"host")->GetNodeCount(), 0);
  // The copy below host2 was made from the definition, whose own user got its leaf first.
  const TWideXmlNode* group = root->NodeByName(u"host2")->NodeByName(u"group");
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group->NodeByName(u"inner")->NodeByName(u"leaf"), nullptr);
}

TEST_F(SharedSpecs, ExternalXsdSummariesFile) {
  EXPECT_FALSE(Expand(u"<Orvane-Extension><ConfigFilesXsdSummaries location=\"ExternalFile\" filename=\"sums.xml\"/>"
                      u"</Orvane-Extension>"));
  // The file name is resolved in the folder of the panel file, and its absence fails the
  // expansion.
  EXPECT_EQ(ErrorMessage, U("ConfigFilesXsdSummaries filename=\"" + Files.Root() + "sums.xml\" not found."));
}

}  // namespace
}  // namespace vrd
