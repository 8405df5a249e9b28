// The window under a person's input: the Action menu opened from the menu bar with the mouse or
// with the keyboard, and the tree's pop-up menu opened with a right click, each choosing an item
// while the tree holds the focus; the chosen item's own action runs, once.
#include <QMenuBar>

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

}  // namespace
}  // namespace vrd
