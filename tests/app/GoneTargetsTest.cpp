// Commands chosen while what they act on has left the administrator's view: the panel of the
// selection closed, a click beside the nodes, the file changed or deleted by another program.
// Each command acts on what the window shows, or on nothing, and says why.
#include <QMenuBar>
#include <QTreeWidgetItemIterator>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "CustomPanelWindowFixture.h"
#include "TreesWindowFixture.h"
#include "UserInput.h"

namespace vrd {
namespace {

using namespace input;
using V = std::vector<std::string>;

struct GoneTargetsTest : TreesWindowTest {
  void SetUp() override {
    TreesWindowTest::SetUp();
    MakeWindow();
  }
  QTreeWidget* CentralTree() const { return Window->BranchTrees().tviewOVBranch; }
  QTreeWidgetItem* Central(std::initializer_list<std::string> APath) { return NodeAt(CentralTree(), APath); }
  const TOVPanel& CentralPanel() const { return Window->Accordion().Get_OVPanels().at(0); }
  bool ActionMenuOffered() const { return Window->MainMenus().Action1->menuAction()->isEnabled(); }
  // A click on the view's empty area below its last line.
  static void ClickBelowLines(QTreeView* ATree, Qt::MouseButton AButton = Qt::LeftButton) {
    int bottom = 0;
    for (QModelIndex line = ATree->model()->index(0, 0); line.isValid(); line = ATree->indexBelow(line))
      bottom = std::max(bottom, ATree->visualRect(line).bottom());
    const QPoint at(20, bottom + (ATree->viewport()->height() - bottom) / 2);
    ASSERT_GT(at.y(), bottom + 2) << "no empty area below the lines";
    ASSERT_FALSE(ATree->indexAt(at).isValid());
    input::Click(ATree->viewport(), at, AButton);
  }
  // Closes, by a click on its arrow, every open line of the view that does not lead to AKeep,
  // so that the view leaves room below its lines; the selection stays where it is.
  static void CloseLinesBeside(QTreeView* ATree, const QModelIndex& AKeep) {
    auto leadsTo = [&AKeep](const QModelIndex& ALine) {
      for (QModelIndex up = AKeep; up.isValid(); up = up.parent())
        if (up == ALine) return true;
      return false;
    };
    for (QModelIndex line = ATree->model()->index(0, 0); line.isValid(); line = ATree->indexBelow(line)) {
      if (!ATree->isExpanded(line) || leadsTo(line)) continue;
      const QRect at = ATree->visualRect(line);
      input::Click(ATree->viewport(), QPoint(at.left() - ATree->indentation() / 2, at.center().y()));
      EXPECT_FALSE(ATree->isExpanded(line)) << line.data().toString().toStdString();
    }
  }
  // Rewrites a file as another program would.
  static void Rewrite(const std::string& AFile, const std::string& AFrom, const std::string& ATo) {
    std::string text = ReadFile(AFile);
    const size_t at = text.find(AFrom);
    ASSERT_NE(at, std::string::npos) << AFrom;
    text.replace(at, AFrom.size(), ATo);
    std::ofstream(AFile, std::ios::binary) << text;
  }
};

// Closed by a click on its title, the panel of the selection takes its commands with it: the
// Action menu and the pop-up offer nothing for the node and the detail line that went out of
// view, and the keys no longer move its selection. Opened again, the node's items are back.
TEST_F(GoneTargetsTest, ClosingThePanelOfTheSelectionTakesItsCommandsAlong) {
  QTreeWidgetItem* keybox = Select(CentralTree(), {"Finance", "OVKeybox.xml"});
  SelectDetail({"KeyGroups", "Ledger"});
  ASSERT_TRUE(ActionMenuOffered());
  input::Click(TitleOf(CentralPanel().ovpPanel));
  ASSERT_FALSE(CentralPanel().ovpPanel->IsOpen());
  EXPECT_EQ(ActionItems(), V());
  EXPECT_FALSE(ActionMenuOffered());
  EXPECT_FALSE(Window->DetailView().tviewDetail->isVisible());
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(focused == nullptr || !CentralPanel().ovpPanel->isAncestorOf(focused));
  Key(Qt::Key_Down);
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_FALSE(Window->MainMenus().PopupMenu1->isVisible());
  if (Window->MainMenus().PopupMenu1->isVisible()) Key(Qt::Key_Escape);
  EXPECT_EQ(CentralTree()->currentItem(), keybox);
  EXPECT_EQ(ActionItems(), V());

  input::Click(TitleOf(CentralPanel().ovpPanel));
  ASSERT_TRUE(CentralPanel().ovpPanel->IsOpen());
  EXPECT_EQ(ActionItems(), (V{"Edit OVKeybox.xml", "View OVKeybox.xml", "-", "Delete OVKeybox.xml"}));
  EXPECT_TRUE(Window->DetailView().tviewDetail->isVisible());
  EXPECT_EQ(Questions, V());
  EXPECT_EQ(Messages, V());
}

// A click beside the nodes of a tree, with either button, leaves the selection shown: the
// commands of the Action menu stay with the node and the line that the window highlights.
TEST_F(GoneTargetsTest, AClickBesideTheNodesKeepsTheSelectionShown) {
  QTreeWidgetItem* keybox = Select(CentralTree(), {"Finance", "Payroll", "OVKeybox.xml"});
  CloseLinesBeside(CentralTree(), CentralTree()->currentIndex());
  ASSERT_EQ(CentralTree()->currentItem(), keybox);
  const V items = ActionItems();
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    ClickBelowLines(CentralTree(), button);
    if (button == Qt::RightButton) {
      ASSERT_TRUE(WaitFor([this] { return Window->MainMenus().PopupMenu2->isVisible(); }));
      Key(Qt::Key_Escape);
    }
    EXPECT_EQ(CentralTree()->currentItem(), keybox);
    EXPECT_EQ(CentralTree()->selectedItems(), QList<QTreeWidgetItem*>{keybox}) << button;
    EXPECT_EQ(ActionItems(), items);
  }
  QTreeView* detail = Window->DetailView().tviewDetail;
  const QModelIndex group = SelectDetail({"KeyGroups", "Payroll"});
  CloseLinesBeside(detail, group);
  ASSERT_EQ(detail->currentIndex(), group);
  const V groupItems = ActionItems();
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    ClickBelowLines(detail, button);
    EXPECT_FALSE(Window->MainMenus().PopupMenu1->isVisible());
    EXPECT_EQ(detail->currentIndex(), group);
    EXPECT_EQ(detail->selectionModel()->selectedIndexes(), QModelIndexList{group}) << button;
    EXPECT_EQ(ActionItems(), groupItems);
  }
}

