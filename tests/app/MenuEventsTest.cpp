// The window under a person's input: the Action menu opened from the menu bar with the mouse or
// with the keyboard, and the tree's pop-up menu opened with a right click, each choosing an item
// while the tree holds the focus; the chosen item's own action runs, once.
#include <QMenuBar>

#include <map>

#include "CustomPanelWindowFixture.h"
#include "TreesWindowFixture.h"
#include "UserInput.h"

namespace vrd {
namespace {

using namespace input;

struct MenuEventsTest : TreesWindowTest {
  void SetUp() override {
    TreesWindowTest::SetUp();
    MakeWindow();
    ASSERT_TRUE(ShowActive(Window.get()));
  }

  // Chooses the Action menu's item: the menu opened with a click on its title, the item clicked.
  void ChooseByMouse(const std::string& ACaption) {
    OpenFromMenuBar(Window->menuBar(), Window->Action1);
    ASSERT_TRUE(ClickItem(Window->Action1, ACaption)) << ACaption;
    ASSERT_TRUE(WaitFor([this] { return !Window->Action1->isVisible(); }));
  }
  // The same with the keys: Alt, Right to "Action", Down into it, Down to the item, Return.
  void ChooseByKeys(const std::string& ACaption) {
    AltTap();
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    ASSERT_TRUE(WaitFor([this] { return Window->Action1->isVisible(); }));
    ASSERT_TRUE(KeyToItem(Window->Action1, ACaption)) << ACaption;
    ASSERT_TRUE(WaitFor([this] { return !Window->Action1->isVisible(); }));
  }
  // Right click on the node's line, then a click on the pop-up's item.
  void ChooseFromPopup(QTreeWidgetItem* ANode, const std::string& ACaption) {
    ClickNode(ANode, Qt::RightButton);
    ASSERT_TRUE(WaitFor([this] { return Window->PopupMenu1->isVisible(); }));
    ASSERT_TRUE(ClickItem(Window->PopupMenu1, ACaption)) << ACaption;
    ASSERT_TRUE(WaitFor([this] { return !Window->PopupMenu1->isVisible(); }));
  }
  QTreeWidgetItem* Central(std::initializer_list<std::string> APath) { return NodeAt(Window->tviewOVBranch, APath); }
};

TEST_F(MenuEventsTest, AnActionMenuItemChosenWithTheMouseRunsOnce) {
  ClickNode(Central({"OVGlobal.xml"}));
  ASSERT_EQ(QApplication::focusWidget(), Window->tviewOVBranch);
  ChooseByMouse("Edit Global Settings");
  EXPECT_EQ(Asked, std::vector<std::string>{"Edit|Edit Global Settings|DefaultContext=Production/20"});
  EXPECT_EQ(QApplication::focusWidget(), Window->tviewOVBranch);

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
  EXPECT_EQ(QApplication::focusWidget(), Window->tviewOVBranch);
}

TEST_F(MenuEventsTest, APopupItemRunsItsOwnAction) {
  ChooseFromPopup(Central({"Finance"}), "Create SubBranch");
  EXPECT_EQ(Asked, std::vector<std::string>{"Create|Create New Orvane SubBranch|SubBranch=/40"});
  EXPECT_EQ(Questions, std::vector<std::string>());
}


// What each item does first, with every question answered by Cancel or No: the title of the
// parameter dialog it asks ("ask:"), its Yes/No question ("confirm:"), the folder dialog
// ("folder") or its shell call ("edit ..." or "open ..."). Items that ask nothing change no file
// here, as the example holds every file they would create (their items are disabled).
struct MenuTableTest : MenuEventsTest {
  std::vector<std::string> Trace;

  void SetUp() override {
    MenuEventsTest::SetUp();
    TTreePrompts prompts;
    prompts.GetParams = [this](const String&, const String& ATitle, TStringList&) {
      Trace.push_back("ask:" + Utf16ToUtf8(ATitle));
      return 2;
    };
    prompts.Confirm = [this](const String& AQuestion) {
      Trace.push_back("confirm:" + Utf16ToUtf8(AQuestion));
      return false;
    };
    prompts.SelectFolder = [this](const String&) -> std::optional<String> {
      Trace.push_back("folder");
      return ChosenFolder;
    };
    Window->SetTreePrompts(prompts);
  }
  // Everything recorded since the last call.
  std::vector<std::string> Taken() {
    std::vector<std::string> taken = Trace;
    for (const std::string& call : Shell) taken.push_back(call);
    for (const std::string& message : Messages) taken.push_back("message:" + message);
    Trace.clear();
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
    for (QAction* item : Window->Action1->actions())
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
    for (QAction* item : Window->PopupMenu1->actions())
      if (item->isSeparator()) EXPECT_TRUE(item->text().isEmpty());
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
  Window->OVPanelOpen(1);
  QTreeWidget* local = Window->tviewOVLocal;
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
      QMenu* menu = popup ? Window->PopupMenu1 : Window->Action1;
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
  OpenFromMenuBar(Window->menuBar(), Window->Action1);
  ASSERT_TRUE(ClickItem(Window->Action1, "Collapse All"));
  EXPECT_FALSE(Tree()->topLevelItem(0)->isExpanded());
  ClickNode(Node(u"Shop"), Qt::RightButton);
  ASSERT_TRUE(WaitFor([this] { return Window->PopupMenu1->isVisible(); }));
  ASSERT_TRUE(ClickItem(Window->PopupMenu1, "Expand All"));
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

}  // namespace
}  // namespace vrd
