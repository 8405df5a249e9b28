// The window under a person's input: the Action menu opened from the menu bar with the mouse or
// with the keyboard, and the tree's pop-up menu opened with a right click, each choosing an item
// while the tree holds the focus; the chosen item's own action runs, once.
#include <QLineEdit>
#include <QMenuBar>

#include <fstream>
#include <map>

#include "CustomPanelWindowFixture.h"
#include "TreesWindowFixture.h"
#include "UserInput.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/StaticText.h"

namespace vrd {
namespace {

using namespace input;

struct MenuEventsTest : TreesWindowTest {
  std::vector<String> Arguments;

  void SetUp() override {
    TreesWindowTest::SetUp();
    MakeWindow(Arguments);
    ASSERT_TRUE(ShowActive(Window.get()));
  }

  // Chooses the Action menu's item: the menu opened with a click on its title, the item clicked.
  void ChooseByMouse(const std::string& ACaption) {
    OpenFromMenuBar(Window->menuBar(), Window->MainMenus().Action1);
    ASSERT_TRUE(ClickItem(Window->MainMenus().Action1, ACaption)) << ACaption;
    ASSERT_TRUE(WaitFor([this] { return !Window->MainMenus().Action1->isVisible(); }));
  }
  // Alt, which lights the menu bar's first title. After the bar was used with the mouse the
  // first Alt may light none (on the offscreen platform): a person then presses it again.
  void AltToMenuBar() {
    AltTap();
    if (Window->menuBar()->activeAction() == nullptr) AltTap();
  }
  // The same with the keys: Alt, Right to "Action", Down into it, Down to the item, Return.
  void ChooseByKeys(const std::string& ACaption) {
    AltToMenuBar();
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    ASSERT_TRUE(WaitFor([this] { return Window->MainMenus().Action1->isVisible(); }));
    ASSERT_TRUE(KeyToItem(Window->MainMenus().Action1, ACaption)) << ACaption;
    ASSERT_TRUE(WaitFor([this] { return !Window->MainMenus().Action1->isVisible(); }));
  }
  // Right click on the node's line, then a click on the pop-up's item.
  void ChooseFromPopup(QTreeWidgetItem* ANode, const std::string& ACaption) {
    ClickNode(ANode, Qt::RightButton);
    ASSERT_TRUE(WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
    ASSERT_TRUE(ClickItem(Window->MainMenus().PopupMenu1, ACaption)) << ACaption;
    ASSERT_TRUE(WaitFor([this] { return !Window->MainMenus().PopupMenu1->isVisible(); }));
  }
  QTreeWidgetItem* Central(std::initializer_list<std::string> APath) { return NodeAt(Window->BranchTrees().tviewOVBranch, APath); }
};

TEST_F(MenuEventsTest, AnActionMenuItemChosenWithTheMouseRunsOnce) {
  ClickNode(Central({"OVGlobal.xml"}));
  ASSERT_EQ(QApplication::focusWidget(), Window->BranchTrees().tviewOVBranch);
  ChooseByMouse("Edit Global Settings");
  EXPECT_EQ(Asked, std::vector<std::string>{"Edit|Edit Global Settings|DefaultContext=Production/20"});
  EXPECT_EQ(QApplication::focusWidget(), Window->BranchTrees().tviewOVBranch);

  ClickNode(Central({}));
  Answer({{"OrvaneBranch", "Sales"}});
  ChooseByMouse("Create Orvane Branch");
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(Root() + "Sales"));
  EXPECT_EQ(Messages, std::vector<std::string>());
}

TEST_F(MenuEventsTest, AnActionMenuItemChosenWithTheKeysRunsOnce) {
  ClickNode(Central({"OVGlobal.xml"}));
  ChooseByKeys("Edit Global Settings");
  EXPECT_EQ(Asked, std::vector<std::string>{"Edit|Edit Global Settings|DefaultContext=Production/20"});
  EXPECT_EQ(QApplication::focusWidget(), Window->BranchTrees().tviewOVBranch);
}

TEST_F(MenuEventsTest, APopupItemRunsItsOwnAction) {
  ChooseFromPopup(Central({"Finance"}), "Create SubBranch");
  EXPECT_EQ(Asked, std::vector<std::string>{"Create|Create New Orvane SubBranch|SubBranch=/40"});
  EXPECT_EQ(Questions, std::vector<std::string>());
}

// The example's Finance panel, the tool started as "scripts/run Finance" starts it: its nodes'
// items in the Action menu, chosen with the mouse and with the keys.
struct FinancePanelTest : MenuEventsTest {
  FinancePanelTest() { Arguments = {u"Finance"}; }

