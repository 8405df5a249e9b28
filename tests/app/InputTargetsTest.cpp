// Where a person's input lands: the page never outlives the selection it shows, Change mode is
// always left again, typing goes into the field that was aimed at, the menus belong to the
// tree that has the focus, a hidden panel takes no keys, and Tab, Escape and Shift+F10 do in
// the window what they do in any other.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QTreeWidgetItemIterator>

#include <set>

#include "AppTestSupport.h"
#include "TreesWindowFixture.h"
#include "UserInput.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/EditButton.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/TextControlStyle.h"

namespace vrd {
namespace {

using namespace input;

struct InputTargetsTest : TreesWindowTest {
  std::vector<String> Arguments;

  void SetUp() override {
    TreesWindowTest::SetUp();
    MakeWindow(Arguments);
    ASSERT_TRUE(ShowActive(Window.get()));
  }

  QTreeWidgetItem* Central(std::initializer_list<std::string> APath) { return NodeAt(Window->BranchTrees().tviewOVBranch, APath); }
  QTreeWidget* PanelTree() const { return Window->Accordion().Get_OVPanels().back().ovpPanelTreeView; }
  QTreeWidgetItem* PanelNode(std::initializer_list<std::string> APath) const { return NodeAt(PanelTree(), APath); }
  std::string LedgerText() const { return ReadFile(Root() + "Finance/config/ledger.xml"); }

  // A click on the tree's empty area below its last line.
  static void ClickBelowNodes(QTreeWidget* ATree) {
    int bottom = 0;
    for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it)
      if (!ATree->visualItemRect(*it).isEmpty()) bottom = std::max(bottom, ATree->visualItemRect(*it).bottom());
    const QPoint at(20, bottom + (ATree->viewport()->height() - bottom) / 2);
    ASSERT_GT(at.y(), bottom + 2) << "no empty area below the nodes";
    ASSERT_EQ(ATree->itemAt(at), nullptr);
    input::Click(ATree->viewport(), at);
  }
  // The menu bar's menus that a person can open.
  std::vector<std::string> EnabledMenus() const {
    std::vector<std::string> titles;
    for (QAction* title : Window->menuBar()->actions())
      if (title->isEnabled()) titles.push_back(title->text().toStdString());
    return titles;
  }
  // The pop-up menu's items while it is open, then closed with Escape.
  std::vector<std::string> PopupItems() {
    EXPECT_TRUE(WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
    std::vector<std::string> items = MenuTexts(Window->MainMenus().PopupMenu1);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([this] { return !Window->MainMenus().PopupMenu1->isVisible(); }));
    return items;
  }
  // Whether a person sees the change from ABefore to AAfter: a few dozen pixels at least
  // change clearly (a tint too faint to tell is no change).
  static bool VisiblyDifferent(const QImage& ABefore, const QImage& AAfter) {
    const QImage before = ABefore.convertToFormat(QImage::Format_RGB32);
    const QImage after = AAfter.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x) {
        const QRgb was = before.pixel(x, y);
        const QRgb is = after.pixel(x, y);
        const int distance = std::abs(qRed(was) - qRed(is)) + std::abs(qGreen(was) - qGreen(is)) + std::abs(qBlue(was) - qBlue(is));
        if (distance >= 60) ++changed;
      }
    return changed >= 50;
  }
  // Tab pressed ACount times: each stop it reaches looks different once it has the focus, or a
  // person could not see where the keys go. The stops are added to AReached.
  void TabShowingFocus(int ACount, std::set<QWidget*>& AReached) {
    for (int i = 0; i < ACount; ++i) {
      const QImage before = Window->grab().toImage();
      Key(Qt::Key_Tab);
      QWidget* stop = QApplication::focusWidget();
      ASSERT_NE(stop, nullptr);
      AReached.insert(stop);
      const QImage after = Window->grab().toImage();
      const qreal ratio = after.devicePixelRatio();
      const QRect place(stop->mapTo(Window.get(), QPoint(0, 0)) * ratio, stop->size() * ratio);
      EXPECT_TRUE(VisiblyDifferent(before.copy(place), after.copy(place)))
          << stop->metaObject()->className() << " " << stop->objectName().toStdString();
    }
  }
  // What a row's control shows.
  QString Shown(int32_t ARow) const {
    QWidget* control = Window->SettingPage().SettingRowControl(ARow);
    if (auto* text = dynamic_cast<TOVStaticText*>(control)) return text->GetSpecialCaption();
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) return edit->text();
    return {};
  }
  // The row of the page that shows AValue; -1 when none does.
  int32_t RowShowing(const QString& AValue) const {
    for (int32_t i = 0; Window->SettingPage().SettingRowControl(i) != nullptr; ++i)
      if (Shown(i) == AValue) return i;
    return -1;
  }
};

