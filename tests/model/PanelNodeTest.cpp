/*
 * Builds panel trees from specification text over the fixture's Shop files and checks what the
 * refresh makes of them. It covers node-list rows expanded from the main file, with their
 * attribute stacks, groups, menus and child templates, and wildcard lists that are sorted and
 * typed. It also covers errors from bad lists and bad XPaths, and a configuration file whose
 * folder and name come from settings of another file: it loads when its node is opened and is
 * dropped again by a panel refresh. Each test goes through the fixture's Load, which runs Init and
 * then the first refresh, so the tree is ready when Load returns true.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PanelSpecFixture.h"
#include "veredav/admin/model/ConfigLocationIDs.h"

namespace vrd {
namespace {

using Tree = PanelSpecTest;

// Only the direct children's captions, so a node list's own rows can be compared in order without
// their subtrees.
std::vector<String> Captions(const TcpsNode& Node) {
  std::vector<String> captions;
  for (const auto& child : Node.Nodes) captions.push_back(child->Caption);
  return captions;
}

TEST_F(Tree, NodeListRowsFiltersAndTemplates) {
  // Of the three children of Servers, the tagName drops Client c1 and the filter keeps srv1
  // although its type is "server", so both servers become rows, in file order srv2 then srv1.
  ASSERT_TRUE(Load(SpecText(
      "<node caption=\"Shop\" configFileID=\"main\" attr1=\"shop\">"
      "<node type=\"list\" caption=\"Server (~@name~)|Unnamed\" xpath=\"Servers\" tagName=\"Server\" "
      "filterAttributeSpec=\"[@type='Server']\" attr2=\"(~@name~)\">"
      "<configgroup title=\"(~attr1~) (~attr2~)\"><item xpath=\"Servers/Server[@name=&quot;(~attr2~)&quot;]\">"
      "<setting attributeName=\"name\"/></item></configgroup>"
      "<menu><menuitem caption=\"Edit (~@name~)\" action=\"EditSettingFile\" validTagNames=\"server\"/>"
      "<menuitem caption=\"Other\" action=\"nonsense\" invalidTagNames=\"xserver\"/></menu>"
      "<node caption=\"Port of (~attr2~)\"/><node caption=\"never\" validParentTagNames=\"client\"/>"
      "</node></node>")))
      << LastError();
  EXPECT_TRUE(Root().ChildrenAreDynamic);
  const TcpsNode& list = *Root().Nodes.at(0);
  EXPECT_EQ(list.NodeType, TcpsNodeType::ntNodeList);
  EXPECT_EQ(Captions(list), (std::vector<String>{u"Server srv2", u"Server srv1"}));
  TcpsNode& row = *list.Nodes[1];
  // Slot 1 is inherited from the "Shop" node; slot 2 is the row's own attr2 pattern evaluated
  // against its element, giving "srv1".
  EXPECT_EQ(row.AttrStack[1].Value, u"shop");
  EXPECT_EQ(row.AttrStack[2].Value, u"srv1");
  EXPECT_EQ(row.NodeConfigFileID, u"main");
  EXPECT_EQ(row.ConfigGroup->GetTitle(), u"shop srv1");
  // The &quot; of the spec becomes a plain quote, and (~attr2~) is filled in the item's XPath as
  // well as in the group title.
  EXPECT_EQ(row.ConfigGroup->FConfigItems[0]->ItemXpath, u"Servers/Server[@name=\"srv1\"]");
  EXPECT_EQ(SettingOf(row).GetRawValue(), u"srv1");
  // Menus filtered by the row's tag name; names are whole names.
  ASSERT_EQ(row.MenuItems.size(), 2u);
  // validTagNames "server" admits a row tagged Server despite the case; invalidTagNames "xserver"
  // does not match it.
  EXPECT_EQ(row.MenuItems[0].miCaption, u"Edit srv1");
  EXPECT_EQ(row.MenuItems[0].miAction, TmiAction::miaEditSettingFile);
  // An unknown action string is kept as an item without action rather than dropped.
  EXPECT_EQ(row.MenuItems[1].miAction, TmiAction::miaNone);
  // The child with validParentTagNames "client" is left out below a Server row; the other child
  // template is copied with the row's attr2.
  EXPECT_EQ(Captions(row), (std::vector<String>{u"Port of srv1"}));
}

TEST_F(Tree, WildcardRowsSortedWithOneGroupPerKind) {
  ASSERT_TRUE(Load(SpecText(
      "<node caption=\"Shop\" configFileID=\"main\">"
      "<node type=\"list\" caption=\"(~@name~)|unnamed\" xpath=\"Servers\" tagName=\"*\" uniqueAttribute=\"name\">"
      "<ConfigGroup tagNames=\"Server\" title=\"server\"/><ConfigGroup tagNames=\"client, other\" title=\"client\"/>"
      "</node></node>")))
      << LastError();
  // The file is rewritten after Load, and RefreshPanelSpec(true) has to pick up the new content
  // for these rows to appear.
  Files.Write("root/Shop/main.xml",
              "<ShopConfig><Servers><Server name=\"b\"/><Server/><Client name=\"a\"/><!-- note --></Servers>"
              "</ShopConfig>");
  ASSERT_TRUE(Spec->RefreshPanelSpec(true)) << LastError();
  const TcpsNode& list = *Root().Nodes.at(0);
  // The Server without a name sorts first under its fallback caption, the comment yields no row,
  // and a and b follow by name; Client matches the group "client, other" despite the case.
  EXPECT_EQ(Captions(list), (std::vector<String>{u"unnamed", u"a", u"b"}));
  EXPECT_EQ(list.Nodes[1]->ConfigGroup->GetTitle(), u"client");
  EXPECT_EQ(list.Nodes[2]->ConfigGroup->GetTitle(), u"server");
}

TEST_F(Tree, FilterChildTagAndBadListFile) {
  ASSERT_TRUE(Load(SpecText("<node caption=\"Shop\" configFileID=\"main\">"
                            "<node type=\"list\" caption=\"(~@name~)\" xpath=\"Servers\" tagName=\"*\" "
                            "filterChildTag=\"Port\" uniqueAttribute=\"name\">"
                            "<ConfigGroup tagNames=\"port\" title=\"by port\"/></node>"
                            "<node type=\"list\" xpath=\"Nowhere\" tagName=\"x\"/></node>")))
      << LastError();
  // filterChildTag keeps only the children that have a Port element, so c1 drops out and the two
  // servers are sorted by name.
  const TcpsNode& list = *Root().Nodes.at(0);
  EXPECT_EQ(Captions(list), (std::vector<String>{u"srv1", u"srv2"}));
  // The row gets the group whose tagNames is "port", the tag of the filter child, as the test
  // expects.
  EXPECT_EQ(list.Nodes[0]->ConfigGroup->GetTitle(), u"by port");
  // A list whose XPath finds nothing gives an empty list, not a failure.
  EXPECT_TRUE(Root().Nodes.at(1)->Nodes.empty());

  // An unknown configFileID on a list makes Load fail, and the message ends with the node's path
  // in the specification.
  EXPECT_FALSE(Load(SpecText("<node caption=\"Shop\"><node type=\"list\" configFileID=\"nope\" xpath=\"Servers\" "
                             "tagName=\"Server\"/></node>")));
  EXPECT_EQ(LastError(),
            "ConfigFileID=\"nope\" is invalid[PanelSpec:/Orvane-Extension/newpanel/treeview/node/node]");
}

// A "*" list that is a child template of another list's rows keeps, in every copy, the tag
// names of its groups: each of its rows gets the group of its kind.
TEST_F(Tree, AWildcardListBelowRowsGivesEachRowTheGroupOfItsKind) {
  // Written before Load, so the first refresh already sees the Site element.
  Files.Write("root/Shop/main.xml",
              "<ShopConfig><Sites><Site name=\"north\"><Server name=\"s1\"/><Client name=\"c1\"/></Site>"
              "</Sites></ShopConfig>");
  ASSERT_TRUE(Load(SpecText("<node caption=\"Shop\" configFileID=\"main\">"
                            "<node type=\"list\" caption=\"(~@name~)\" xpath=\"Sites\" tagName=\"Site\" attr1=\"(~@name~)\">"
                            "<node type=\"list\" caption=\"(~@name~)\" xpath='Sites/Site[@name=\"(~attr1~)\"]' "
                            "tagName=\"*\" uniqueAttribute=\"name\">"
                            "<ConfigGroup tagNames=\"Server\" title=\"server (~@name~)\"/>"
                            "<ConfigGroup tagNames=\"Client\" title=\"client (~@name~)\"/></node></node></node>")))
      << LastError();
  // The outer row for Site "north" sets attr1, which the inner list's XPath uses to reach that
  // site's children.
  const TcpsNode& site = *Root().Nodes.at(0)->Nodes.at(0);
  const TcpsNode& rows = *site.Nodes.at(0);
  // Sorted by name, Client c1 comes before Server s1, and each gets the group whose tagNames match
  // its own tag.
  ASSERT_EQ(Captions(rows), (std::vector<String>{u"c1", u"s1"}));
  ASSERT_NE(rows.Nodes[0]->ConfigGroup, nullptr);
  EXPECT_EQ(rows.Nodes[0]->ConfigGroup->GetTitle(), u"client c1");
  ASSERT_NE(rows.Nodes[1]->ConfigGroup, nullptr);
  EXPECT_EQ(rows.Nodes[1]->ConfigGroup->GetTitle(), u"server s1");
}

// A bad XPath of the panel specification is an error line of its node: the error panel is built, with
// its Refresh item, and the other nodes are still refreshed.
TEST_F(Tree, ABadXPathIsAnErrorLineOfItsNode) {
  bool loaded = true;
  // Both malformed XPaths must be reported without an exception escaping Load.
  ASSERT_NO_THROW(loaded = Load(SpecText("<node caption=\"Shop\" configFileID=\"main\">"
                                         "<node type=\"list\" caption=\"(~@name~)\" xpath=\"Servers[\" tagName=\"Server\"/>"
                                         "<node type=\"list\" caption=\"(~@name~)\" xpath=\"Client[\" tagName=\"x\"/>"
                                         "</node>")));
  EXPECT_FALSE(loaded);
  const std::string error = LastError();
  const std::string node = "[PanelSpec:/Orvane-Extension/newpanel/treeview/node/node";
  // Each bad node is named by its position among its siblings, so both errors appear in the one
  // message.
  EXPECT_NE(error.find(node + "[1]]"), std::string::npos) << error;
  EXPECT_NE(error.find(node + "[2]]"), std::string::npos) << error;
  // The root is replaced by an error node whose only menu item refreshes the panel again.
  EXPECT_EQ(Root().NodeType, TcpsNodeType::ntError);
  ASSERT_EQ(Root().MenuItems.size(), 1u);
  EXPECT_EQ(Root().MenuItems[0].miAction, TmiAction::miaRefreshAfterError);
}

// The main file's Database item supplies folder ID shopdir and file name ID shopfile through
// read-only settings, and the configfile node combines them to locate other.xml, whose root must
// be Other. Its group shows that file's load status through a special setting on the main file's
// Mode item, and the Inside node reads from the loaded file.
const char kDynamicTree[] =
    "<node caption=\"Shop\" configFileID=\"main\">"
    "<configgroup><item xpath=\"Database\"><setting type=\"configfolder\" configFolderID=\"shopdir\" "
    "readonlyvalue=\"FOLDER\"/><setting type=\"configfilename\" configFileNameID=\"shopfile\" "
    "readonlyvalue=\"other.xml\"/></item></configgroup>"
    "<node type=\"configfile\" caption=\"Other file\" configFolderID=\"shopdir\" configFileNameID=\"shopfile\" "
    "configFileID=\"other\" configFileRootNodeName=\"Other\" configFileContextSupported=\"true\">"
    "<configgroup><item configFileID=\"main\" xpath=\"Mode\"><setting type=\"special\" specialitem=\"configfilestatus\"/>"
    "</item></configgroup>"
    "<node caption=\"Inside\" configFileID=\"other\"><configgroup><item xpath=\"Setting\">"
    "<setting attributeName=\"name\"/></item></configgroup></node>"
    "</node></node>";

TEST_F(Tree, DynamicConfigurationFileLoadsAndUnloads) {
  std::string tree = kDynamicTree;
  // FOLDER is a six-character marker replaced by the scratch Shop folder, so the folder setting
  // points at the file the fixture wrote.
  tree.replace(tree.find("FOLDER"), 6, Files.Root() + "Shop");
  ASSERT_TRUE(Load(SpecText(tree))) << LastError();
  TcpsNode& dynamic = *Root().Nodes.at(0);
  EXPECT_EQ(dynamic.NodeType, TcpsNodeType::ntDynamicConfigFile);
  // Before the node is opened, the file is not loaded and the status setting says so.
  EXPECT_EQ(SettingOf(dynamic).GetDisplayValue(), u"Not Loaded");
  // The folder ID, looked up here in upper case, holds the replaced path.
  EXPECT_EQ(Spec->GetConfigFolderIDs().GetIDValue(u"SHOPDIR"), U(Files.Root() + "Shop"));

  // The main window opens the node with its own error text.
  ASSERT_TRUE(dynamic.Refresh(true, dynamic.ConfigFileErrors)) << Utf16ToUtf8(dynamic.ConfigFileErrors);
  EXPECT_EQ(dynamic.ConfigFileStatus, TConfigFileStatus::cfsLoadedOK);
  EXPECT_EQ(SettingOf(dynamic).GetDisplayValue(), u"Loaded OK");
  ASSERT_EQ(dynamic.Nodes.size(), 1u);
  // Inside reads the Setting without a context, name "x", not the one with context Dev.
  EXPECT_EQ(SettingOf(*dynamic.Nodes[0]).GetRawValue(), u"x");
  const int32_t index = Spec->IndexOfConfigFileID(u"other");
  ASSERT_GE(index, 0);
  // Once opened, the file is registered in the spec's file list as a dynamic entry.
  EXPECT_EQ(Spec->GetConfigFileSpecs()[static_cast<size_t>(index)].cfConfigFileType, TConfigFileType::cftDynamic);

  // A refresh of the panel unloads it; opening the node loads it again.
  ASSERT_TRUE(Spec->RefreshPanelSpec(false)) << LastError();
  // The refresh removes the dynamic entry, resets the status and clears the children, yet the node
  // can be opened again.
  EXPECT_EQ(Spec->IndexOfConfigFileID(u"other"), -1);
  EXPECT_EQ(dynamic.ConfigFileStatus, TConfigFileStatus::cfsNotLoaded);
  EXPECT_TRUE(dynamic.Nodes.empty());
  ASSERT_TRUE(dynamic.Refresh(true, dynamic.ConfigFileErrors));
  EXPECT_EQ(dynamic.ConfigFileStatus, TConfigFileStatus::cfsLoadedOK);
}

TEST_F(Tree, DynamicConfigurationFileProblems) {
  std::string tree = kDynamicTree;
  // The 24 characters are the node's own configFolderID="shopdir", the first match followed by
  // configFileNameID, so only the node refers to an ID nothing defines.
  tree.replace(tree.find("configFolderID=\"shopdir\" configFileNameID"), 24, "configFolderID=\"elsewhere\"");
  tree.replace(tree.find("FOLDER"), 6, Files.Root() + "Shop");
  ASSERT_TRUE(Load(SpecText(tree))) << LastError();
  TcpsNode& dynamic = *Root().Nodes.at(0);
  EXPECT_FALSE(dynamic.Refresh(true, dynamic.ConfigFileErrors));
  EXPECT_EQ(dynamic.ConfigFileStatus, TConfigFileStatus::cfsPanelSpecError);
  // The message traces the ID through both evaluation steps to an empty folder.
  EXPECT_EQ(dynamic.ConfigFileErrors, u"ConfigFolderID\"elsewhere\" evaluated to \"elsewhere\" then to \"\" for node with "
                    u"type=\"configfolder\"");

  // A file under an ID that a fixed entry holds is refused, and that entry stays.
  tree = kDynamicTree;
  tree.replace(tree.find("FOLDER"), 6, Files.Root() + "Shop");
  // The 20 characters are configFileID="other", so the dynamic file tries to take the ID of the
  // fixed main entry.
  tree.replace(tree.find("configFileID=\"other\" configFileRoot"), 20, "configFileID=\"main\"");
  ASSERT_TRUE(Load(SpecText(tree))) << LastError();
  TcpsNode& refused = *Root().Nodes.at(0);
  EXPECT_FALSE(refused.Refresh(true, refused.ConfigFileErrors));
  EXPECT_EQ(refused.ConfigFileStatus, TConfigFileStatus::cfsErrorLoadingFile);
  EXPECT_EQ(refused.ConfigFileErrors, u"Attempt to add existing ConfigFileID \"main\"");
  // The fixed entry keeps its index and its loaded document.
  EXPECT_EQ(Spec->IndexOfConfigFileID(u"main"), 1);
  EXPECT_NE(Spec->GetConfigFileSpecs()[1].cfConfigFileDoc, nullptr);

  // other.xml now has root Wrong instead of Other, so loading fails and no entry is added.
  Files.Write("root/Shop/other.xml", "<Wrong/>");
  tree = kDynamicTree;
  tree.replace(tree.find("FOLDER"), 6, Files.Root() + "Shop");
  ASSERT_TRUE(Load(SpecText(tree))) << LastError();
  TcpsNode& broken = *Root().Nodes.at(0);
  EXPECT_FALSE(broken.Refresh(true, broken.ConfigFileErrors));
  EXPECT_EQ(broken.ConfigFileStatus, TConfigFileStatus::cfsErrorLoadingFile);
  EXPECT_EQ(Spec->IndexOfConfigFileID(u"other"), -1);
}

}  // namespace
}  // namespace vrd