  QTreeWidget* PanelTree() const { return Window->Accordion().Get_OVPanels().at(2).ovpPanelTreeView; }
  QTreeWidgetItem* PanelNode(std::initializer_list<std::string> APath) const { return NodeAt(PanelTree(), APath); }
  // What the row of the page shows.
  std::string Shown(int32_t ARow) const {
    auto* text = dynamic_cast<TOVStaticText*>(Window->SettingPage().SettingRowControl(ARow));
    return text != nullptr ? text->GetSpecialCaption().toStdString() : std::string("<no text>");
  }
  // The Action menu's items while it is open, then closed with a second click on its title.
  std::vector<std::string> OpenActionItems() {
    QMenuBar* bar = Window->menuBar();
    OpenFromMenuBar(bar, Window->MainMenus().Action1);
    std::vector<std::string> items = ActionItems();
    input::Click(bar, bar->actionGeometry(Window->MainMenus().Action1->menuAction()).center());
    EXPECT_TRUE(WaitFor([this] { return !Window->MainMenus().Action1->isVisible(); }));
    return items;
  }
  void ChooseByAnyWay(bool AKeys, const std::string& ACaption) {
    if (AKeys) ChooseByKeys(ACaption);
    else ChooseByMouse(ACaption);
  }
};

TEST_F(FinancePanelTest, ThePanelsNodesOfferTheirItemsInTheActionMenu) {
  const std::vector<std::string> items{"Refresh", "Edit the ledger file"};
  const std::string ledger = Root() + "Finance/config/ledger.xml";
  for (const bool keys : {false, true}) {
    // The root's menu; "Posting" has none of its own.
    ClickNode(PanelNode({"Posting"}));
    ASSERT_EQ(QApplication::focusWidget(), PanelTree());
    EXPECT_EQ(ActionItems(), std::vector<std::string>());
    ClickNode(PanelNode({}));
    EXPECT_EQ(OpenActionItems(), items);
    ClickNode(PanelNode({}));
    ChooseByAnyWay(keys, "Edit the ledger file");
    EXPECT_EQ(Shell, std::vector<std::string>{"edit " + ledger}) << (keys ? "by keys" : "by mouse");
    Shell.clear();
    // Refresh reads the file again: a closing day changed on disk shows on the page.
    ClickNode(PanelNode({"Posting"}));
    EXPECT_EQ(Shown(1), "5");
    std::string text = ReadFile(ledger);
    text.replace(text.find("closeDay=\"5\""), 12, "closeDay=\"7\"");
    std::ofstream(ledger, std::ios::binary) << text;
    ClickNode(PanelNode({}));
    ChooseByAnyWay(keys, "Refresh");
    EXPECT_EQ(Window->ActiveTreeViewSelectedNode(), PanelTree()->topLevelItem(0));
    ClickNode(PanelNode({"Posting"}));
    EXPECT_EQ(Shown(1), "7") << (keys ? "by keys" : "by mouse");
    text.replace(text.find("closeDay=\"7\""), 12, "closeDay=\"5\"");
    std::ofstream(ledger, std::ios::binary) << text;
    ClickNode(PanelNode({}));
    ChooseByAnyWay(keys, "Refresh");
  }
  EXPECT_EQ(Messages, std::vector<std::string>());
}

// A node without items of its own leaves the Action menu empty: its title, clicked or reached
// with the keys, opens nothing that would swallow the next click, and the next node's items
// open as ever.
TEST_F(FinancePanelTest, AnEmptyActionMenuLeavesTheWindowAsItWas) {
  const std::vector<std::string> items{"Refresh", "Edit the ledger file"};
  QMenuBar* bar = Window->menuBar();
  for (const bool keys : {false, true}) {
    ClickNode(PanelNode({"Posting"}));
    if (keys) {
      // The keys pass over the disabled title to the next menu, which a person then closes.
      AltToMenuBar();
      Key(Qt::Key_Right);
      Key(Qt::Key_Down);
      QTest::qWait(50);
      EXPECT_NE(QApplication::activePopupWidget(), Window->MainMenus().Action1);
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
    } else {
      input::Click(bar, bar->actionGeometry(Window->MainMenus().Action1->menuAction()).center());
      QTest::qWait(50);
    }
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << (keys ? "by keys" : "by mouse");
    ClickNode(PanelNode({}));
    EXPECT_EQ(Window->ActiveTreeViewSelectedNode(), PanelTree()->topLevelItem(0)) << (keys ? "by keys" : "by mouse");
    EXPECT_EQ(OpenActionItems(), items) << (keys ? "by keys" : "by mouse");
    ClickNode(PanelNode({}));
    ChooseByAnyWay(keys, "Edit the ledger file");
    EXPECT_EQ(Shell.size(), 1u) << (keys ? "by keys" : "by mouse");
    Shell.clear();
  }
}

// Change and Cancel on a node without items: the menu bar comes back with the Action title
// still disabled, so the empty menu does not open and swallow the next click.
TEST_F(FinancePanelTest, AfterAnEditTheEmptyActionMenuStaysClosed) {
  ClickNode(PanelNode({"Posting"}));
  ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible());
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange"))->isVisible());
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  EXPECT_FALSE(Window->MainMenus().Action1->menuAction()->isEnabled());
  QMenuBar* bar = Window->menuBar();
  input::Click(bar, bar->actionGeometry(Window->MainMenus().Action1->menuAction()).center());
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  ClickNode(PanelNode({}));
  EXPECT_EQ(Window->ActiveTreeViewSelectedNode(), PanelTree()->topLevelItem(0));
  EXPECT_EQ(OpenActionItems(), (std::vector<std::string>{"Refresh", "Edit the ledger file"}));
}

// While the page is changed the side is disabled: a click on the panel's title bar neither
// closes the panel nor takes the page out of its change.
TEST_F(FinancePanelTest, TheTitleBarOfADisabledSideTakesNoClicks) {
  ClickNode(PanelNode({"Posting"}));
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange"))->isVisible());
  const TOVPanel& panel = Window->Accordion().Get_OVPanels().at(2);
  for (QWidget* part : {static_cast<QWidget*>(TitleOf(panel.ovpPanel)), ArrowDownOf(panel.ovpPanel)}) {
    input::Click(part);
    EXPECT_TRUE(panel.ovpPanel->IsOpen()) << part->objectName().toStdString();
    EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange"))->isVisible()) << part->objectName().toStdString();
    EXPECT_TRUE(Window->SettingPage().isVisible()) << part->objectName().toStdString();
  }
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  input::Click(TitleOf(panel.ovpPanel));
  EXPECT_FALSE(panel.ovpPanel->IsOpen());
}

// Both trees shown: each click moves to the other tree, whose node's items the menu then holds.
struct FinanceAndBranchesTest : FinancePanelTest {
  FinanceAndBranchesTest() { Arguments = {u"OV Configuration", u"Finance"}; }
};

TEST_F(FinanceAndBranchesTest, TheActionMenuFollowsTheTreeClicked) {
  // The central panel opened with a click on its title.
  input::Click(TitleOf(Window->Accordion().Get_OVPanels().at(0).ovpPanel));
  ASSERT_TRUE(Window->BranchTrees().tviewOVBranch->isVisible());
  for (int round = 0; round < 2; ++round) {
    ClickNode(Central({"OVGlobal.xml"}));
    EXPECT_EQ(OpenActionItems(), (std::vector<std::string>{"Edit Global Settings", "-", "Edit OVGlobal.xml",
                                                           "View OVGlobal.xml", "-", "Delete OVGlobal.xml (disabled)"}));
    ClickNode(PanelNode({"Posting"}));
    EXPECT_EQ(ActionItems(), std::vector<std::string>());
    // The tree left shows no selection any more.
    EXPECT_TRUE(Window->BranchTrees().tviewOVBranch->selectedItems().isEmpty());
    ClickNode(PanelNode({}));
    EXPECT_EQ(OpenActionItems(), (std::vector<std::string>{"Refresh", "Edit the ledger file"}));
  }
  ChooseByMouse("Refresh");
  EXPECT_EQ(Window->ActiveTreeViewSelectedNode(), PanelTree()->topLevelItem(0));
  ClickNode(Central({"OVGlobal.xml"}));
  EXPECT_TRUE(PanelTree()->selectedItems().isEmpty());
  ChooseByKeys("Edit Global Settings");
  EXPECT_EQ(Asked.size(), 1u);
}

// A real dialog asked by an item and closed with Escape gives the window back: the next click
// into the other tree moves there, as before the dialog.
TEST_F(FinanceAndBranchesTest, AfterADialogTheWindowTakesClicksAsBefore) {
  Dialogs.AnswerByKeys = true;
  input::Click(TitleOf(Window->Accordion().Get_OVPanels().at(0).ovpPanel));
  ClickNode(Central({}));
  ChooseByMouse("Create Orvane Branch");
  ASSERT_EQ(Asked.size(), 1u);
  ASSERT_TRUE(WaitFor([this] { return Window->isActiveWindow(); }));
  ClickNode(PanelNode({"Posting"}));
  EXPECT_TRUE(Window->BranchTrees().tviewOVBranch->selectedItems().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), PanelTree());
}

