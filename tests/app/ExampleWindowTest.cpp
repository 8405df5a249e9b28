// The window over a copy of the example root as an administrator handles it: shrunk and
// restored, with detail panels open, at every font size, after a refresh.
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "CustomPanelWindowFixture.h"
#include "TreeTestSupport.h"
#include "veredav/admin/app/AboutBox.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListEditor.h"

namespace vrd {
namespace {

using namespace input;

struct TExampleHolder {
  TExampleRoot Example;
};

// The example root made before the window and removed after it.
struct ExampleWindowTest : ::testing::Test, TExampleHolder, TWindowHarness {
  void TearDown() override { Window.reset(); }

  TOVPanel& Panel(int32_t I) { return Window->Accordion().Get_OVPanels()[static_cast<size_t>(I)]; }
  std::string LedgerFile() const { return Example.Root() + "Finance/config/ledger.xml"; }

  // Resizes the shown window, as far as its minimum size lets it, and waits until its layout
  // follows.
  void ResizeWindow(QSize ASize) {
    Window->resize(ASize);
    const QSize reached = ASize.expandedTo(Window->minimumSize());
    ASSERT_TRUE(WaitFor([&] { return Window->size() == reached; })) << ASize.width() << "x" << ASize.height();
    QApplication::processEvents();
  }

  // The left-hand side as it stands: its width, then per panel open or closed and its height,
  // and the detail title when it shows.
  std::string Layout() {
    std::string text = "side " + std::to_string(Child<>(Window.get(), QStringLiteral("paLHS"))->width()) + "\n";
    for (const TOVPanel& panel : Window->Accordion().Get_OVPanels())
      text += Utf16ToUtf8(panel.ovpName) + (panel.ovpPanel->IsOpen() ? " open " : !panel.ovpPanel->isHidden() ? " closed " : " hidden ") +
              std::to_string(panel.ovpPanel->height()) + "\n";
    if (Window->paDetailTitle->isVisible()) text += "title \"" + Window->laDetailTitle->text().toStdString() + "\"\n";
    return text;
  }

