// Custom panels in the window: the tree built from a panel specification, the menu entries of its
// nodes and their actions on scratch copies of the configuration files.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "CustomPanelWindowFixture.h"
#include "veredav/admin/app/CustomPanelTree.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/model/PanelNode.h"

namespace vrd {
namespace {



TEST(CustomPanelExample, TheLedgerPanelOfTheExampleRoot) {
  TExampleRoot example;
  TWindowHarness h;
  TfmMain& window = h.Make(u"Finance");
  EXPECT_EQ(h.Messages.Texts, std::vector<String>());
  ASSERT_EQ(window.Accordion().Get_OVPanels().size(), 3u);
  TOVPanel& panel = window.Accordion().Get_OVPanels()[2];
  EXPECT_EQ(panel.ovpName, u"Ledger");
  EXPECT_EQ(TitleOf(panel.ovpPanel)->text(), QStringLiteral("Ledger"));
  EXPECT_EQ(panel.ovpPanel->MinHeight(), 240);
  EXPECT_FALSE(panel.ovpLastRefreshHadError);
  // The start-up opens the custom panel and makes it the active one.
  EXPECT_EQ(window.Get_OVPanelIndex(), 2);
  EXPECT_TRUE(panel.ovpPanel->IsOpen());
  EXPECT_TRUE(window.Accordion().Get_OVPanels()[0].ovpPanel->isHidden());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("VERedav: Ledger Configuration"));
  ASSERT_EQ(h.Tree(), panel.ovpPanelTreeView);
  EXPECT_EQ(TreeText(h.Tree()), "Ledger\n  Database\n  Posting\n");
  QTreeWidgetItem* root = h.Tree()->topLevelItem(0);
  EXPECT_EQ(h.Tree()->currentItem(), root);
  EXPECT_TRUE(root->isExpanded());
  EXPECT_FALSE(root->child(0)->isExpanded());
  // The "section" visage gives the root its picture; the others have the default one.
  EXPECT_EQ(root->data(0, kCpsImageIndexRole).toInt(), 1);
  EXPECT_EQ(root->child(1)->data(0, kCpsImageIndexRole).toInt(), 0);
  EXPECT_FALSE(root->icon(0).isNull());
  EXPECT_EQ(CpsNodeOf(root->child(0))->Caption, u"Database");

  h.Select(u"Ledger");
  EXPECT_EQ(h.Menu(), "Refresh\nEdit the ledger file\n");
  h.Click("Edit the ledger file");
  ASSERT_EQ(h.Shell.Calls.size(), 1u);
  EXPECT_EQ(h.Shell.Calls[0].Verb, u"edit");
  EXPECT_EQ(h.Shell.Calls[0].Url.toLocalFile().toStdString(), example.Root() + "Finance/config/ledger.xml");

  // Refresh selects the first node again (another node made current without its menu).
  {
    const QSignalBlocker quiet(h.Tree());
    h.Tree()->setCurrentItem(root->child(1));
  }
  h.Click("Refresh");
  EXPECT_EQ(TreeText(h.Tree()), "Ledger\n  Database\n  Posting\n");
  EXPECT_EQ(h.Selected(), u"Ledger");