// What each item does first, with every question answered by Cancel or No: the title of the
// parameter dialog it asks ("ask:"), its Yes/No question ("confirm:"), the folder dialog
// ("folder") or its shell call ("edit ..." or "open ..."). Items that ask nothing change no file
// here, as the example holds every file they would create (their items are disabled).
struct MenuTableTest : MenuEventsTest {
  // Everything recorded since the last call.
  std::vector<std::string> Taken() {
    std::vector<std::string> taken;
    for (const TDialogAnswers::TAsked& asked : Dialogs.Asked) taken.push_back("ask:" + Utf16ToUtf8(asked.Title));
    for (const std::string& question : Questions) taken.push_back("confirm:" + question);
    for (size_t folder = 0; folder < Dialogs.FolderDialogs.size(); ++folder) taken.push_back("folder");
    for (const std::string& call : Shell) taken.push_back(call);
    for (const std::string& message : Messages) taken.push_back("message:" + message);
    Dialogs.Asked.clear();
    Questions.clear();
    Dialogs.FolderDialogs.clear();
    Shell.clear();
    Messages.clear();
    return taken;
  }

  // Each enabled item of ANode's menu chosen from the Action menu and from the pop-up, each
  // giving the expected record alone; every item's caption must be in AExpected.
  void Walk(QTreeWidgetItem* ANode, const std::map<std::string, std::string>& AExpected) {
    ASSERT_NE(ANode, nullptr);
    ClickNode(ANode);
    std::vector<std::string> captions;
    for (QAction* item : Window->MainMenus().Action1->actions())
      if (!item->isSeparator() && item->isEnabled()) captions.push_back(item->text().toStdString());
    for (const std::string& caption : captions) {
      ASSERT_TRUE(AExpected.contains(caption)) << caption;
      const std::vector<std::string> expected{AExpected.at(caption)};
      ChooseByMouse(caption);
      EXPECT_EQ(Taken(), expected) << "Action menu, " << caption;
      ChooseFromPopup(ANode, caption);
      EXPECT_EQ(Taken(), expected) << "pop-up, " << caption;
    }
    // Separators are plain lines.
    for (QAction* item : Window->MainMenus().PopupMenu1->actions()) {
      if (item->isSeparator()) {
        EXPECT_TRUE(item->text().isEmpty());
      }
    }
  }
};

