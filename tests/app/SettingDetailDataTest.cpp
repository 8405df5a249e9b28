/*
 * Tests, against a spec loaded through the panel fixture, the data behind the setting detail
 * panels: the variables tree built from each config file of a group, the overrides key/value model
 * with its colour per context, a setting's hint texts, and the row and top row picked for an
 * overrides line. Each tree test writes the XML files under root/Shop before calling LoadGroup,
 * because loading reads them, and only then queries the loaded group.
 */
#include <gtest/gtest.h>

#include "../model/PanelSpecFixture.h"
#include "veredav/admin/app/setting/SettingDetailData.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/model/TagListKeyValues.h"

namespace vrd {
namespace {

// The group has two items: Database in main.xml, which holds the given settings, and Setting in
// other.xml. A false result means Load failed, and LastError gives the reason.
struct SettingDetailData : PanelSpecTest {
  // One group over main.xml (Database) and other.xml.
  bool LoadGroup(const std::string& Settings) {
    return Load(SpecText("<node caption=\"Shop\" configFileID=\"main\"><configgroup>"
                         "<item xpath=\"Database\">" + Settings + "</item>"
                         "<item xpath=\"Setting\" configFileID=\"other\"><setting attributeName=\"v\"/></item>"
                         "</configgroup></node>",
                         "",
                         "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" contextSupported=\"true\"/>"
                         "<configfile id=\"other\" key=\"Other\" root=\"Other\" contextSupported=\"true\"/>"));
  }
};

TEST_F(SettingDetailData, VariablesTreeShowsDelimitersAndEmptyFiles) {
  Files.Write("root/Shop/main.xml",
              "<ShopConfig><Variables><Var name=\"a\" value=\"1\"/><Var name=\"b\" value=\"x y\"/></Variables>"
              "<Database host=\"db1\"/></ShopConfig>");
  Files.Write("root/Shop/other.xml", "<Other><Setting v=\"1\"/></Other>");
  ASSERT_TRUE(LoadGroup("<setting attributeName=\"host\"/>")) << LastError();
  const auto nodes = VariablesTreeNodes(*Root().ConfigGroup);
  // There are six nodes: the file root, its Variables element and one node per Var for main.xml,
  // then the root and the empty node for other.xml.
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes[0].Caption, u"ShopConfig");
  EXPECT_EQ(nodes[0].Kind, kVariablesFileNodeKind);
  EXPECT_EQ(nodes[0].ImageIndex, 1);
  EXPECT_TRUE(nodes[0].Expanded);
  EXPECT_EQ(nodes[1].Caption, u"Variables");
  EXPECT_EQ(nodes[1].Parent, 0);
  EXPECT_EQ(nodes[1].ImageIndex, 9);
  EXPECT_TRUE(nodes[1].Expanded);
  // With no delimiters on the Variables element, the name is wrapped in braces and the value in
  // quotes.
  EXPECT_EQ(nodes[2].Caption, u"{a} = \"1\"");
  EXPECT_EQ(nodes[3].Caption, u"{b} = \"x y\"");
  EXPECT_EQ(nodes[3].Parent, 1);
  EXPECT_EQ(nodes[3].Kind, kVariableNodeKind);
  // A file without Variables: its root with the empty node right below it.
  EXPECT_EQ(nodes[4].Caption, u"Other");
  EXPECT_EQ(nodes[5].Caption, u"No variables defined");
  EXPECT_EQ(nodes[5].Parent, 4);
  EXPECT_EQ(nodes[5].Data, nullptr);
  EXPECT_EQ(nodes[5].Kind, kNoVariablesNodeKind);
}

TEST_F(SettingDetailData, OwnDelimitersAndAnEmptyVariablesElement) {
  Files.Write("root/Shop/main.xml",
              "<ShopConfig><Variables begin=\"$(\" end=\")\"><Var name=\"a\" value=\"1\"/></Variables></ShopConfig>");
  // An empty Variables element counts as no variables. The empty node then hangs under that
  // element (index 4), not under the file root.
  Files.Write("root/Shop/other.xml", "<Other><Variables/></Other>");
  ASSERT_TRUE(LoadGroup("<setting attributeName=\"host\"/>")) << LastError();
  const auto nodes = VariablesTreeNodes(*Root().ConfigGroup);
  ASSERT_EQ(nodes.size(), 6u);
  // The begin and end attributes replace the braces around the name.
  EXPECT_EQ(nodes[2].Caption, u"$(a) = \"1\"");
  EXPECT_EQ(nodes[5].Caption, u"No variables defined");
  EXPECT_EQ(nodes[5].Parent, 4);  // under the Variables element
}

TEST_F(SettingDetailData, OverridesModelHoldsOneKeyPerContext) {
  ASSERT_TRUE(LoadGroup("<setting attributeName=\"host\" default=\"localhost\"/>")) << LastError();
  // No files are written here, so the Test context and its value db-test come from the fixture's
  // own data. The model gets one key for no context plus one per context.
  TTagListKeyValues model(u"context value", false);
  TConfigSetting& host = SettingOf(Root());
  FillOverridesModel(host, model);
  ASSERT_EQ(model.GetKeyCount(), 2);
  EXPECT_EQ(model.GetKeyName(0), u"(no context)");
  EXPECT_EQ(model.GetKeyName(1), u"Test");
  String name, raw, display, used;
  TKeyValueDataEntryParams params;
  model.GetKey(1, u"", name, raw, display, used, params);
  EXPECT_EQ(raw, u"db-test");
  EXPECT_EQ(params.kvDefault, u"localhost");
  EXPECT_TRUE(model.GetKeyValuesDataEntryFixed());
  // Only a context that has an override gets the override colour; an unknown or empty context gets
  // page white. Once the values are cleared, the passed default (1234) comes back.
  EXPECT_EQ(OverridesKeyColour(model, u"Test", 1), kContextOverrideBack);
  EXPECT_EQ(OverridesKeyColour(model, u"Dev", 1), kPageWhite);
  EXPECT_EQ(OverridesKeyColour(model, u"", 1), kPageWhite);
  model.ClearKeyValues();
  EXPECT_EQ(OverridesKeyColour(model, u"Test", 1234), 1234u);
}

TEST_F(SettingDetailData, HintsOfPlainAndTagListSettings) {
  ASSERT_TRUE(LoadGroup("<setting attributeName=\"host\" use=\"required\"><hint text=\"Host\\nname\"/></setting>"
                        "<setting attributeName=\"port\" default=\"5432\"/>")) << LastError();
  // A required setting with no default reads (blank), and the \n in the hint becomes CRLF.
  const THintTexts host = SettingHintTexts(SettingOf(Root(), 0, 0), u"");
  EXPECT_EQ(host.Use, u"Required");
  EXPECT_EQ(host.Default, u"(blank)");
  EXPECT_EQ(host.Hint, u"Host\r\nname");
  const THintTexts port = SettingHintTexts(SettingOf(Root(), 0, 1), u"");
  EXPECT_EQ(port.Use, u"Optional");
  EXPECT_EQ(port.Default, u"5432");
}

TEST(OverridesSelection, RowAndTopRow) {
  const std::tuple<int, int, int> cases[] = {{-1, 1, -1}, {0, 1, -1}, {2, 3, -1}, {3, 4, 2}, {7, 8, 6}};
  for (const auto& [line, row, top] : cases) {
    const TOverridesSelection s = OverridesSelection(line);
    EXPECT_EQ(s.Row, row) << line;
    EXPECT_EQ(s.TopRow, top) << line;
  }
}

}  // namespace
}  // namespace vrd