  // The panel specification read again from its document, whose shared parts are expanded:
  // the ledger file broken, the panel refreshed into its error nodes, the file mended and the
  // error node's Refresh chosen.
  const std::string ledger = example.Root() + "Finance/config/ledger.xml";
  const std::string ledgerText = ReadFile(ledger);
  std::ofstream(ledger, std::ios::binary) << "<LedgerSettings>";
  h.Click("Refresh");
  ASSERT_EQ(TreeText(h.Tree()).rfind("Error - Panel Disabled\n", 0), 0u) << TreeText(h.Tree());
  EXPECT_TRUE(panel.ovpLastRefreshHadError);
  std::ofstream(ledger, std::ios::binary) << ledgerText;
  h.Select(u"Error - Panel Disabled");
  h.Messages.Texts.clear();
  h.Click("Refresh");
  EXPECT_EQ(h.Messages.Texts, std::vector<String>());
  EXPECT_FALSE(panel.ovpLastRefreshHadError) << Utf16ToUtf8(panel.ovpCustomPanelSpec->GetLastError());
  EXPECT_EQ(TreeText(h.Tree()), "Ledger\n  Database\n  Posting\n");
  EXPECT_EQ(CpsNodeOf(h.Tree()->topLevelItem(0)->child(0))->ConfigGroup->FConfigItems.at(0)->Settings.size(), 3u);
}

// A link of the information page, clicked: its tag is panel index * 100 + link line, and its
// address goes to the desktop.
TEST_F(CustomPanelWindow, ALinkOfTheInformationPageOpensItsAddress) {
  Open(SpecText("<node caption=\"Shop\" configFileID=\"main\"/>",
                "<Links title=\"Shop links\"><Link visiblePhrase=\"Manual\" url=\"https://shop.example/manual\"/>"
                "<Link visiblePhrase=\"Support\" url=\"https://shop.example/support\"/></Links>"));
  Select(u"Shop");
  QLabel* support = nullptr;
  for (QLabel* label : Window->SettingPage().Get_paPropertyValues()->widget()->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("Support")) support = label;
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(GetControlTag(support), 201);
  input::Click(support);
  ASSERT_EQ(Shell.Calls.size(), 1u);
  EXPECT_EQ(Shell.Calls[0].Verb, u"open");
  EXPECT_EQ(Shell.Calls[0].Url.toString(), QStringLiteral("https://shop.example/support"));
}


// What the desktop cannot open is said, with the file, folder or address and how to open it.
TEST_F(CustomPanelWindow, WhatTheDesktopCannotOpenIsSaid) {
  Shell.Opens = false;
  // A file that fails its schema check gives the error node whose menu hands the file on.
  TfmMain& window = Open(SpecText(ServersPanelNode("", ""), "",
                                  "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" xsd=\"shop.xsd\"/>"));
  ASSERT_TRUE(window.Accordion().Get_OVPanels().back().ovpLastRefreshHadError);
  Select(u"Error - Panel Disabled\tError in file \"Main\"");
  Click("Edit file");
  Click("Open file's folder");
  ASSERT_EQ(Shell.Calls.size(), 2u);
  ASSERT_EQ(Messages.Texts.size(), 2u);
  EXPECT_EQ(Messages.Texts[0], u"Unable to edit \"" + Utf8ToUtf16(MainFile()) +
                                   u"\": the desktop has no program set for it.\r\nOpen the file with a program of "
                                   u"your choice (a text or XML editor), or set a default program for its type in "
                                   u"the desktop's settings.");
  EXPECT_EQ(Messages.Texts[1], u"Unable to open the folder \"" + Utf8ToUtf16(Files.Root()) +
                                   u"Shop\": the desktop has no program set for it.\r\nOpen the folder in a file "
                                   u"manager or a terminal of your choice.");
}

// A file or folder that is not there is said to be missing, and a mail address asks for a mail
// program, not a web browser.
TEST_F(CustomPanelWindow, WhatIsMissingOrNeedsAMailProgramIsSaidSo) {
  Shell.Opens = false;
  const std::string missing = Files.Root() + "Shop/manual.txt";
  Files.Write("root/Shop/main.xml", "<ShopConfig><Docs manual=\"" + missing + "\"/></ShopConfig>");
  Open(SpecText("<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\"><node caption=\"Docs\">"
                "<configgroup><item xpath=\"Docs\"><setting id=\"manual\" type=\"filespec\" attributeName=\"manual\" "
                "caption=\"Manual\"/></item></configgroup><menu><menuitem caption=\"Edit the manual\" "
                "action=\"editsettingfile\" settingIDForFileSpec=\"manual\"/></menu></node></node>",
                "<Links title=\"Shop links\"><Link visiblePhrase=\"Mail\" url=\"mailto:desk@shop.example\"/></Links>"));
  Select(u"Shop\tDocs");
  Click("Edit the manual");
  Select(u"Shop");
  QLabel* mail = nullptr;
  for (QLabel* label : Window->SettingPage().Get_paPropertyValues()->widget()->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("Mail")) mail = label;
  ASSERT_NE(mail, nullptr);
  input::Click(mail);
  // The missing manual is never handed on.
  ASSERT_EQ(Shell.Calls.size(), 1u);
  EXPECT_EQ(Messages.Texts,
            (std::vector<String>{u"Unable to edit \"" + Utf8ToUtf16(missing) + u"\": there is no such file or folder.",
                                 u"Unable to open the link \"mailto:desk@shop.example\": the desktop has no mail program "
                                 u"set for it.\r\nCopy the address into a mail program."}));
}

// Whether the tree's picture of a node shows pixels of the colour AColour.
bool NodeShowsColour(QTreeWidget* ATree, QTreeWidgetItem* ANode, QColor AColour) {
  const QImage image = ATree->viewport()->grab().toImage();
  const QRect line = ATree->visualItemRect(ANode).intersected(image.rect());
  for (int y = line.top(); y <= line.bottom(); ++y)
    for (int x = line.left(); x <= line.right(); ++x)
      if (image.pixelColor(x, y) == AColour) return true;
  return false;
}

// A node's own font colour shows while the tree takes input; while a page is changed the tree
// is greyed, that node with the others.
TEST_F(CustomPanelWindow, ANodeColourGreysWithTheTree) {
  Open(SpecText("<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\">"
                "<node caption=\"Web server\" visage=\"red\"/><node caption=\"Database server\"><configgroup>"
                "<item xpath='Servers/Server[@name=\"srv2\"]'><setting attributeName=\"type\" caption=\"Type\"/>"
                "</item></configgroup></node></node>",
                "<NodeVisages><NodeVisage id=\"red\" fontcolor=\"#FF0000\"/></NodeVisages>"));
  QTreeWidgetItem* web = Tree()->topLevelItem(0)->child(0);
  ASSERT_NE(web, nullptr);
  const QColor red(0xFF, 0, 0);
  Select(u"Shop\tDatabase server");
  EXPECT_TRUE(NodeShowsColour(Tree(), web, red));
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ASSERT_TRUE(input::WaitFor([this] { return !Tree()->isEnabled(); }));
  EXPECT_FALSE(NodeShowsColour(Tree(), web, red));
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  ASSERT_TRUE(input::WaitFor([this] { return Tree()->isEnabled(); }));
  EXPECT_TRUE(NodeShowsColour(Tree(), web, red));
}

TEST_F(CustomPanelWindow, MenuEntriesOfTheNodes) {
  const std::string expandCollapse =
      "<menuitem caption=\"Expand All\" action=\"expandall\"/><menuitem caption=\"Collapse All\" action=\"collapseall\"/>"
      "<menuitem caption=\"-\" action=\"none\"/>";
  OpenServers(expandCollapse + DefaultRootMenu());
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv2\n");
  Select(u"Shop");
  EXPECT_EQ(Menu(), "Expand All (off)\nCollapse All\n-\nAdd Server\n");
  Click("Collapse All");
  EXPECT_FALSE(Tree()->topLevelItem(0)->isExpanded());
  Select(u"Shop");
  EXPECT_EQ(Menu(), "Expand All\nCollapse All (off)\n-\nAdd Server\n");
  Click("Expand All");
  EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());