TEST_F(MenuTableTest, EveryItemOfTheCentralTreeRunsItsOwnAction) {
  Walk(Central({}), {{"Create Orvane Branch", "ask:Create New OrvaneBranch"}});
  EXPECT_EQ(ActionItems(), (std::vector<std::string>{"Create Orvane Branch", "-", "Create OVGlobal.xml (disabled)"}));
  Walk(Central({"Finance"}), {{"Create SubBranch", "ask:Create New Orvane SubBranch"},
                              {"Create OVContext.xml", "ask:Create OVContext.xml"}});
  Walk(Central({"Finance", "Payroll"}), {{"Create SubBranch", "ask:Create New Orvane SubBranch"}});
  const std::string keybox = Root() + "Finance/OVKeybox.xml";
  Walk(Central({"Finance", "OVKeybox.xml"}), {{"Edit OVKeybox.xml", "edit " + keybox},
                                              {"View OVKeybox.xml", "open " + keybox},
                                              {"Delete OVKeybox.xml", "confirm:Delete Keybox File \"OVKeybox.xml\""}});
  const std::string context = Root() + "Warehouse/OVContext.xml";
  Walk(Central({"Warehouse", "OVContext.xml"}), {{"Edit DefaultContext", "ask:Edit DefaultContext"},
                                                 {"Edit OVContext.xml", "edit " + context},
                                                 {"View OVContext.xml", "open " + context},
                                                 {"Delete OVContext.xml", "confirm:Delete Context File"}});
  const std::string global = Root() + "OVGlobal.xml";
  Walk(Central({"OVGlobal.xml"}), {{"Edit Global Settings", "ask:Edit Global Settings"},
                                   {"Edit OVGlobal.xml", "edit " + global},
                                   {"View OVGlobal.xml", "open " + global}});
}