  void ChooseFontSize(int ASize) {
    ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().Font1, std::to_string(ASize) + " point");
  }
  TOVButtonedComboBox* ContextDropDown() { return TfmMainInspector::ContextDropDown(*Window); }
  // The context chosen from the drop-down's list with the mouse.
  void SelectContext(int AIndex) { ChooseComboItem(ContextDropDown(), AIndex); }
  // The ledger file broken and the panel refreshed into its error, the file mended and the
  // error node's Refresh chosen.
  void RefreshThroughABrokenFile() {
    const std::string text = ReadFile(LedgerFile());
    std::ofstream(LedgerFile(), std::ios::binary) << "<LedgerSettings>";
    Select(u"Ledger");
    Click("Refresh");
    std::ofstream(LedgerFile(), std::ios::binary) << text;
    Select(u"Error - Panel Disabled");
    Click("Refresh");
  }
  void EnterChangeMode() {
    input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
    ASSERT_TRUE(WaitFor([this] { return PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange"))->isVisible(); }));
  }
  void LeaveChangeMode() {
    input::Click(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
    ASSERT_TRUE(WaitFor([this] { return PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isVisible(); }));
  }

  // The value fields the page shows.
  std::vector<QWidget*> ShownFields() {
    std::vector<QWidget*> fields;
    for (QWidget* child : Window->SettingPage().Get_paPropertyValues()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible() && dynamic_cast<TOVTextControlStyle*>(child) != nullptr) fields.push_back(child);
    return fields;
  }
};

TEST_F(ExampleWindowTest, AWindowShrunkAndRestoredGetsItsPanelsItsSideAndItsTitleBack) {
  Make(u"OV Configuration");
  ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().ConfigurationFor1, "OV Local Keybox");
  ASSERT_TRUE(Panel(1).ovpPanel->IsOpen());
  ClickNode(NodeAt(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"}));
  ASSERT_TRUE(Window->paDetailTitle->isVisible());
  const QSize size = Window->size();
  const std::string before = Layout();
  for (const QSize small : {QSize(300, 500), QSize(size.width(), 400), QSize(500, size.height())}) {
    ResizeWindow(small);
    ResizeWindow(size);
    EXPECT_EQ(Layout(), before) << "after " << small.width() << "x" << small.height();
  }
  // What the user does in between counts: a panel closed while the window is small stays
  // closed when it grows again.
  ResizeWindow(QSize(300, 500));
  ASSERT_TRUE(Panel(0).ovpPanel->IsOpen());
  input::Click(TitleOf(Window->Accordion().Get_OVPanels().at(0).ovpPanel));
  ASSERT_FALSE(Panel(0).ovpPanel->IsOpen());
  ResizeWindow(size);
  EXPECT_FALSE(Panel(0).ovpPanel->IsOpen());
  EXPECT_TRUE(Panel(1).ovpPanel->IsOpen());
  EXPECT_TRUE(Messages.Texts.empty());
}

// Every row caption and value field of the page lies inside what the page's scroll box
// shows.
void ExpectRowsInView(TfmMain& AWindow, const std::string& AWhen) {
  QScrollArea* box = AWindow.SettingPage().Get_paPropertyValues();
  const QRect view = box->viewport()->rect();
  int rows = 0;
  for (QWidget* child : box->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible()) continue;
    const QRect at(child->mapTo(box->viewport(), QPoint(0, 0)), child->size());
    EXPECT_TRUE(view.contains(at)) << AWhen << ": " << child->metaObject()->className() << " at " << at.x() << ".."
                                   << at.right() << ", " << at.y() << ".." << at.bottom() << " in a view "
                                   << view.width() << " x " << view.height();
    ++rows;
  }
  EXPECT_GE(rows, 6) << AWhen;
}

TEST_F(ExampleWindowTest, ThePropertyPageKeepsRoomForItsRowsBesideTheDetailPanels) {
  Make(u"Finance");
  ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().SettingDetail1, "Config Source");
  Select(u"Ledger\tDatabase");
  ExpectRowsInView(*Window, "Config Source shown");
  // The other three opened with a click on their titles.
  for (QLabel* title : {TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpHints)), TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpVariables)), TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpOverrides))}) {
    input::Click(title);
    ExpectRowsInView(*Window, "after a click on " + title->text().toStdString());
  }
  // A broken file refreshed into the panel's error, mended and refreshed again: the detail
  // panels come back, the rows keep their room.
  RefreshThroughABrokenFile();
  Select(u"Ledger\tDatabase");
  EXPECT_TRUE(PartChild<TPanel>(&Window->SettingPage(), QStringLiteral("paLower"))->isVisible());
  ExpectRowsInView(*Window, "after the refresh");
  EXPECT_TRUE(Messages.Texts.empty());
}

// Where a field's text starts and what it leaves at its right, at its actual font.
int32_t Scaled(const TOVTextControlStyle& AStyle, const QWidget* AControl, int32_t AValue) {
  return static_cast<int32_t>(std::floor(AValue * AControl->font().pointSizeF() / AStyle.GetStyleFontSize() + 0.5));
}