  // Delete is offered only for an element without content.
  Select(u"Shop\tsrv1");
  EXPECT_EQ(Menu(), "Duplicate Server\nRename Server\nDelete Server (off)\n");
  Select(u"Shop\tsrv2");
  EXPECT_EQ(Menu(), "Duplicate Server\nRename Server\nDelete Server\n");
}

TEST_F(CustomPanelWindow, AddAndDuplicate) {
  OpenServers();
  Select(u"Shop");
  Answer = std::vector<String>{u"Server name=srv3", u"Insert Before=9999"};
  Click("Add Server");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].MainCaption, u"Add");
  EXPECT_EQ(Asked[0].Title, u"Add Server");
  EXPECT_EQ(Asked[0].Lines, u"Server name=\r\nInsert Before=<select>=Please Select|0=srv1|1=srv2|9999=Insert after "
                            u"end</select>\r\n");
  EXPECT_EQ(Messages.Texts, std::vector<String>());
  EXPECT_NE(MainText().find("<Server name=\"srv3\"/>"), std::string::npos);
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv2\n  srv3\n");
  EXPECT_EQ(Selected(), u"Shop\tsrv3");

  // A copy appended after the end is the row selected, as one inserted before a row is; the
  // add mode it asks for is taken by the selection (these rows have no page).
  Select(u"Shop\tsrv1");
  Answer = std::vector<String>{u"Save As=web2", u"Insert Before=9999"};
  Click("Duplicate Server");
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv2\n  srv3\n  web2\n");
  EXPECT_EQ(Selected(), u"Shop\tweb2");
  EXPECT_FALSE(TfmMainInspector::AutoEnterEditMode(*Window));

  // An identifier in use is refused: the file stays, the existing row is selected.
  const std::string before = MainText();
  Select(u"Shop");
  Answer = std::vector<String>{u"Server name=srv2", u"Insert Before=9999"};
  Click("Add Server");
  EXPECT_EQ(Messages.Texts, std::vector<String>{u"Server name \"srv2\" already exists - please try again"});
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(Selected(), u"Shop\tsrv2");
  EXPECT_EQ(CpsNodeOf(Window->ActiveTreeViewSelectedNode())->NodeConfigFileNode->GetAttributeByName(u"type"), u"db");

  // Cancel, here with Escape, changes nothing.
  Select(u"Shop");
  Answer.reset();
  AnswerByKeys = true;
  Click("Add Server");
  EXPECT_EQ(Asked.size(), 4u);
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(Messages.Texts.size(), 1u);
}

