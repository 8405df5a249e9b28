/*
 * Checks TConfigGroup and TConfigLocationIDs through the PanelSpecTest fixture. Load reads a panel
 * spec made by SpecText, whose config group items point at config files by id. The group gathers
 * context choices from those files, looks up settings by id, sets the current context and reports
 * where a setting is stored.
 */
#include <gtest/gtest.h>

#include "PanelSpecFixture.h"
#include "veredav/admin/model/ConfigLocationIDs.h"

namespace vrd {
namespace {

using Groups = PanelSpecTest;

// Only the first two files support contexts, and the "third" file gives no choices.
const char kTwoFiles[] =
    "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" contextSupported=\"true\"/>"
    "<configfile id=\"other\" key=\"Other\" root=\"Other\" contextSupported=\"true\"/>"
    "<configfile id=\"third\" key=\"Third\" root=\"Third\"/>";

TEST_F(Groups, ContextChoicesFromTheItemsFiles) {
  ASSERT_TRUE(Load(SpecText("<node caption=\"Shop\"><configgroup>"
                            "<item configFileID=\"main\" xpath=\"Database\"><setting id=\"host\" attributeName=\"host\"/></item>"
                            "<item configFileID=\"other\" xpath=\"Setting\"><setting id=\"HOST\" attributeName=\"name\"/></item>"
                            "</configgroup></node>",
                            "", kTwoFiles)))
      << LastError();
  TConfigGroup& group = *Root().ConfigGroup;
  // "not specified" comes first, then each context found, every entry ending in CRLF.
  EXPECT_EQ(group.GetGroupContextValues().GetText(), u"not specified\r\nDev\r\nTest\r\n");
  // The lookup ignores case, and "host" and "HOST" both match, so the first item's value wins.
  EXPECT_EQ(group.SettingByID(u"Host"), u"db1");  // the first item's setting
  EXPECT_EQ(group.SettingByID(u""), u"");

  String context;
  int32_t index = -1;
  // The given context is trimmed, and index counts from "not specified" at 0.
  group.SetCurrentContext(u"  Dev ", false, context, index);
  EXPECT_EQ(context, u"Dev");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(group.GetGroupContext(), u"Dev");
  EXPECT_EQ(Spec->GetCurrentContext(), u"Dev");
  // An unknown context without the add flag gives an empty context and index 0.
  group.SetCurrentContext(u"Prod", false, context, index);
  EXPECT_EQ(context, u"");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(group.GetGroupCustomPanelContext(), u"");
  // With the add flag, "Prod" joins the second config file's values and the group's list, in order
  // between Dev and Test.
  group.SetCurrentContext(u"Prod", true, context, index);
  EXPECT_EQ(context, u"Prod");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Spec->GetConfigFileSpecs()[1].cfContextValues->GetText(), u"Prod\r\nTest\r\n");
  EXPECT_EQ(group.GetGroupContextValues().GetText(), u"not specified\r\nDev\r\nProd\r\nTest\r\n");
}

TEST_F(Groups, FilesWithoutContextsGiveNoChoices) {
  // The item has no configFileID, so it uses the node's "third".
  ASSERT_TRUE(Load(SpecText("<node caption=\"Plain\" configFileID=\"third\"><configgroup><item xpath=\".\"/>"
                            "</configgroup></node>",
                            "", kTwoFiles)))
      << LastError();
  EXPECT_EQ(Root().ConfigGroup->GetGroupContextValues().GetCount(), 0);
  EXPECT_FALSE(Root().ConfigGroup->GetGroupItemsConfigFileContextSupported());
}

TEST_F(Groups, ItemWithoutAFile) {
  // Without a file id on either the item or its node, Load fails and names the offending tag.
  EXPECT_FALSE(Load(SpecText("<node caption=\"Shop\"><configgroup><item xpath=\"Database\"/></configgroup></node>")));
  EXPECT_EQ(LastError(), "ConfigFileID must be specified for item tag "
                         "[PanelSpec:/Orvane-Extension/newpanel/treeview/node/configgroup/item]");
}

TEST_F(Groups, KeyItemsReadTheBranchKeybox) {
  // Item types match ignoring case, as "key2value" shows.
  ASSERT_TRUE(Load(SpecText("<node caption=\"Keys\"><configgroup>"
                            "<item type=\"Key2Folder\" keygroup=\"Panel\" key=\"Logs\"><setting caption=\"Logs\"/></item>"
                            "<item type=\"key2value\" keygroup=\"Panel\" key=\"Mode\"><setting caption=\"Mode\"/></item>"
                            "</configgroup></node>")))
      << LastError();
  TConfigSetting& logs = SettingOf(Root(), 0);
  EXPECT_EQ(logs.GetDisplayValue(), u"/var/log/shop/");
  EXPECT_EQ(SettingOf(Root(), 1).GetRawValue(), u"fast");
  String branch, key, file, xpath, tag = u"kept", attribute;
  // The tag output is left as it was, "kept", while the other outputs describe the keybox entry
  // behind the setting.
  logs.GetConfigSource(branch, key, file, xpath, tag, attribute);
  EXPECT_EQ(branch, u"Shop/");
  EXPECT_EQ(key, u"Panel/Logs");
  EXPECT_EQ(file, U(Files.Root() + "Shop/OVKeybox.xml"));
  EXPECT_EQ(xpath, u"KeyGroups/KeyGroup[@name=\"Panel\"]/Keys/Key2Folder[@name=\"Logs\"]");
  EXPECT_EQ(tag, u"kept");
  EXPECT_EQ(attribute, u"folder");
}

// IDs are matched ignoring case, so a duplicate in another case is refused. An unknown ID reads as
// "". A successful delete clears the last error, and a second delete reports the ID as already
// deleted.
TEST(LocationIDs, AddDeleteAndNodes) {
  TConfigLocationIDs ids;
  EXPECT_TRUE(ids.AddID(u"Logs", u"/var/log"));
  EXPECT_FALSE(ids.AddID(u"LOGS", u"/tmp"));
  EXPECT_EQ(ids.GetLastError(), u"Config Folder/Filename location ID \"LOGS\" already exists");
  EXPECT_EQ(ids.GetIDValue(u"logs"), u"/var/log");
  EXPECT_EQ(ids.GetIDValue(u"none"), u"");
  TcpsNode node(nullptr);
  EXPECT_FALSE(ids.SetNodeConfiguredUsingID(&node, u"none"));
  EXPECT_EQ(ids.GetLastError(),
            u"Config Folder/Filename location ID \"none\" not found so node using this ID cannot be set");
  EXPECT_TRUE(ids.SetNodeConfiguredUsingID(&node, u"Logs"));
  EXPECT_EQ(ids.GetIDNode(u"logs"), &node);
  EXPECT_TRUE(ids.DeleteID(u"logs"));
  EXPECT_EQ(ids.GetLastError(), u"");
  EXPECT_FALSE(ids.DeleteID(u"logs"));
  EXPECT_EQ(ids.GetLastError(), u"Config Folder/Filename location ID \"logs\" has already been deleted");
}

}  // namespace
}  // namespace vrd
