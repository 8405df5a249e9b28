// The window as it looks: the splitter latch, buttons that hold their captions and stay within
// reach at any font size and window width, pages without needless scroll bars, the information
// page's background, and tree lines too long for their room shown whole in a tooltip.
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include <fstream>

#include "CustomPanelWindowFixture.h"
#include "TreesWindowFixture.h"
#include "UserInput.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/Splitter.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {
namespace {

using namespace input;

// Resizes the shown window, as far as its minimum size lets it, and waits until its layout
// follows.
void ResizeWindow(QWidget* AWindow, QSize ASize) {
  AWindow->resize(ASize);
  const QSize reached = ASize.expandedTo(AWindow->minimumSize());
  ASSERT_TRUE(WaitFor([&] { return AWindow->size() == reached; })) << ASize.width() << "x" << ASize.height();
  QApplication::processEvents();
}

// The button shows its whole caption, lies inside the window and nothing covers its middle.
void ExpectWithinReach(QWidget* AButton) {
  const std::string caption = static_cast<TSpeedButton*>(AButton)->text().toStdString();
  ASSERT_TRUE(AButton->isVisible()) << caption;
  EXPECT_GE(AButton->width(), AButton->sizeHint().width()) << caption;
  EXPECT_GE(AButton->height(), AButton->sizeHint().height()) << caption;
  QWidget* window = AButton->window();
  const QRect onWindow(AButton->mapTo(window, QPoint(0, 0)), AButton->size());
  EXPECT_TRUE(window->rect().contains(onWindow)) << caption;
  for (QWidget* parent = AButton->parentWidget(); parent != window; parent = parent->parentWidget()) {
    const QRect inParent(AButton->mapTo(parent, QPoint(0, 0)), AButton->size());
    EXPECT_TRUE(parent->rect().contains(inParent)) << caption << " cut by " << parent->objectName().toStdString();
  }
  EXPECT_EQ(window->childAt(onWindow.center()), AButton) << caption;
}

struct TreesLayoutTest : TreesWindowTest {
  void SetUp() override {
    TreesWindowTest::SetUp();
    MakeWindow();
    ASSERT_TRUE(ShowActive(Window.get()));
  }
  // The lit latch, where it stands, is over the latch itself or not shown.
  void ExpectNoLitLatchApart() {
    for (QWidget* lit : {static_cast<QWidget*>(Child<>(Window.get(), QStringLiteral("imgSplitterLatchOn"))), static_cast<QWidget*>(Child<>(Window.get(), QStringLiteral("laImgSplitterLatchOn")))})
      if (lit->isVisible()) {
        EXPECT_EQ(lit->geometry(), Child<>(Window.get(), QStringLiteral("imgSplitterLatch"))->geometry()) << lit->objectName().toStdString();
      }
  }
};

// With large fonts (or a scaled screen) the first window still fits the screen's free area,
// title bar and menus in reach.
TEST_F(TreesWindowTest, TheFirstWindowFitsTheScreensFreeArea) {
  for (const int32_t dpi : {144, 192}) {
    SCOPED_TRACE(dpi);
    TPixelsPerInchOverride scaled(dpi);
    MakeWindow();
    const QRect room = Window->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(Window->frameGeometry()))
        << Window->frameGeometry().x() << "," << Window->frameGeometry().y() << " " << Window->width() << "x"
        << Window->height() << " on " << room.width() << "x" << room.height();
    EXPECT_TRUE(room.contains(Window->menuBar()->mapToGlobal(Window->menuBar()->rect().center())));
    OpenFromMenuBar(Window->menuBar(), Window->MainMenus().View1);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([this] { return !Window->MainMenus().View1->isVisible(); }));
  }
}