// An identifier that looks like path syntax is an identifier like any other: the new node
// carries it, and no other node is taken for it.
TEST_F(CustomPanelWindow, AnIdentifierLikePathSyntaxNamesItsOwnNode) {
  OpenServers();
  const std::string before = MainText();
  Select(u"Shop");
  Answer = std::vector<String>{u"Server name=@x", u"Insert Before=9999"};
  Click("Add Server");
  EXPECT_EQ(Messages.Texts, std::vector<String>());
  EXPECT_NE(MainText().find("<Server name=\"@x\"/>"), std::string::npos) << MainText();
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv2\n  @x\n");
  EXPECT_EQ(Selected(), u"Shop\t@x");
  Select(u"Shop");
  Answer = std::vector<String>{u"Server name=@x", u"Insert Before=9999"};
  Click("Add Server");
  EXPECT_EQ(Messages.Texts, std::vector<String>{u"Server name \"@x\" already exists - please try again"});
  EXPECT_EQ(Selected(), u"Shop\t@x");
}

// The node added is the one put into add mode and taken out again by Cancel, though an
// earlier row shows the same caption.
TEST_F(CustomPanelWindow, CancellingAnAddTakesOutTheNodeAddedNotOneOfTheSameCaption) {
  Open(SpecText("<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\"><menu>" + DefaultRootMenu() +
                "</menu><node type=\"list\" caption=\"(~@type~)\" xpath=\"Servers\" tagName=\"Server\">"
                "<configgroup><item xpath='Servers/Server[@name=\"(~@name~)\"]'>"
                "<setting attributeName=\"type\" caption=\"Type\"/></item></configgroup></node></node>"));
  EXPECT_EQ(TreeText(Tree()), "Shop\n  web\n  db\n");
  Select(u"Shop");
  Answer = std::vector<String>{u"Server name=db", u"Insert Before=9999"};
  Click("Add Server");
  ASSERT_EQ(Messages.Texts, std::vector<String>());
  ASSERT_NE(MainText().find("<Server name=\"db\"/>"), std::string::npos);
  TcpsNode* added = CpsNodeOf(Window->ActiveTreeViewSelectedNode());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->NodeConfigFileNode->GetAttributeByName(u"name"), u"db");
  ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange"))->isVisible());
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  EXPECT_NE(MainText().find("<Server name=\"srv2\" type=\"db\"/>"), std::string::npos) << MainText();
  EXPECT_EQ(MainText().find("<Server name=\"db\""), std::string::npos) << MainText();
}

// A node given content on its page is no longer offered for deletion, and is kept if asked.
TEST_F(CustomPanelWindow, DeleteFollowsTheContentSavedOnThePage) {
  Open(SpecText("<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\">"
                "<node type=\"list\" caption=\"(~@name~)\" xpath=\"Servers\" tagName=\"Server\">"
                "<configgroup><item xpath='Servers/Server[@name=\"(~@name~)\"]'>"
                "<setting type=\"integer\" childTag=\"Port\" location=\"childtag\" caption=\"Port\"/></item></configgroup>"
                "<menu>" + DefaultRowMenu() + "</menu></node></node>"));
  Select(u"Shop\tsrv2");
  EXPECT_EQ(Menu(), "Duplicate Server\nRename Server\nDelete Server\n");
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  auto* port = dynamic_cast<QLineEdit*>(Window->SettingPage().SettingRowControl(0));
  ASSERT_NE(port, nullptr);
  input::Click(port);
  input::Type(QStringLiteral("8080"));
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  ASSERT_NE(MainText().find("<Server name=\"srv2\" type=\"db\">\r\n      <Port>8080</Port>"), std::string::npos)
      << MainText();
  EXPECT_EQ(Menu(), "Duplicate Server\nRename Server\nDelete Server (off)\n");
}