TEST_F(MenuTableTest, EveryItemOfTheLocalTreeRunsItsOwnAction) {
  Window->Accordion().OVPanelOpen(1);
  QTreeWidget* local = Window->BranchTrees().tviewOVLocal;
  Walk(local->topLevelItem(0), {{"Select Folder", "folder"}});
  // The folder chosen through the menu.
  ChosenFolder = U(Local());
  ChooseByMouse("Select Folder");
  EXPECT_EQ(Taken(), std::vector<std::string>{"folder"});
  ChosenFolder.reset();
  QTreeWidgetItem* root = local->topLevelItem(0);
  Walk(root, {{"Select Folder", "folder"}, {"Create Local Keybox", "ask:Create Local Keybox File"}});
  const std::string keybox = Local() + "ledgertool.OVKeybox.xml";
  Walk(ChildNamed(root, "ledgertool.OVKeybox.xml"),
       {{"Edit OVKeybox.xml", "edit " + keybox},
        {"View OVKeybox.xml", "open " + keybox},
        {"Delete OVKeybox.xml", "confirm:Delete Keybox File \"ledgertool.OVKeybox.xml\""}});
}

// The custom panel's nodes: the panel root, the rows of its node list and, for a panel whose
// file does not load, the error nodes.
struct PanelMenuTableTest : CustomPanelWindow {
  std::vector<std::string> Taken() {
    std::vector<std::string> taken;
    for (const TAsked& asked : Asked) taken.push_back("ask:" + Utf16ToUtf8(asked.Title));
    for (const String& question : Questions) taken.push_back("confirm:" + Utf16ToUtf8(question));
    for (const TShellCall& call : Shell.Calls)
      taken.push_back(Utf16ToUtf8(call.Verb) + " " + call.Url.toLocalFile().toStdString());
    for (const String& message : Messages.Texts) taken.push_back("message:" + Utf16ToUtf8(message));
    Asked.clear();
    Questions.clear();
    Shell.Calls.clear();
    Messages.Texts.clear();
    return taken;
  }
  QTreeWidgetItem* Node(const String& APath) {
    bool all = false;
    return FindNodeByCaptionXPath(Tree(), APath, all, nullptr);
  }
  // The item chosen from the Action menu, then (unless AOnce) from the pop-up; each time
  // AExpected alone.
  void Choose(const String& APath, const std::string& ACaption, const std::vector<std::string>& AExpected,
              bool AOnce = false) {
    for (const bool popup : {false, true}) {
      if (popup && AOnce) break;
      QTreeWidgetItem* node = Node(APath);
      ASSERT_NE(node, nullptr) << Utf16ToUtf8(APath);
      QMenu* menu = popup ? Window->MainMenus().PopupMenu1 : Window->MainMenus().Action1;
      if (popup) {
        ClickNode(node, Qt::RightButton);
      } else {
        ClickNode(node);
        OpenFromMenuBar(Window->menuBar(), menu);
      }
      ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
      ASSERT_TRUE(ClickItem(menu, ACaption)) << ACaption;
      ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
      EXPECT_EQ(Taken(), AExpected) << ACaption << (popup ? " from the pop-up" : " from the Action menu");
    }
  }
};