// Both trees shown, as "veredav "OV Configuration" Finance" starts.
struct BothTreesTest : InputTargetsTest {
  BothTreesTest() { Arguments = {u"OV Configuration", u"Finance"}; }
  void SetUp() override {
    InputTargetsTest::SetUp();
    input::Click(TitleOf(Window->Accordion().Get_OVPanels().at(0).ovpPanel));
    ASSERT_TRUE(Window->BranchTrees().tviewOVBranch->isVisible());
  }
};

// Clicks that leave nothing selected take the page away with the selection: no "Change" is
// left that would open a page with nothing to save, and the window keeps answering.
TEST_F(BothTreesTest, APageGoesWithTheSelectionItBelongsTo) {
  for (int round = 0; round < 2; ++round) {
    ClickNode(PanelNode({}));
    ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible()) << round;
    ClickBelowNodes(Window->BranchTrees().tviewOVBranch);
  }
  EXPECT_EQ(Window->ActiveTreeViewSelectedNode(), nullptr);
  EXPECT_TRUE(PanelTree()->selectedItems().isEmpty());
  EXPECT_FALSE(Window->SettingPage().isVisible());
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible());
  if (PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible()) input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  // Whatever the page showed, the window answers as before.
  EXPECT_EQ(EnabledMenus(), (std::vector<std::string>{"&File", "View", "Help"}));
  EXPECT_TRUE(Child<>(Window.get(), QStringLiteral("paLHS"))->isEnabled());
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange"))->isVisible());
  // The panel's node shows its page and opens Change and Cancel as ever.
  ClickNode(PanelNode({"Posting"}));
  ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible());
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange"))->isVisible());
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  EXPECT_TRUE(Child<>(Window.get(), QStringLiteral("paLHS"))->isEnabled());
  EXPECT_EQ(Messages, std::vector<std::string>());
}

// After a line of the detail tree, a click on the branch tree's selected node gives the menus
// back to that node, also while another window is the active one (the clicks then move the
// window's focus without telling the controls).
TEST_F(InputTargetsTest, TheMenusFollowTheFocusBackToTheSelectedNode) {
  QTreeWidgetItem* keybox = Central({"Warehouse", "OVKeybox.xml"});
  ClickNode(keybox);
  QWidget other;
  other.resize(100, 100);
  other.move(Window->geometry().bottomRight());
  ASSERT_TRUE(ShowActive(&other));
  const std::vector<std::string> items = ActionItems();
  ASSERT_EQ(items, (std::vector<std::string>{"Edit OVKeybox.xml", "View OVKeybox.xml", "-", "Delete OVKeybox.xml"}));
  for (int round = 0; round < 2; ++round) {
    // The detail tree is rebuilt for every selection of the file.
    QTreeView* detail = Window->DetailView().tviewDetail;
    QModelIndex stock;
    for (const QModelIndex& line : AllLines(detail->model()))
      if (line.data().toString().contains(QStringLiteral("Stock"))) stock = line;
    ASSERT_TRUE(stock.isValid()) << Detail();
    ClickNode(detail, stock);
    ASSERT_NE(ActionItems(), items);
    ClickNode(keybox);
    EXPECT_EQ(Window->focusWidget(), Window->BranchTrees().tviewOVBranch);
    EXPECT_EQ(ActionItems(), items) << round;
    ClickNode(keybox, Qt::RightButton);
    EXPECT_EQ(PopupItems(), items) << round;
  }
}

// The Finance panel alone, as "veredav Finance" starts.
struct FinanceTest : InputTargetsTest {
  FinanceTest() { Arguments = {u"Finance"}; }