TEST_F(CustomPanelWindow, RenameAndDelete) {
  OpenServers();
  // The name left as it is and OK given with Return.
  Select(u"Shop\tsrv2");
  Answer = std::vector<String>{};
  AnswerByKeys = true;
  const std::string before = MainText();
  Click("Rename Server");
  EXPECT_EQ(Asked.at(0).Lines, u"Name=srv2\r\n");
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(Messages.Texts, std::vector<String>());

  Answer = std::vector<String>{u"Name=srv9"};
  AnswerByKeys = false;
  Click("Rename Server");
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv9\n");
  EXPECT_EQ(Selected(), u"Shop\tsrv9");

  Select(u"Shop\tsrv9");
  Yes = false;
  Click("Delete Server");
  EXPECT_EQ(Questions, std::vector<String>{u"Delete Server \"srv9\" "});
  EXPECT_NE(MainText().find("srv9"), std::string::npos);
  Yes = true;
  Click("Delete Server");
  EXPECT_EQ(MainText().find("srv9"), std::string::npos);
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n");
  EXPECT_EQ(Selected(), u"Shop");
  EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
}

// The context overrides of a row's element belong to it: a rename gives them the new
// identifier, a delete takes them out with it, and the overrides of other rows stay.
TEST_F(CustomPanelWindow, RenameAndDeleteTakeTheRowsContextOverridesAlong) {
  Files.Write("root/Shop/main.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ShopConfig>
  <Servers>
    <Server name="srv1" type="web"><Port>80</Port></Server>
    <Server name="srv2" type="db"/>
    <Server name="srv2" context="Night" type="backup"/>
    <Server name="srv1" context="Night" type="cache"/>
  </Servers>
</ShopConfig>
)");
  OpenServers();
  ASSERT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv2\n");
  Select(u"Shop\tsrv2");
  Answer = std::vector<String>{u"Name=srv9"};
  Click("Rename Server");
  EXPECT_EQ(Messages.Texts, std::vector<String>());
  EXPECT_NE(MainText().find("<Server name=\"srv9\" type=\"db\"/>"), std::string::npos) << MainText();
  EXPECT_NE(MainText().find("<Server name=\"srv9\" context=\"Night\" type=\"backup\"/>"), std::string::npos)
      << MainText();
  EXPECT_EQ(MainText().find("srv2"), std::string::npos) << MainText();

  Select(u"Shop\tsrv9");
  Click("Delete Server");
  EXPECT_EQ(MainText().find("srv9"), std::string::npos) << MainText();
  EXPECT_NE(MainText().find("<Server name=\"srv1\" context=\"Night\" type=\"cache\"/>"), std::string::npos)
      << MainText();
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n");
}

TEST_F(CustomPanelWindow, SelectByCaptionPath) {
  OpenServers(DefaultRootMenu(), DefaultRowMenu(), "tagName=\"Server\"><node caption=\"Ports\"/");
  ASSERT_EQ(TreeText(Tree()), "Shop\n  srv1\n    Ports\n  srv2\n    Ports\n");
  struct Case {
    const char16_t* Path;
    const char16_t* Found;  // null: none
    bool AllFound;
  } cases[] = {
      {u"Shop", u"Shop", false},
      {u"Shop\tsrv2\tPorts", u"Shop\tsrv2\tPorts", true},
      {u"Shop\t*\tPorts", u"Shop\tsrv1\tPorts", true},
      {u"Shop\t*", u"Shop\tsrv1", true},
      {u"Shop\tsrv3\tPorts", u"Shop", false},  // the walk's start when a caption is missing
      {u"Shop\t*\tNone", nullptr, false},
      {u"Other\tsrv1", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Path));
    bool all = !c.AllFound;
    QTreeWidgetItem* found = Window->CustomPanels().SelectNodeByCaptionXPath(Tree(), c.Path, false, all);
    EXPECT_EQ(all, c.AllFound);
    EXPECT_EQ(found != nullptr ? NodeCaptionPath(found) : u"none", c.Found != nullptr ? c.Found : u"none");
    if (found != nullptr) {
      EXPECT_EQ(Tree()->currentItem(), found);
    }
  }
}