// A detail edit refused because another program changed the keybox shows the file as it is
// now: the message box comes up over the lines read again, not over elements of the content
// that was replaced.
TEST_F(GoneTargetsTest, AnEditRefusedForAChangedKeyboxShowsTheKeyboxAsItIsNow) {
  // The message shows in the real message box, which lets the window paint while it is up.
  SetShowMessageHandler(nullptr);
  Select(CentralTree(), {"Finance", "OVKeybox.xml"});
  SelectDetail({"Variables", "$(Spool) = \"/var/spool/finance/\""});
  const std::string keybox = Root() + "Finance/OVKeybox.xml";
  Rewrite(keybox, "/var/spool/finance/", "/var/spool/ledger/");
  const std::string written = ReadFile(keybox);
  Answer({{"value", "/srv/spool/"}});
  Click("Properties");
  EXPECT_EQ(Dialogs.MessagesShown,
            std::vector<String>{u"Unable to edit properties: File changed by another process."});
  EXPECT_EQ(ReadFile(keybox), written);
  EXPECT_NE(Detail().find("$(Spool) = \"/var/spool/ledger/\""), std::string::npos) << Detail();
  EXPECT_EQ(CurrentDetailLine(), "$(Spool) = \"/var/spool/ledger/\"");
}

// A file deleted by another program since the tree showed it is said to be missing when it
// is to be edited or viewed, and the tree is read again: nothing is handed to the desktop,
// which would open nothing without a word.
TEST_F(GoneTargetsTest, AFileDeletedMeanwhileIsSaidMissingAndLeavesTheTree) {
  for (const auto& [branch, item, verb] : {std::tuple{"Payroll", "Edit OVContext.xml", "edit"},
                                           std::tuple{"Warehouse", "View OVContext.xml", "open"}}) {
    const bool sub = std::string(branch) == "Payroll";
    const std::string context = Root() + (sub ? "Finance/Payroll/" : "Warehouse/") + "OVContext.xml";
    QTreeWidgetItem* node = sub ? Central({"Finance", "Payroll"}) : Central({"Warehouse"});
    Select(CentralTree(), sub ? std::initializer_list<std::string>{"Finance", "Payroll", "OVContext.xml"}
                              : std::initializer_list<std::string>{"Warehouse", "OVContext.xml"});
    std::filesystem::remove(context);
    Click(item);
    EXPECT_EQ(Messages, V{"Unable to " + std::string(verb) + " \"" + context + "\": there is no such file or folder."});
    EXPECT_EQ(Shell, V());
    node = sub ? Central({"Finance", "Payroll"}) : Central({"Warehouse"});
    EXPECT_EQ(ChildNamed(node, "OVContext.xml"), nullptr) << branch;
    EXPECT_NE(Caption(CentralTree()->currentItem()), "OVContext.xml");
    Messages.clear();
  }
}