// The field shows its whole value, and the value starts after the field's context square.
void ExpectWholeValue(QWidget* AField, const std::string& AWhen) {
  auto* style = dynamic_cast<TOVTextControlStyle*>(AField);
  const TOVEditButton* square = style->GetLeftButton();
  const int32_t squareEnd = square != nullptr && !square->isHidden() ? square->x() + square->width() : 0;
  const QFontMetrics metrics(AField->font());
  if (auto* edit = dynamic_cast<TOVButtonedEdit*>(AField)) {
    const std::string at = AWhen + ", edit \"" + edit->text().toStdString() + "\"";
    const int cursor = edit->cursorPosition();
    // The caret before the first character stands after the square, and with the caret after
    // the last the field has not scrolled: the text runs whole between the two.
    edit->setCursorPosition(0);
    const int first = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    const int last = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(cursor);
    EXPECT_GE(first, squareEnd) << at;
    EXPECT_GE(last - first, metrics.horizontalAdvance(edit->text())) << at;
    EXPECT_LT(last, edit->width()) << at;
    return;
  }
  if (auto* text = dynamic_cast<TOVStaticText*>(AField)) {
    const std::string at = AWhen + ", text \"" + text->GetSpecialCaption().toStdString() + "\"";
    // The text starts its padding after the square's width (the square itself stands one
    // pixel in, on the border).
    const int32_t squareWidth = squareEnd > 0 ? square->width() : 0;
    const int32_t start = squareWidth + Scaled(*style, AField, style->GetStylePaddingLeft());
    EXPECT_GE(start, squareEnd) << at;
    const int32_t end = AField->width() - Scaled(*style, AField, style->GetStylePaddingRight());
    EXPECT_LE(start + metrics.horizontalAdvance(text->GetSpecialCaption()), end) << at;
  }
}

TEST_F(ExampleWindowTest, EveryValueFieldShowsItsWholeValueAtEveryFontSize) {
  Make(u"Finance");
  for (int size = 8; size <= 14; ++size) {
    ChooseFontSize(size);
    for (const auto& [node, context] : {std::pair{u"Ledger\tDatabase", 0}, std::pair{u"Ledger\tDatabase", 1},
                                        std::pair{u"Ledger\tPosting", 1}}) {
      Select(node);
      SelectContext(context);
      const std::string at = std::to_string(size) + " point, " + Utf16ToUtf8(node) + ", context " + std::to_string(context);
      for (QWidget* field : ShownFields()) ExpectWholeValue(field, at);
      EnterChangeMode();
      for (QWidget* field : ShownFields()) ExpectWholeValue(field, at + ", Change");
      LeaveChangeMode();
    }
  }
  EXPECT_TRUE(Messages.Texts.empty());
}

TEST_F(ExampleWindowTest, TheContextDropDownFollowsTheContextARefreshPutsBack) {
  Make(u"Finance");
  Select(u"Ledger\tDatabase");
  SelectContext(1);
  const QColor green = ContextDropDown()->GetLeftButton()->GetGraphicShape().GetBrush().color();
  const QColor greenBack = ContextDropDown()->palette().color(ContextDropDown()->backgroundRole());
  SelectContext(0);
  const QColor grey = ContextDropDown()->GetLeftButton()->GetGraphicShape().GetBrush().color();
  const QColor white = ContextDropDown()->palette().color(ContextDropDown()->backgroundRole());
  ASSERT_NE(green, grey);
  SelectContext(1);
  // The file broken and refreshed into the panel's error, mended and refreshed again: the
  // page is back at no context.
  RefreshThroughABrokenFile();
  Select(u"Ledger\tDatabase");
  ASSERT_EQ(ContextDropDown()->currentIndex(), 0);
  EXPECT_EQ(ContextDropDown()->GetLeftButton()->GetGraphicShape().GetBrush().color(), grey);
  EXPECT_EQ(ContextDropDown()->palette().color(ContextDropDown()->backgroundRole()), white);
  EXPECT_NE(greenBack, white);
}

TEST_F(ExampleWindowTest, OverridesByContextOfAKeyShowItsValueAlone) {
  Make(u"Finance");
  Select(u"Ledger");
  input::Click(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpOverrides)));
  TOVValueListEditor& grid = *TfmMainInspector::OverridesEditor(*Window);
  // The page's first row is the settings file's key, whose value has no context.
  ASSERT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingName_Overrides"))->text(), QStringLiteral("Settings file"));
  ASSERT_EQ(grid.GetStrings().GetCount(), 1);
  EXPECT_EQ(grid.GetStringsKeyName(0), u"(no context)");
  EXPECT_EQ(grid.GetStringsValue(0), Utf8ToUtf16(LedgerFile()));
}