TEST_F(CustomPanelWindow, RefreshAfterAnError) {
  // The file must declare its schema; the copy at start-up does not.
  std::string valid = kServersConfig;
  valid.replace(valid.find("<ShopConfig>"), 12, "<ShopConfig xsi:noNamespaceSchemaLocation=\"shop.xsd\">");
  TfmMain& window = Open(SpecText(ServersPanelNode("<menuitem caption=\"Reload\" action=\"refresh\"/>", ""), "",
                                  "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" xsd=\"shop.xsd\"/>"));
  TOVPanel& panel = window.Accordion().Get_OVPanels().back();
  EXPECT_TRUE(panel.ovpLastRefreshHadError);
  EXPECT_EQ(TreeText(Tree()), "Error - Panel Disabled\n  Error in file \"Main\"\n");
  Select(u"Error - Panel Disabled\tError in file \"Main\"");
  EXPECT_EQ(Menu(), "Edit file\nView file\nOpen file's folder\n");
  Click("Edit file");
  Click("Open file's folder");
  ASSERT_EQ(Shell.Calls.size(), 2u);
  EXPECT_EQ(Shell.Calls[0].Verb, u"edit");
  EXPECT_EQ(Shell.Calls[0].Url.toLocalFile().toStdString(), MainFile());
  EXPECT_EQ(Shell.Calls[1].Verb, u"open");
  EXPECT_EQ(Shell.Calls[1].Url.toLocalFile().toStdString(), Files.Root() + "Shop");

  // Once the file is corrected, the checked detail panels are to be shown again.
  Rewrite(MainFile(), valid);
  Select(u"Error - Panel Disabled");
  EXPECT_EQ(Menu(), "Refresh\n");
  Click("Refresh");
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv2\n");
  EXPECT_FALSE(panel.ovpLastRefreshHadError);
  std::vector<bool> unhide;
  for (int32_t i = 0; i < kDetailPanelCount; ++i) unhide.push_back(window.SettingPage().UnHideRequired(static_cast<TDetailPanel>(i)));
  EXPECT_EQ(unhide, (std::vector<bool>{false, true, true, false, true}));

  // A refresh that reloads a file broken meanwhile shows the error panel again.
  Select(u"Shop");
  Rewrite(MainFile(), kServersConfig);
  Click("Reload");
  EXPECT_TRUE(panel.ovpLastRefreshHadError);
  EXPECT_EQ(TreeText(Tree()), "Error - Panel Disabled\n  Error in file \"Main\"\n");
}

TEST_F(CustomPanelWindow, RefreshReadsAChangedSpecification) {
  TfmMain& window = OpenServers(XmlNodeMenuItem("Add Server", "addxmlnode", "Servers/Server") +
                                "<menuitem caption=\"Refresh\" action=\"refresh\"/>");
  Select(u"Shop");
  std::string text = ReadFile(Files.Root() + "panel.xml");
  text.replace(text.find("name=\"Shop\""), 11, "name=\"Shop2\"");
  Rewrite(Files.Root() + "panel.xml", text);
  Rewrite(MainFile(), MainText() + "<!-- touched -->");
  Click("Refresh");
  EXPECT_EQ(window.Accordion().Get_OVPanels().back().ovpName, u"Shop2");
  EXPECT_EQ(TitleOf(window.Accordion().Get_OVPanels().back().ovpPanel)->text(), QStringLiteral("Shop2"));
  EXPECT_EQ(TreeText(Tree()), "Shop\n  srv1\n  srv2\n");
  EXPECT_EQ(Selected(), u"Shop");
}

// A bad XPath of the panel specification gives the error panel, with its reason and its Refresh.
TEST_F(CustomPanelWindow, ABadXPathOfTheSpecificationShowsTheErrorPanel) {
  TfmMain& window = Open(SpecText("<node caption=\"Shop\" configFileID=\"main\"><node type=\"list\" "
                                  "caption=\"(~@name~)\" xpath=\"Servers[\" tagName=\"Server\"/></node>"));
  TOVPanel& panel = window.Accordion().Get_OVPanels().back();
  EXPECT_EQ(TreeText(Tree()), "Error - Panel Disabled\n");
  ASSERT_NE(CpsNodeOf(Tree()->topLevelItem(0)), nullptr);
  EXPECT_EQ(CpsNodeOf(Tree()->topLevelItem(0))->NodeType, TcpsNodeType::ntError);
  EXPECT_TRUE(panel.ovpLastRefreshHadError);
  EXPECT_NE(Utf16ToUtf8(panel.ovpCustomPanelSpec->GetLastError()).find("[PanelSpec:/Orvane-Extension/newpanel/treeview/node/node]"),
            std::string::npos)
      << Utf16ToUtf8(panel.ovpCustomPanelSpec->GetLastError());
  Select(u"Error - Panel Disabled");
  EXPECT_EQ(Menu(), "Refresh\n");
}