// A key group that another program took out of the keybox, before the add or while its
// dialog was up, takes no key: the add is refused without writing the group back, and the
// keybox shows as it is now.
TEST_F(GoneTargetsTest, AKeyIsNeverAddedToAGroupDeletedMeanwhile) {
  struct TCase {
    bool Local;
    std::initializer_list<std::string> Line;
    const char* Item;
    const char* Attribute;
    bool WhileAsked;
  };
  const TCase cases[] = {{false, {"KeyGroups", "Reports"}, "Add Key2Value", "value", false},
                         {false, {"KeyGroups", "Reports", "Keys"}, "Add Key2Folder", "folder", true},
                         {true, {"KeyGroups", "Logging", "Keys"}, "Add Key2File", "filename", false},
                         {true, {"KeyGroups", "Logging"}, "Add Key2Value", "value", true}};
  for (const TCase& c : cases) {
    Example.emplace();
    MakeWindow();
    const std::string group = *std::next(c.Line.begin());
    const std::string keybox = c.Local ? Local() + "ledgertool.OVKeybox.xml" : Root() + "Finance/OVKeybox.xml";
    SCOPED_TRACE(std::string(c.Item) + " on " + group + (c.WhileAsked ? ", deleted while asked" : ""));
    if (c.Local) {
      OpenLocalFolder();
      Select(Window->BranchTrees().tviewOVLocal, {"ledgertool.OVKeybox.xml"});
    } else {
      Select(CentralTree(), {"Finance", "OVKeybox.xml"});
    }
    SelectDetail(c.Line);
    std::string text = ReadFile(keybox);
    const size_t from = text.find("<KeyGroup name=\"" + group + "\">");
    const size_t to = text.find("</KeyGroup>", from);
    ASSERT_NE(to, std::string::npos);
    const std::string without = text.erase(from, to + std::strlen("</KeyGroup>") - from);
    const auto deleteGroup = [&] { std::ofstream(keybox, std::ios::binary) << without; };
    if (c.WhileAsked) Dialogs.WhileUp = deleteGroup;
    else deleteGroup();
    Answer({{"name", "Added"}, {c.Attribute, "/x"}});
    Click(c.Item);
    Dialogs.WhileUp = nullptr;
    EXPECT_EQ(ReadFile(keybox), without);
    EXPECT_EQ(Messages, V{"Unable to add Key - KeyGroup \"" + group + "\" is no longer in the keybox"});
    EXPECT_EQ(Asked.size(), c.WhileAsked ? 1u : 0u);
    EXPECT_EQ(Detail().find(group), std::string::npos) << Detail();
    EXPECT_EQ(CurrentDetailLine(), "KeyGroups");
    Window.reset();
    Dialogs.Answers.clear();
    Messages.clear();
    Asked.clear();
  }
}

// A key group that another program took out of the keybox is not there to delete: the
// keybox is shown as it is now, without the group's line, and the administrator is told.
TEST_F(GoneTargetsTest, DeletingAGroupDeletedMeanwhileShowsTheKeyboxAsItIsNow) {
  const std::string keybox = Root() + "Warehouse/OVKeybox.xml";
  Select(CentralTree(), {"Warehouse", "OVKeybox.xml"});
  SelectDetail({"KeyGroups"});
  Answer({{"KeyGroup", "Dock"}});
  Click("Add KeyGroup");
  SelectDetail({"KeyGroups", "Dock"});
  Rewrite(keybox, "    <KeyGroup name=\"Dock\"/>\r\n", "");
  const std::string without = ReadFile(keybox);
  ConfirmAnswers = {true};
  Click("Delete KeyGroup");
  EXPECT_EQ(ReadFile(keybox), without);
  EXPECT_EQ(Detail().find("Dock"), std::string::npos) << Detail();
  EXPECT_EQ(Messages, V{"Unable to delete KeyGroup \"Dock\" - it is no longer in the keybox"});
  EXPECT_EQ(CurrentDetailLine(), "KeyGroups");
}

// A node opened or closed with the keys while it is selected: Expand All and Collapse All are
// offered for the state it shows now.
TEST_F(CustomPanelWindow, ExpandAllAndCollapseAllFollowTheSelectedNodeOpenedByHand) {
  OpenServers("<menuitem caption=\"Expand All\" action=\"expandall\"/>"
              "<menuitem caption=\"Collapse All\" action=\"collapseall\"/>" + DefaultRootMenu());
  Select(u"Shop");
  ASSERT_EQ(Menu(), "Expand All (off)\nCollapse All\nAdd Server\n");
  Key(Qt::Key_Left);
  ASSERT_FALSE(Tree()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(Menu(), "Expand All\nCollapse All (off)\nAdd Server\n");
  Key(Qt::Key_Right);
  ASSERT_TRUE(Tree()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(Menu(), "Expand All (off)\nCollapse All\nAdd Server\n");
  ClickNode(Tree()->topLevelItem(0), Qt::RightButton);
  ASSERT_TRUE(WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
  EXPECT_FALSE(ItemOf(Window->MainMenus().PopupMenu1, "Expand All")->isEnabled());
  EXPECT_TRUE(ItemOf(Window->MainMenus().PopupMenu1, "Collapse All")->isEnabled());
  Key(Qt::Key_Escape);
}

}  // namespace
}  // namespace vrd