// However small the window, each visible panel keeps its title bar in sight, and the panel
// holding the selection stays open: its tree takes clicks and keys.
TEST_F(TreesWindowTest, AtSmallSizesTheTitleBarsAndTheSelectedPanelStayInSight) {
  MakeWindow();
  OpenLocalFolder();
  QTreeWidget* local = Window->BranchTrees().tviewOVLocal;
  for (const QSize size : {QSize(400, 300), QSize(300, 500), QSize(700, 300), QSize(1140, 724)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ResizeWindow(Window.get(), size);
    QWidget* side = Child<>(Window.get(), QStringLiteral("paLHS"));
    for (const TOVPanel& panel : Window->Accordion().Get_OVPanels()) {
      if (!!panel.ovpPanel->isHidden()) continue;
      const QRect title(TitleBarOf(panel.ovpPanel)->mapTo(side, QPoint(0, 0)), TitleBarOf(panel.ovpPanel)->size());
      EXPECT_TRUE(TitleBarOf(panel.ovpPanel)->isVisible()) << TitleOf(panel.ovpPanel)->text().toStdString();
      EXPECT_TRUE(side->rect().contains(title)) << TitleOf(panel.ovpPanel)->text().toStdString();
    }
    EXPECT_TRUE(Window->Accordion().Get_OVPanels()[1].ovpPanel->IsOpen());
    ASSERT_TRUE(local->isVisible());
    ASSERT_GT(local->viewport()->height(), 0);
    ClickNode(local->topLevelItem(0));
    EXPECT_EQ(QApplication::focusWidget(), local);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(local->currentItem()->parent(), local->topLevelItem(0));
  }
}

TEST_F(TreesLayoutTest, TheSplitterLatchLeavesNoLitStripBehind) {
  for (const bool shownAfter : {false, true}) {
    Hover(Child<>(Window.get(), QStringLiteral("imgSplitterLatch")));
    ASSERT_TRUE(WaitFor([this] { return Child<>(Window.get(), QStringLiteral("laImgSplitterLatchOn"))->isVisible(); }));
    EXPECT_EQ(Child<>(Window.get(), QStringLiteral("imgSplitterLatchOn"))->geometry(), Child<>(Window.get(), QStringLiteral("imgSplitterLatch"))->geometry());
    input::Click(Child<>(Window.get(), QStringLiteral("laImgSplitterLatchOn")));
    EXPECT_EQ(Child<>(Window.get(), QStringLiteral("paLHS"))->isVisible(), shownAfter);
    // The mouse has not moved: the latch went with the splitter, and nothing lit stayed behind.
    ExpectNoLitLatchApart();
    EXPECT_EQ(Child<>(Window.get(), QStringLiteral("imgSplitterLatch"))->x(), Child<>(Window.get(), QStringLiteral("Splitter1"))->x());
  }
}

TEST_F(TreesLayoutTest, AnErrorLineTooLongForItsRoomIsShownWholeInATooltip) {
  std::ofstream(Root() + "Warehouse/OVKeybox.xml") << "<OVKeybox><KeyGroups>";
  ResizeWindow(Window.get(), QSize(700, Window->height()));
  ClickNode(NodeAt(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"}));
  QTreeView* detail = Window->DetailView().tviewDetail;
  ASSERT_TRUE(detail->isVisible());
  const QModelIndex line = detail->model()->index(0, 0);
  ASSERT_TRUE(line.isValid());
  const QString text = line.data().toString();
  ASSERT_TRUE(text.startsWith(QStringLiteral("Error: "))) << text.toStdString();
  const QRect room = detail->visualRect(line);
  ASSERT_GT(detail->fontMetrics().horizontalAdvance(text), room.width());

  // A line that fits asks for no tooltip.
  QTreeWidgetItem* fits = NodeAt(Window->BranchTrees().tviewOVBranch, {"Warehouse"});
  QTreeWidget* branches = Window->BranchTrees().tviewOVBranch;
  const QPoint onFits = branches->visualItemRect(fits).center();
  QCoreApplication::postEvent(branches->viewport(),
                              new QHelpEvent(QEvent::ToolTip, onFits, branches->viewport()->mapToGlobal(onFits)));
  QApplication::processEvents();
  EXPECT_FALSE(QToolTip::isVisible());

  // The mouse rests on the cut line: its whole text appears.
  Hover(detail->viewport(), QPoint(room.left() + 20, room.center().y()));
  ASSERT_TRUE(WaitFor([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), text);
  QToolTip::hideText();
}

// A custom panel with a page of two settings in a file with contexts.
// The title bars and the detail background are pictures stretched over their controls: at
// every size, enabled or not, each looks as a label that scales its picture draws it.
TEST_F(TreesWindowTest, StretchedPicturesLookAsAScalingLabelDrawsThem) {
  MakeWindow({u"OV Configuration", u"OV Local Keybox"});
  int compared = 0;
  for (const QSize size : {QSize(400, 300), QSize(1140, 724), QSize(1500, 950)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ResizeWindow(Window.get(), size);
    for (QLabel* image : Window->findChildren<QLabel*>()) {
      if (!image->hasScaledContents() || image->pixmap().isNull() || !image->isVisible() || image->width() < 2)
        continue;
      for (const bool enabled : {true, false}) {
        image->setEnabled(enabled);
        QWidget holder;
        QLabel reference(&holder);
        reference.setPixmap(image->pixmap());
        reference.setScaledContents(true);
        reference.resize(image->size());
        reference.setEnabled(enabled);
        // The colours the picture's control has, all of them its own (a palette as given would
        // pass on only those its control set itself).
        QPalette colours = image->palette();
        colours.setResolveMask(~QPalette::ResolveMask(0));
        reference.setPalette(colours);
        reference.setAutoFillBackground(image->autoFillBackground());
        reference.setStyle(image->style());
        EXPECT_EQ(image->grab().toImage(), reference.grab().toImage())
            << image->objectName().toStdString() << (enabled ? "" : " disabled");
        ++compared;
      }
      image->setEnabled(true);
    }
  }
  // The two side panels' bars, the properties bar and the background at least, at each size.
  EXPECT_GE(compared, 3 * 2 * 3);
}

struct PanelLayoutTest : CustomPanelWindow {
  void SetUp() override {
    Files.Write("root/Shop/main.xml", kMainConfig);
    Open(SpecText(R"(<node caption="Shop" configFileID="main" initialstate="expanded">
      <node caption="Database"><configgroup title="Database settings"><item xpath="Database">
        <setting attributeName="host" caption="Host"/><setting type="integer" attributeName="port" caption="Port"/>
      </item></configgroup></node></node>)"));
    ASSERT_TRUE(ShowActive(Window.get()));
  }
  QTreeWidgetItem* Node(const String& APath) {
    bool all = false;
    QTreeWidgetItem* node = FindNodeByCaptionXPath(Tree(), APath, all, nullptr);
    EXPECT_NE(node, nullptr) << Utf16ToUtf8(APath);
    return node;
  }
  // View > Font > "N point", chosen with the mouse.
  void ChooseFontSize(int ASize) {
    ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().Font1, std::to_string(ASize) + " point");
  }
};

TEST_F(PanelLayoutTest, AtFourteenPointsTheButtonsHoldTheirCaptionsAndStayWithinReach) {
  ChooseFontSize(14);
  for (const int width : {700, 600, 300}) {
    ResizeWindow(Window.get(), QSize(width, Window->height()));
    ClickNode(Node(u"Shop\tDatabase"));
    ASSERT_TRUE(Window->SettingPage().isVisible());
    ExpectWithinReach(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
    input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
    ASSERT_TRUE(WaitFor([this] { return PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange"))->isVisible(); }));
    ExpectWithinReach(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
    ExpectWithinReach(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
    input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
    ASSERT_TRUE(WaitFor([this] { return PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible(); }));
  }
  // The splitter dragged to the window's right edge leaves the buttons their room.
  QWidget* top = Window.get();
  const QPoint from = Child<>(Window.get(), QStringLiteral("Splitter1"))->mapTo(top, QPoint(2, Child<>(Window.get(), QStringLiteral("Splitter1"))->height() / 4));
  QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, from);
  QTest::mouseMove(top->windowHandle(), QPoint(top->width() - 2, from.y()));
  QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, QPoint(top->width() - 2, from.y()));
  QApplication::processEvents();
  EXPECT_GT(Child<>(Window.get(), QStringLiteral("paLHS"))->width(), Child<>(Window.get(), QStringLiteral("paLHS"))->minimumWidth());
  ExpectWithinReach(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  EXPECT_TRUE(Messages.Texts.empty());
}

TEST_F(PanelLayoutTest, APageThatFitsItsRoomHasNoScrollBars) {
  ClickNode(Node(u"Shop\tDatabase"));
  input::Click(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpVariables)));
  input::Click(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpOverrides)));
  QScrollArea* box = Window->SettingPage().Get_paPropertyValues();
  // Last, the window sized so that the page's controls end a few pixels before the right and
  // the bottom edge of the scroll box's view.
  const QRect extent = box->widget()->childrenRect();
  const QSize view = box->maximumViewportSize();
  const QSize close = Window->size() + QSize(extent.right() + 5 - view.width(), extent.bottom() + 5 - view.height());
  for (const QSize size : {QSize(1140, 724), QSize(1140, 560), QSize(900, 640), QSize(1200, 760), close}) {
    ResizeWindow(Window.get(), size);
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    const QRect used = box->widget()->childrenRect();
    const QSize room = box->maximumViewportSize();
    ASSERT_LT(used.right(), room.width()) << at;
    ASSERT_LT(used.bottom(), room.height()) << at;
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible()) << at;
    EXPECT_FALSE(box->verticalScrollBar()->isVisible()) << at;
  }
}

TEST_F(PanelLayoutTest, TheInformationPageIsWhiteAllOver) {
  ClickNode(Node(u"Shop"));
  ASSERT_TRUE(Window->SettingPage().Get_paPropertyValues()->isVisible());
  // The page below its title bar, to the bottom of the window's right-hand side.
  QWidget* page = (&Window->SettingPage());
  for (const QSize size : {QSize(1140, 724), QSize(1300, 800), QSize(900, 600)}) {
    ResizeWindow(Window.get(), size);
    EXPECT_EQ(page->mapTo(Window->Panel4, QPoint(0, page->height())).y(), Window->Panel4->height());
    const QImage shot = page->grab().toImage();
    const int top = PartChild<TPanel>(&Window->SettingPage(), QStringLiteral("paTitle_Properties"))->height() + 2;
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    for (const QPoint point : {QPoint(2, top), QPoint(shot.width() - 3, top), QPoint(2, shot.height() - 3),
                               QPoint(shot.width() - 3, shot.height() - 3), QPoint(shot.width() / 2, shot.height() - 3)})
      EXPECT_EQ(shot.pixelColor(point), QColor(Qt::white)) << at << " at " << point.x() << "," << point.y();
  }
}

}  // namespace
}  // namespace vrd