// The panels of the command line come in its order with the messages of those that fail,
// built-in names among them, also though their files are read before the window's controls.
TEST_F(CustomPanelWindow, PanelsAndTheirMessagesFollowTheCommandLine) {
  OpenServers();
  Files.Write("root/Other/OVKeybox.xml",
              Keybox("<KeyGroups><KeyGroup name=\"VERedav\"><Keys><Key2File name=\"VERedavCustomPanel\" "
                     "filename=\"" + Files.Root() + "other.xml\"/></Keys></KeyGroup></KeyGroups>"));
  Files.Write("root/other.xml", "<?xml version=\"1.0\"?><NotAPanel/>");
  Messages.Texts.clear();
  Window.reset();
  Window = std::make_unique<TfmMain>(std::vector<String>{u"Missing", u"Shop", u"OV Local Keybox", u"Other"});
  std::string said;
  for (const String& text : Messages.Texts) said += Utf16ToUtf8(text) + "\n";
  ASSERT_EQ(Messages.Texts.size(), 2u) << said;
  EXPECT_TRUE(Messages.Texts[0].starts_with(u"Error loading Custom Panel Spec for branch Missing: "));
  EXPECT_TRUE(Messages.Texts[1].starts_with(u"Error loading Custom Panel Spec. "));
  const TOVPanelArray& panels = Window->Accordion().Get_OVPanels();
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_FALSE(panels[0].ovpInCommandLine);
  EXPECT_TRUE(panels[1].ovpInCommandLine);
  EXPECT_TRUE(panels[2].ovpInCommandLine);
  EXPECT_EQ(panels[2].ovpName, u"Shop");
  EXPECT_EQ(TitleOf(panels[2].ovpPanel)->text(), QStringLiteral("Shop"));
  ASSERT_NE(panels[2].ovpCustomPanelSpec, nullptr);
  EXPECT_EQ(panels[2].ovpCustomPanelSpec->GetLastError(), u"");
  EXPECT_EQ(TreeText(panels[2].ovpPanelTreeView), "Shop\n  srv1\n  srv2\n");
  // The last one is the open one.
  EXPECT_EQ(Window->ActiveTreeView(), panels[2].ovpPanelTreeView);
}

TEST_F(CustomPanelWindow, DynamicConfigurationFilesLoadWhenReached) {
  const std::string tree =
      "<node caption=\"Shop\" configFileID=\"main\"><configgroup><item xpath=\"Servers\">"
      "<setting type=\"configfolder\" configFolderID=\"shopdir\" readonlyvalue=\"" + Files.Root() + "Shop\"/>"
      "<setting type=\"configfilename\" configFileNameID=\"shopfile\" readonlyvalue=\"other.xml\"/></item>"
      "</configgroup><node type=\"configfile\" caption=\"Other file\" configFolderID=\"shopdir\" "
      "configFileNameID=\"shopfile\" configFileID=\"other\" configFileRootNodeName=\"Other\">"
      "<node caption=\"Inside\" configFileID=\"other\"/></node></node>";
  Open(SpecText(tree));
  EXPECT_EQ(TreeText(Tree()), "Shop\n  Other file\n");
  Select(u"Shop\tOther file");
  EXPECT_EQ(TreeText(Tree()), "Shop\n  Other file\n    Inside\n");
  EXPECT_EQ(CpsNodeOf(Window->ActiveTreeViewSelectedNode())->ConfigFileStatus, TConfigFileStatus::cfsLoadedOK);

  // A refresh unloads the file; a caption path through the node loads it again.
  Window->CustomPanels().RefreshActiveTreeView();
  EXPECT_EQ(TreeText(Tree()), "Shop\n  Other file\n");
  bool all = false;
  QTreeWidgetItem* inside =
      Window->CustomPanels().SelectNodeByCaptionXPath(Tree(), u"Shop\tOther file\tInside", false, all);
  EXPECT_TRUE(all);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(CpsNodeOf(inside)->Caption, u"Inside");
}

}  // namespace
}  // namespace vrd