TEST_F(PanelMenuTableTest, EveryItemOfTheCustomPanelRunsItsOwnAction) {
  const std::string rootMenu =
      "<menuitem caption=\"Refresh\" action=\"refresh\"/><menuitem caption=\"Collapse All\" action=\"collapseall\"/>"
      "<menuitem caption=\"Expand All\" action=\"expandall\"/><menuitem caption=\"-\" action=\"none\"/>" +
      DefaultRootMenu();
  OpenServers(rootMenu);
  Yes = false;
  ASSERT_TRUE(ShowActive(Window.get()));
  Choose(u"Shop", "Add Server", {"ask:Add Server"});
  Choose(u"Shop\tsrv1", "Duplicate Server", {"ask:Duplicate Server"});
  Choose(u"Shop\tsrv1", "Rename Server", {"ask:Rename Server"});
  Choose(u"Shop\tsrv2", "Delete Server", {"confirm:Delete Server \"srv2\" "});
  EXPECT_EQ(MainText(), kServersConfig);
  Choose(u"Shop", "Refresh", {});
  EXPECT_EQ(Selected(), u"Shop");
  // Collapse All, then Expand All: the pop-up offers the one that fits.
  ClickNode(Node(u"Shop"));
  OpenFromMenuBar(Window->menuBar(), Window->MainMenus().Action1);
  ASSERT_TRUE(ClickItem(Window->MainMenus().Action1, "Collapse All"));
  EXPECT_FALSE(Tree()->topLevelItem(0)->isExpanded());
  ClickNode(Node(u"Shop"), Qt::RightButton);
  ASSERT_TRUE(WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
  ASSERT_TRUE(ClickItem(Window->MainMenus().PopupMenu1, "Expand All"));
  EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(Taken(), std::vector<std::string>());
}

TEST_F(PanelMenuTableTest, TheRefreshOfAnErrorNodeRunsItsOwnAction) {
  Files.Write("root/Shop/main.xml", "<ShopConfig><Servers>");
  OpenServers();
  ASSERT_TRUE(ShowActive(Window.get()));
  Taken();
  ASSERT_NE(Node(u"Error - Panel Disabled\tError in file \"Main\""), nullptr);
  // Refresh, once the file is mended, brings the panel back.
  Files.Write("root/Shop/main.xml", kServersConfig);
  Choose(u"Error - Panel Disabled", "Refresh", {}, true);
  EXPECT_NE(Node(u"Shop\tsrv1"), nullptr);
}

// A server whose name holds a double quote: its row shows its page, its value is saved, and
// its items find it, as for any other name.
TEST_F(PanelMenuTableTest, ANameHoldingADoubleQuoteWorksLikeAnyOther) {
  Files.Write("root/Shop/main.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ShopConfig>\n  <Servers>\n"
              "    <Server name=\"a&quot;b\" type=\"web\"/>\n    <Server name=\"srv2\" type=\"db\"/>\n"
              "  </Servers>\n</ShopConfig>\n");
  Open(SpecText("<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\">"
                "<node type=\"list\" caption=\"(~@name~)\" xpath=\"Servers\" tagName=\"Server\">"
                "<configgroup><item xpath='Servers/Server[@name=\"(~@name~)\"]'>"
                "<setting attributeName=\"type\" caption=\"Type\"/></item></configgroup>"
                "<menu>" + DefaultRowMenu() + "</menu></node></node>"));
  ASSERT_TRUE(ShowActive(Window.get()));
  Taken();
  ClickNode(Node(u"Shop\ta\"b"));
  EXPECT_EQ(Taken(), std::vector<std::string>());
  auto* shown = dynamic_cast<TOVStaticText*>(Window->SettingPage().SettingRowControl(0));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetSpecialCaption().toStdString(), "web");
  EXPECT_EQ(Menu(), "Duplicate Server\nRename Server\nDelete Server\n");

  // Change, a new value typed, Save.
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  auto* edit = dynamic_cast<QLineEdit*>(Window->SettingPage().SettingRowControl(0));
  ASSERT_NE(edit, nullptr);
  input::Click(edit);
  Key(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, "proxy");
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_EQ(Taken(), std::vector<std::string>());
  EXPECT_NE(MainText().find("<Server name=\"a&quot;b\" type=\"proxy\"/>"), std::string::npos) << MainText();

  // Renamed through the pop-up to another name with a quote.
  Answer = std::vector<String>{u"Name=c\"d"};
  Choose(u"Shop\ta\"b", "Rename Server", {"ask:Rename Server"}, true);
  EXPECT_NE(MainText().find("<Server name=\"c&quot;d\" type=\"proxy\"/>"), std::string::npos) << MainText();
  EXPECT_EQ(Selected(), u"Shop\tc\"d");
}

