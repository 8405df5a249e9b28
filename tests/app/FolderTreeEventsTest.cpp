// The branch tree under a person's input: a folder's sub-branches appear when its node is
// expanded with a click on its arrow or with the Right key, a rebuild after an action finds
// the selected node again by its captions, and a branch created below a folder never opened
// shows. A nested branch named at start-up opens its own panel.
#include <filesystem>
#include <fstream>

#include "Children.h"
#include "TreesWindowFixture.h"
#include "UserInput.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;
using namespace input;
using V = std::vector<std::string>;

struct FolderTreeEventsTest : TreesWindowTest {
  void Show() {
    MakeWindow();
    ASSERT_TRUE(ShowActive(Window.get()));
  }
  QTreeWidget* Central() const { return Window->BranchTrees().tviewOVBranch; }
  // A node of the central tree as it stands: nothing is expanded on the way.
  QTreeWidgetItem* Shown(std::initializer_list<std::string> APath) const {
    QTreeWidgetItem* node = Central()->topLevelItem(0);
    for (const std::string& caption : APath) node = ChildNamed(node, caption);
    return node;
  }
  // A click on the expand arrow in front of the node's line.
  void ClickArrow(QTreeView* ATree, const QModelIndex& ALine) {
    ASSERT_TRUE(ALine.isValid());
    const QRect line = ATree->visualRect(ALine);
    ASSERT_TRUE(line.isValid());
    input::Click(ATree->viewport(), QPoint(line.left() - ATree->indentation() / 2, line.center().y()));
  }
  void ClickArrow(QTreeWidgetItem* ANode) {
    ASSERT_NE(ANode, nullptr);
    ClickArrow(ANode->treeWidget(), ANode->treeWidget()->indexFromItem(ANode));
  }
  // Right click on the node's line, then a click on the pop-up's item.
  void ChooseFromPopup(QTreeWidgetItem* ANode, const std::string& ACaption) {
    ClickNode(ANode, Qt::RightButton);
    ASSERT_TRUE(WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
    ASSERT_TRUE(ClickItem(Window->MainMenus().PopupMenu1, ACaption)) << ACaption;
    ASSERT_TRUE(WaitFor([this] { return !Window->MainMenus().PopupMenu1->isVisible(); }));
  }
  static V Sorted(V AValues) {
    std::sort(AValues.begin(), AValues.end());
    return AValues;
  }
};

TEST_F(FolderTreeEventsTest, SubBranchesAppearWhenTheirFolderIsExpanded) {
  Show();
  // At start only the branches are there: each offers its arrow, none is read.
  QTreeWidgetItem* finance = Shown({"Finance"});
  ASSERT_NE(finance, nullptr);
  EXPECT_EQ(finance->childCount(), 0);
  EXPECT_FALSE(finance->isExpanded());

  ClickArrow(finance);
  EXPECT_TRUE(finance->isExpanded());
  EXPECT_EQ(ChildCaptions(finance).front(), "OVKeybox.xml");
  EXPECT_EQ(Sorted(ChildCaptions(finance)), (V{"OVKeybox.xml", "Payroll", "config"}));
  EXPECT_EQ(TreeNodeKind(Shown({"Finance", "Payroll"})), nkSubBranch);
  EXPECT_EQ(NodeImage(Shown({"Finance", "Payroll"})), 11);

  // The Right key on the focused tree opens the selected folder.
  ClickNode(Shown({"Finance", "Payroll"}));
  ASSERT_EQ(QApplication::focusWidget(), Central());
  EXPECT_EQ(Shown({"Finance", "Payroll"})->childCount(), 0);
  Key(Qt::Key_Right);
  EXPECT_TRUE(Shown({"Finance", "Payroll"})->isExpanded());
  EXPECT_EQ(Sorted(ChildCaptions(Shown({"Finance", "Payroll"}))), (V{"OVContext.xml", "OVKeybox.xml", "config"}));

  // A sub-branch that holds nothing shown offers no arrow; closing and opening again reads
  // nothing twice.
  EXPECT_EQ(Shown({"Finance", "config"})->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  ClickArrow(finance);
  EXPECT_FALSE(finance->isExpanded());
  ClickArrow(finance);
  EXPECT_EQ(finance->childCount(), 3);
}

TEST_F(FolderTreeEventsTest, ARebuildKeepsTheSelectedNodeByItsCaptions) {
  fs::create_directories(Root() + "Sales/Europe");
  Show();
  ClickArrow(Shown({"Sales"}));
  ClickNode(Shown({"Sales", "Europe"}));
  // Another program adds entries in front of the selected node.
  fs::create_directories(Root() + "Aardvark/Deep");
  std::ofstream(Root() + "Sales/OVKeybox.xml") << Keybox("<KeyGroups/>");

  Answer({{"DefaultContext", "Night"}});
  ChooseFromPopup(Shown({"Sales", "Europe"}), "Create OVContext.xml");
  ASSERT_TRUE(fs::exists(Root() + "Sales/Europe/OVContext.xml"));
  QTreeWidgetItem* selected = Central()->currentItem();
  EXPECT_EQ(NodeRelativePath(selected), u"Sales/Europe");
  EXPECT_EQ(TreeNodeKind(selected), nkSubBranch);
  // The selected folder is open with what it holds; the new branch above is not read.
  EXPECT_TRUE(selected->isExpanded());
  EXPECT_EQ(ChildCaptions(selected), V{"OVContext.xml"});
  EXPECT_EQ(ChildCaptions(Shown({"Sales"})).front(), "OVKeybox.xml");
  EXPECT_EQ(Shown({"Aardvark"})->childCount(), 0);
  EXPECT_EQ(ActionItems().back(), "Delete SubBranch (disabled)");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(FolderTreeEventsTest, ABranchCreatedBelowAFolderNeverOpenedShows) {
  Show();
  QTreeWidgetItem* warehouse = Shown({"Warehouse"});
  ASSERT_EQ(warehouse->childCount(), 0);
  Answer({{"SubBranch", "Docks"}});
  ChooseFromPopup(warehouse, "Create SubBranch");
  ASSERT_TRUE(fs::is_directory(Root() + "Warehouse/Docks"));

  QTreeWidgetItem* docks = Shown({"Warehouse", "Docks"});
  ASSERT_NE(docks, nullptr);
  EXPECT_EQ(TreeNodeKind(docks), nkSubBranch);
  EXPECT_EQ(Caption(Central()->currentItem()), "Warehouse");
  // Open with everything below it, so the new branch is in sight.
  EXPECT_TRUE(Shown({"Warehouse"})->isExpanded());
  EXPECT_TRUE(Shown({"Warehouse", "Scanners"})->isExpanded());
  EXPECT_TRUE(Central()->visualItemRect(docks).isValid());
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

// A selected node hidden by the collapse of a folder above it gives its selection to that
// folder, whose items and detail are shown: nothing is left to act on a node out of sight.
TEST_F(FolderTreeEventsTest, CollapsingTheFolderOfTheSelectionSelectsThatFolder) {
  Show();
  ClickArrow(Shown({"Warehouse"}));
  ClickNode(Shown({"Warehouse", "OVKeybox.xml"}));
  ASSERT_EQ(ActionItems().front(), "Edit OVKeybox.xml");
  ClickArrow(Shown({"Warehouse"}));
  EXPECT_FALSE(Shown({"Warehouse"})->isExpanded());
  EXPECT_EQ(Central()->currentItem(), Shown({"Warehouse"}));
  EXPECT_TRUE(Shown({"Warehouse"})->isSelected());
  EXPECT_EQ(ActionItems().front(), "Create SubBranch");
  EXPECT_TRUE(Window->DetailView().tviewDetail->isHidden());

  // The detail tree alike.
  ClickArrow(Shown({"Finance"}));
  ClickNode(Shown({"Finance", "OVKeybox.xml"}));
  QTreeView* detail = Window->DetailView().tviewDetail;
  ClickNode(detail, NodeAt(detail, {"KeyGroups", "Ledger", "Keys", "Currency"}));
  ASSERT_EQ(ActionItems(), (V{"Properties", "-", "Delete"}));
  ClickArrow(detail, NodeAt(detail, {"KeyGroups", "Ledger"}));
  EXPECT_FALSE(detail->isExpanded(NodeAt(detail, {"KeyGroups", "Ledger"})));
  EXPECT_EQ(Caption(detail->currentIndex()), "Ledger");
  EXPECT_EQ(ActionItems().front(), "Add Key2File");
  // A collapse that hides nothing selected leaves the selection where it is.
  ClickArrow(detail, NodeAt(detail, {"KeyGroups", "Reports"}));
  EXPECT_EQ(Caption(detail->currentIndex()), "Ledger");
}

// A folder removed outside the tool while the tree shows it: a create in it is refused with a
// message naming it, nothing is made, and the tree is read again without it.
TEST_F(FolderTreeEventsTest, ACreateInAFolderRemovedOutsideIsRefused) {
  struct TCase {
    std::string Item;
    std::vector<std::pair<std::string, std::string>> Values;
    std::string What;
  };
  const TCase cases[] = {{"Create OVKeybox.xml", {}, "OVKeybox.xml"},
                         {"Create OVContext.xml", {{"DefaultContext", "Night"}}, "OVContext.xml"},
                         {"Create SubBranch", {{"SubBranch", "Bay"}}, "Bay"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    fs::create_directories(Root() + "Warehouse/Dock");
    Messages.clear();
    Show();
    ClickArrow(Shown({"Warehouse"}));
    QTreeWidgetItem* dock = Shown({"Warehouse", "Dock"});
    ASSERT_NE(dock, nullptr);
    ClickNode(dock);
    fs::remove(Root() + "Warehouse/Dock");
    if (!c.Values.empty()) Answer(c.Values);
    ChooseFromPopup(dock, c.Item);
    EXPECT_FALSE(fs::exists(Root() + "Warehouse/Dock"));
    EXPECT_EQ(Messages, V{"Unable to create \"" + c.What + "\" in \"" + Root() +
                          "Warehouse/Dock\": the folder no longer exists (it was removed or renamed outside VERedav). "
                          "The tree has been read again."});
    EXPECT_EQ(Shown({"Warehouse", "Dock"}), nullptr);
    EXPECT_EQ(Caption(Central()->currentItem()), "Warehouse");
  }
}

TEST_F(FolderTreeEventsTest, ANestedBranchNamedAtStartUpOpensItsPanel) {
  const std::string panel = Root() + "Finance/Payroll/panel.xml";
  std::ofstream(panel) << "<?xml version=\"1.0\"?><Orvane-Extension name=\"Payroll Panel\" version=\"1.0\">"
                          "<configfiles branch=\"Finance/Payroll/\" keygroup=\"Payroll\"/><newpanel name=\"Payroll\">"
                          "<treeview><node caption=\"Payslips\"/></treeview></newpanel></Orvane-Extension>";
  std::ofstream(Root() + "Finance/Payroll/OVKeybox.xml")
      << Keybox("<KeyGroups><KeyGroup name=\"VERedav\"><Keys><Key2File name=\"VERedavCustomPanel\" filename=\"" + panel +
                "\"/></Keys></KeyGroup></KeyGroups>");
  Window = std::make_unique<TfmMain>(std::vector<String>{u"OV Configuration", u"Finance/Payroll"});
  ASSERT_TRUE(ShowActive(Window.get()));
  EXPECT_EQ(Messages, V{});
  ASSERT_EQ(Window->Accordion().Get_OVPanels().size(), 3u);
  EXPECT_EQ(Window->Get_OVPanelIndex(), 2);
  EXPECT_EQ(Window->windowTitle().toStdString(), "VERedav: Payroll Configuration");
  EXPECT_EQ(Caption(Window->ActiveTreeViewSelectedNode()), "Payslips");

  // The branch tree beside it reads the nested branch when a person opens its way there.
  ASSERT_FALSE(Window->Accordion().Get_OVPanels()[0].ovpPanel->isHidden());
  input::Click(TitleOf(Window->Accordion().Get_OVPanels().at(0).ovpPanel));
  ASSERT_TRUE(Window->Accordion().Get_OVPanels()[0].ovpPanel->IsOpen());
  ClickArrow(Shown({"Finance"}));
  ClickNode(Shown({"Finance", "Payroll"}));
  EXPECT_EQ(Window->Get_OVPanelIndex(), 0);
  EXPECT_EQ(ActionItems().front(), "Create SubBranch");
}

}  // namespace
}  // namespace vrd