TEST_F(ExampleWindowTest, TheFontSizeItemsTickTheSizeThePopUpSets) {
  Make(u"OV Configuration");
  const auto fromPopup = [this](const std::string& ACaption) {
    QWidget* area = Window->BranchTrees().tviewOVBranch->viewport();
    input::Click(area, QPoint(5, area->height() - 2), Qt::RightButton);
    ASSERT_TRUE(WaitFor([this] { return Window->MainMenus().PopupMenu2->isVisible(); }));
    ASSERT_TRUE(ClickItem(Window->MainMenus().PopupMenu2, ACaption));
    ASSERT_TRUE(WaitFor([this] { return !Window->MainMenus().PopupMenu2->isVisible(); }));
  };
  const auto ticked = [this] {
    std::string sizes;
    for (QAction* item : Window->MainMenus().FontSizeItems)
      if (item->isChecked()) sizes += item->text().toStdString() + ";";
    return sizes;
  };
  ChooseFontSize(12);
  fromPopup("Increase Font Size");
  EXPECT_EQ(ticked(), "13 point;");
  fromPopup("Decrease Font Size");
  fromPopup("Decrease Font Size");
  EXPECT_EQ(ticked(), "11 point;");
}

// A panel closed by a click on its title keeps its detail out of view when a font size is
// chosen; opened again, it shows its selection.
TEST_F(ExampleWindowTest, AFontSizeChosenAfterAPanelWasClosedLeavesItsDetailOutOfView) {
  Make(u"Finance");
  Select(u"Ledger\tDatabase");
  TSettingPage& page = Window->SettingPage();
  ASSERT_TRUE(page.isVisible());
  const int32_t custom = static_cast<int32_t>(Window->Accordion().Get_OVPanels().size()) - 1;
  input::Click(TitleOf(Panel(custom).ovpPanel));
  ASSERT_FALSE(Panel(custom).ovpPanel->IsOpen());
  ASSERT_FALSE(page.isVisible());
  ChooseFontSize(12);
  EXPECT_FALSE(page.isVisible());
  EXPECT_FALSE(PartChild<TPanel>(&page, QStringLiteral("paLower"))->isVisible());
  EXPECT_EQ(Menu(), "");
  input::Click(TitleOf(Panel(custom).ovpPanel));
  ASSERT_TRUE(Panel(custom).ovpPanel->IsOpen());
  EXPECT_TRUE(page.isVisible());

  // The same for the central panel and its keybox.
  ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().ConfigurationFor1, "OV Configuration");
  ASSERT_TRUE(Panel(0).ovpPanel->IsOpen());
  ClickNode(NodeAt(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"}));
  ASSERT_TRUE(Window->DetailView().tviewDetail->isVisible());
  input::Click(TitleOf(Panel(0).ovpPanel));
  ASSERT_FALSE(Panel(0).ovpPanel->IsOpen());
  ASSERT_FALSE(Window->DetailView().tviewDetail->isVisible());
  ChooseFontSize(14);
  EXPECT_FALSE(Window->DetailView().tviewDetail->isVisible());
  EXPECT_FALSE(Window->paDetailTitle->isVisible());
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(Menu(), "");
  EXPECT_TRUE(Messages.Texts.empty());
}

TEST_F(ExampleWindowTest, TheAboutBoxEndsBelowItsCloseButtonAsFarAsTheButtonStandsBelowTheLink) {
  Make(u"OV Configuration");
  auto* about = new TfmVERedavAbout(Window.get());
  Window->MainMenus().SetAboutBox(about);
  int32_t below = -1, above = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!about->isVisible() || below >= 0) return;
    below = about->height() - about->BitBtn1->geometry().bottom() - 1;
    above = about->BitBtn1->y() - about->Label4->geometry().bottom() - 1;
    input::Click(about->BitBtn1);
  });
  watch.start(20);
  ChooseFromMenuBar(Window->menuBar(), Window->MainMenus().Help1, "About");
  ASSERT_TRUE(WaitFor([about] { return !about->isVisible(); }));
  ASSERT_GE(below, 0);
  EXPECT_LE(below, above);
}

}  // namespace
}  // namespace vrd