// The error node of a file that did not load: its items act on that file; a configuration
// file whose key names no file has none to act on, and its node offers none.
TEST_F(PanelMenuTableTest, TheErrorNodeOfAFileActsOnThatFile) {
  Files.Write("root/Shop/main.xml", "<ShopConfig><Servers>");
  OpenServers();
  ASSERT_TRUE(ShowActive(Window.get()));
  Taken();
  const String node = u"Error - Panel Disabled\tError in file \"Main\"";
  const std::string folder = Files.Root() + "Shop";
  Choose(node, "Edit file", {"edit " + MainFile()});
  Choose(node, "View file", {"open " + MainFile()});
  Choose(node, "Open file's folder", {"open " + folder});
}

TEST_F(PanelMenuTableTest, TheErrorNodeOfAKeyWithoutAFileOffersNoFileItems) {
  Open(SpecText(ServersPanelNode(DefaultRootMenu(), DefaultRowMenu()), "",
                "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\"/>"
                "<configfile id=\"other\" key=\"Missing\" root=\"ShopConfig\"/>"));
  ASSERT_TRUE(ShowActive(Window.get()));
  Taken();
  QTreeWidgetItem* error = Node(u"Error - Panel Disabled\tError in file \"Missing\"");
  ASSERT_NE(error, nullptr);
  ClickNode(error);
  EXPECT_EQ(Menu(), "");
}

}  // namespace
}  // namespace vrd