  // The Database page in Change mode with the context Test chosen.
  void ChangeDatabaseForTest() {
    ClickNode(PanelNode({"Database"}));
    QComboBox* contexts = TfmMainInspector::ContextDropDown(*Window);
    ASSERT_NE(contexts, nullptr);
    input::Click(contexts, QPoint(contexts->width() - 8, contexts->height() / 2));
    QAbstractItemView* list = contexts->view();
    ASSERT_TRUE(WaitFor([list] { return list->isVisible(); }));
    const QModelIndex test = list->model()->index(1, contexts->modelColumn(), contexts->rootModelIndex());
    input::Click(list->viewport(), list->visualRect(test).center());
    ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); }));
    ASSERT_TRUE(contexts->currentText().startsWith(QStringLiteral("Test")));
    input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
    ASSERT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange"))->isVisible());
  }
};

// "Add Override" puts the typing into the new override of the row whose square was clicked.
TEST_F(FinanceTest, AddOverrideTakesTheTypingIntoTheNewOverride) {
  ChangeDatabaseForTest();
  const int32_t port = RowShowing(QStringLiteral("5432"));
  const int32_t name = RowShowing(QStringLiteral("ledger_test"));
  ASSERT_GE(port, 0);
  ASSERT_GE(name, 0);
  auto* style = dynamic_cast<TOVTextControlStyle*>(Window->SettingPage().SettingRowControl(port));
  ASSERT_NE(style, nullptr);
  input::Click(style->GetLeftButton());
  ASSERT_TRUE(WaitFor([this] { return PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupAddOverride"))->isVisible(); }));
  ASSERT_TRUE(ClickItem(PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupAddOverride")), "Add Override"));
  ASSERT_TRUE(WaitFor([this] { return !PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupAddOverride"))->isVisible(); }));
  Type(QStringLiteral("6543"));
  auto* override = dynamic_cast<QLineEdit*>(Window->SettingPage().SettingRowControl(port));
  ASSERT_NE(override, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), override);
  EXPECT_EQ(override->text(), QStringLiteral("6543"));
  EXPECT_EQ(Shown(name), QStringLiteral("ledger_test"));
  // "Remove Override" gives the typing back to the value without context.
  input::Click(dynamic_cast<TOVTextControlStyle*>(override)->GetLeftButton());
  ASSERT_TRUE(WaitFor([this] { return PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupRemoveOverride"))->isVisible(); }));
  ASSERT_TRUE(ClickItem(PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupRemoveOverride")), "Remove Override"));
  ASSERT_TRUE(WaitFor([this] { return !PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupRemoveOverride"))->isVisible(); }));
  EXPECT_EQ(QApplication::focusWidget(), Window->SettingPage().SettingRowControl(port));
  input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
}

// In Change mode Tab reaches Save and Cancel, and Escape leaves it as Cancel does: nothing
// typed is written.
TEST_F(FinanceTest, TabReachesSaveAndCancelAndEscapeCancels) {
  const std::string before = LedgerText();
  ChangeDatabaseForTest();
  const int32_t name = RowShowing(QStringLiteral("ledger_test"));
  ASSERT_GE(name, 0);
  input::Click(Window->SettingPage().SettingRowControl(name));
  Key(Qt::Key_A, Qt::ControlModifier);
  Type(QStringLiteral("6000"));
  std::set<QWidget*> reached;
  for (int i = 0; i < 40; ++i) {
    Key(Qt::Key_Tab);
    reached.insert(QApplication::focusWidget());
  }
  EXPECT_TRUE(reached.contains(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange"))));
  EXPECT_TRUE(reached.contains(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange"))));
  input::Click(Window->SettingPage().SettingRowControl(name));
  ASSERT_EQ(QApplication::focusWidget(), Window->SettingPage().SettingRowControl(name));
  Key(Qt::Key_Escape);
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible());
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange"))->isVisible());
  EXPECT_TRUE(Child<>(Window.get(), QStringLiteral("paLHS"))->isEnabled());
  EXPECT_EQ(EnabledMenus(), (std::vector<std::string>{"&File", "View", "Help"}));
  EXPECT_EQ(LedgerText(), before);
  EXPECT_EQ(Messages, std::vector<std::string>());
  // Out of Change mode Escape changes nothing.
  ClickNode(PanelNode({"Database"}));
  Key(Qt::Key_Escape);
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible());
  EXPECT_EQ(Window->ActiveTreeViewSelectedNode(), PanelNode({"Database"}));
}

// Tab reaches every tree of the window, the custom panel's too, and each stop shows where the
// focus is.
TEST_F(BothTreesTest, TabReachesEveryTreeAndStopsOnlyWhereTheFocusShows) {
  // The two panels' trees and the detail tree of a keybox.
  ClickNode(Central({"Finance"}));
  ClickNode(Central({"Finance", "OVKeybox.xml"}));
  QTreeView* detail = Window->DetailView().tviewDetail;
  ASSERT_TRUE(detail->isVisible());
  std::set<QWidget*> reached;
  TabShowingFocus(20, reached);
  // And with the custom panel's page shown.
  ClickNode(PanelNode({}));
  TabShowingFocus(20, reached);
  for (QWidget* tree : {static_cast<QWidget*>(Window->BranchTrees().tviewOVBranch), static_cast<QWidget*>(detail),
                        static_cast<QWidget*>(PanelTree())})
    EXPECT_TRUE(reached.contains(tree)) << tree->objectName().toStdString();
}

// The custom panel alone: Tab reaches its tree, where Down selects the next node and shows its
// page, and every stop of either page shows the focus, the context list's too.
TEST_F(FinanceTest, TabReachesThePanelTreeWhereDownMovesTheSelection) {
  std::set<QWidget*> reached;
  TabShowingFocus(10, reached);
  ASSERT_TRUE(reached.contains(PanelTree()));
  for (int i = 0; i < 10 && QApplication::focusWidget() != PanelTree(); ++i) Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), PanelTree());
  Key(Qt::Key_Down);
  EXPECT_EQ(PanelTree()->currentItem(), PanelNode({"Database"}));
  EXPECT_GE(RowShowing(QStringLiteral("5432")), 0);
  EXPECT_EQ(QApplication::focusWidget(), PanelTree());
  TabShowingFocus(10, reached);
  EXPECT_TRUE(reached.contains(TfmMainInspector::ContextDropDown(*Window)));
}

// Shift+F10 opens the pop-up menu of the focused tree's node.
TEST_F(BothTreesTest, ShiftF10OpensThePopupOfTheFocusedTree) {
  ClickNode(Central({"OVGlobal.xml"}));
  const std::vector<std::string> central = ActionItems();
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(PopupItems(), central);
  ClickNode(PanelNode({}));
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(PopupItems(), (std::vector<std::string>{"Refresh", "Edit the ledger file"}));
  EXPECT_EQ(QApplication::focusWidget(), PanelTree());
}

// A panel hidden through View > "Configuration for" is hidden, and the focus moves to a
// panel that is shown: the keys no longer reach the hidden tree.
struct LocalAndCentralTest : InputTargetsTest {
  LocalAndCentralTest() { Arguments = {u"OV Configuration", u"OV Local Keybox"}; }
};

TEST_F(LocalAndCentralTest, AHiddenPanelIsHiddenAndGivesUpTheFocus) {
  input::Click(TitleOf(Window->Accordion().Get_OVPanels().at(1).ovpPanel));
  ASSERT_GT(Window->BranchTrees().tviewOVLocal->height(), 0);
  OpenLocalFolder();
  QTreeWidget* local = Window->BranchTrees().tviewOVLocal;
  ASSERT_EQ(QApplication::focusWidget(), local);
  ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().ConfigurationFor1, "OV Local Keybox");
  EXPECT_FALSE(Window->Accordion().Get_OVPanels().at(1).ovpPanel->isVisible());
  EXPECT_FALSE(local->isVisible());
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_FALSE(Window->Accordion().Get_OVPanels().at(1).ovpPanel->isAncestorOf(focused));
  EXPECT_TRUE(focused->isVisible());
  EXPECT_EQ(focused, Window->BranchTrees().tviewOVBranch);
  QTreeWidgetItem* selected = local->currentItem();
  Key(Qt::Key_Down);
  EXPECT_EQ(local->currentItem(), selected);
  // Shown again, the panel is there as before.
  ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().ConfigurationFor1, "OV Local Keybox");
  EXPECT_TRUE(local->isVisible());
  EXPECT_GT(local->height(), 0);
}

}  // namespace
}  // namespace vrd
