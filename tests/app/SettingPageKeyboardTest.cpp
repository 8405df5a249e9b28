// The setting page as an administrator works with it from the keyboard alone, through a screen
// reader and under a dark or high-contrast desktop palette: the Warehouse panel's Site page.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>

#include "Children.h"
#include "RenderedContrast.h"
#include "WarehousePanelFixture.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/menus/MainMenus.h"

using namespace vrd::app_texts;

namespace vrd {
namespace {

using namespace input;

// The rows of the Site page.
constexpr int32_t kShiftManager = 1;
constexpr int32_t kApprover = 2;  // no override of the context Night
constexpr int32_t kNightShift = 3;
constexpr int32_t kDocks = 8;

struct SettingPageKeys : WarehousePanel {
  TSpeedButton* Button(const char* AName) const { return PartChild<TSpeedButton>(&Page(), QString::fromLatin1(AName)); }
  bool Changing() const { return Button("sbtSaveChange")->isVisible(); }
  // Change pressed from the keyboard: the button reached with Tab, then Space.
  void ChangeByKeys() {
    ASSERT_TRUE(TabTo(Button("sbtChange")));
    Key(Qt::Key_Space);
    ASSERT_TRUE(WaitFor([this] { return Changing(); }));
  }
  // The caption on the left of a row's control.
  QString Caption(int32_t ARow) const {
    const QWidget* control = Row(ARow);
    for (QLabel* label : Page().Get_paPropertyValues()->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (dynamic_cast<TOVStaticText*>(label) == nullptr && std::abs(label->y() - control->y()) <= 4 &&
          label->x() < control->x())
        return label->text();
    return {};
  }
  // The Config Source panel shown from View > Setting Detail.
  void ShowConfigSource() {
    ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().SettingDetail1,
                      Utf16ToUtf8(kSDetailConfigSourceTitle));
    ASSERT_TRUE(Page().DetailPanel(TDetailPanel::dpConfigSource).isVisible());
  }
  static TOVEditButton* SideButton(QWidget* AControl) {
    auto* style = dynamic_cast<TOVTextControlStyle*>(AControl);
    return style != nullptr ? style->GetLeftButton() : nullptr;
  }
};

TEST_F(SettingPageKeys, TabbingIntoAnEditKeepsItsValueWithTheCaretAtItsEnd) {
  Select(kSite);
  SelectContext(0);
  ChangeByKeys();
  auto* edit = dynamic_cast<QLineEdit*>(Row(kShiftManager));
  ASSERT_NE(edit, nullptr);
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    if (back) {
      ASSERT_TRUE(TabTo(Row(kApprover)));
      Key(Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
      ASSERT_TRUE(TabTo(edit));
    }
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
    const QString before = edit->text();
    Type(QStringLiteral("x"));
    EXPECT_EQ(edit->text(), before + QStringLiteral("x"));
    Key(Qt::Key_Backspace);
  }
}

// The side button of a row with a context opens its override menu from the keys on the row,
// or when reached with Tab; its first item chosen with Return adds the override, and the new
// override's menu removes it again.
TEST_F(SettingPageKeys, TheOverrideMenusOpenFromTheKeyboard) {
  struct TMenuKey {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool OnTheButton;
  } keys[] = {
      {"Menu", Qt::Key_Menu, Qt::NoModifier, false},
      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, false},
      {"Alt+Down", Qt::Key_Down, Qt::AltModifier, false},
      {"Space on the side button", Qt::Key_Space, Qt::NoModifier, true},
      {"Return on the side button", Qt::Key_Return, Qt::NoModifier, true},
  };
  Select(kSite);
  SelectContext(1);
  ChangeByKeys();
  QMenu* add = PartChild<QMenu>(&Page(), QStringLiteral("popupAddOverride"));
  QMenu* remove = PartChild<QMenu>(&Page(), QStringLiteral("popupRemoveOverride"));
  auto open = [&](QWidget* ARow, const TMenuKey& AKey, QMenu* AMenu) {
    SCOPED_TRACE(AKey.Name);
    ASSERT_TRUE(TabTo(AKey.OnTheButton ? static_cast<QWidget*>(SideButton(ARow)) : ARow));
    Key(AKey.Key, AKey.Modifiers);
    ASSERT_TRUE(WaitFor([AMenu] { return AMenu->isVisible(); }));
  };
  for (const TMenuKey& key : keys) {
    ASSERT_NE(dynamic_cast<TOVStaticText*>(Row(kApprover)), nullptr);
    open(Row(kApprover), key, add);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([add] { return !add->isVisible(); }));
    // Escape closed the menu only: the page stays in Change mode.
    EXPECT_TRUE(Changing());
  }
  open(Row(kApprover), keys[0], add);
  Key(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([add] { return !add->isVisible(); }));
  auto* edit = dynamic_cast<QLineEdit*>(Row(kApprover));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  open(edit, keys[2], remove);
  Key(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([remove] { return !remove->isVisible(); }));
  EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(kApprover)), nullptr);
}

// The titles of the detail panels open and close them from the keyboard, in view and in
// Change mode.
TEST_F(SettingPageKeys, TheDetailPanelsOpenAndCloseFromTheKeyboard) {
  Select(kSite);
  SelectContext(1);
  ShowConfigSource();
  for (const bool changing : {false, true}) {
    SCOPED_TRACE(changing ? "Change mode" : "view mode");
    if (changing) ChangeByKeys();
    for (const TDetailPanel which : {TDetailPanel::dpHints, TDetailPanel::dpConfigSource, TDetailPanel::dpOverrides}) {
      const TCollapsiblePanel& panel = Page().DetailPanel(which);
      SCOPED_TRACE(panel.Title().toStdString());
      ASSERT_TRUE(panel.isVisible());
      const bool open = panel.IsOpen();
      ASSERT_TRUE(TabTo(TitleOf(&panel)));
      Key(Qt::Key_Space);
      EXPECT_NE(panel.IsOpen(), open);
      // The title keeps the focus.
      EXPECT_TRUE(TitleOf(&panel)->hasFocus());
      Key(Qt::Key_Return);
      EXPECT_EQ(panel.IsOpen(), open);
      EXPECT_EQ(Changing(), changing);
    }
  }
}

TEST_F(SettingPageKeys, TheLinksOfTheInformationPageOpenFromTheKeyboard) {
  Select(kRoot);
  QLabel* support = nullptr;
  for (QLabel* label : Page().Get_paPropertyValues()->widget()->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("Scanner support desk")) support = label;
  ASSERT_NE(support, nullptr);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    Shell.Calls.clear();
    ASSERT_TRUE(TabTo(support));
    Key(key);
    ASSERT_EQ(Shell.Calls.size(), 1u);
    EXPECT_EQ(Shell.Calls[0].Url.toString(), QStringLiteral("mailto:scanners@warehouse.example"));
  }
}

// Escape leaves Change mode, nothing saved, from any value of the page: a value-list grid too.
TEST_F(SettingPageKeys, EscapeCancelsChangeModeFromTheGrid) {
  const std::string scanners = ReadFile(Scanners());
  Select(kProfiles);
  SelectContext(0);
  ChangeByKeys();
  TOVValueListEditor* grid = nullptr;
  for (int32_t i = 0; Row(i) != nullptr && grid == nullptr; ++i) grid = dynamic_cast<TOVValueListEditor*>(Row(i));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(TabTo(grid));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Changing());
  EXPECT_EQ(ReadFile(Scanners()), scanners);
}

// A page taller than its view: the row that has the focus after Change is in view, and so is
// every value reached with Tab.
TEST_F(SettingPageKeys, TheFocusedRowIsScrolledIntoView) {
  Window->resize(Window->width(), 480);
  QScrollArea* view = Page().Get_paPropertyValues();
  Select(kSite);
  ASSERT_TRUE(WaitFor([&] { return view->widget()->height() > view->viewport()->height(); }));
  // Whole, or for a value wider than the view its start.
  auto inView = [view](QWidget* AControl) {
    const QRect room = view->viewport()->rect();
    const QRect shown(AControl->mapTo(view->viewport(), QPoint(0, 0)), AControl->size());
    const bool across = shown.width() <= room.width() ? shown.left() >= 0 && shown.right() <= room.right()
                                                      : shown.left() >= 0 && shown.left() < room.width() / 2;
    return across && shown.top() >= 0 && shown.bottom() <= room.bottom();
  };
  SelectContext(0);
  constexpr int32_t kEmail = 7;
  // The tree takes the focus first: it shows its node's page again.
  ASSERT_TRUE(TabTo(Tree()));
  ASSERT_TRUE(TabTo(Row(kEmail)));
  EXPECT_TRUE(inView(Row(kEmail)));
  ChangeByKeys();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  ASSERT_TRUE(view->widget()->isAncestorOf(focused));
  EXPECT_TRUE(inView(focused));
  for (int32_t row = 0; row <= kDocks; ++row) {
    ASSERT_TRUE(TabTo(Row(row)));
    EXPECT_TRUE(inView(Row(row))) << row;
  }
}

// At any scale and text size (CTest runs this again at QT_SCALE_FACTOR=1.5 and at QT_FONT_DPI
// 144 and 192): the window fits the screen, the context drop-down shows its whole text, and the
// detail panels show their controls whole, with no scroll bar while they have the room.
TEST_F(SettingPageKeys, TheWindowAndTheDetailPanelsShowTheirControlsWhole) {
  const QRect screen = Window->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(Window->frameGeometry()))
      << Window->width() << "x" << Window->height() << " on " << screen.width() << "x" << screen.height();
  Select(kSite);
  SelectContext(0);
  TOVButtonedComboBox* contexts = TfmMainInspector::ContextDropDown(*Window);
  ASSERT_TRUE(contexts->isVisible());
  QStyleOptionComboBox option;
  option.initFrom(contexts);
  const QRect field = contexts->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, contexts);
  const int32_t square = contexts->GetLeftButton() != nullptr ? contexts->GetLeftButton()->width() : 0;
  EXPECT_LE(contexts->fontMetrics().horizontalAdvance(Shown(contexts)) + square, field.width());

  ShowConfigSource();
  // A panel opened or closed from the keyboard.
  const auto openOrClose = [this](TDetailPanel AWhich, bool AOpen) {
    if (Page().DetailPanel(AWhich).IsOpen() == AOpen) return;
    ASSERT_TRUE(TabTo(TitleOf(&Page().DetailPanel(AWhich))));
    Key(Qt::Key_Space);
    ASSERT_EQ(Page().DetailPanel(AWhich).IsOpen(), AOpen) << Page().DetailPanel(AWhich).Title().toStdString();
  };
  const auto whole = [](const QWidget* AControl, const QScrollArea* ABox) {
    const QRect shown(AControl->mapTo(ABox->viewport(), QPoint(0, 0)), AControl->size());
    return AControl->isVisible() && ABox->viewport()->rect().contains(shown);
  };
  openOrClose(TDetailPanel::dpOverrides, false);
  openOrClose(TDetailPanel::dpConfigSource, true);
  auto* source = PartChild<QScrollArea>(&Page(), QStringLiteral("ScrollBox_ConfigSource"));
  // The panel opened is laid out.
  ASSERT_TRUE(WaitFor([source] { return source->viewport()->height() > 0; }));
  EXPECT_FALSE(source->horizontalScrollBar()->isVisible());
  for (const char* name : {"sbtViewConfigSource", "sbtEditConfigSource"}) {
    auto* button = PartChild<TSpeedButton>(&Page(), QString::fromLatin1(name));
    EXPECT_TRUE(whole(button, source)) << name << " at " << button->mapTo(source->viewport(), QPoint(0, 0)).x() << ","
                                        << button->mapTo(source->viewport(), QPoint(0, 0)).y() << " " << button->width()
                                        << "x" << button->height() << " in " << source->viewport()->width() << "x"
                                        << source->viewport()->height();
    EXPECT_GE(button->width(), button->sizeHint().width()) << name;
  }
  openOrClose(TDetailPanel::dpConfigSource, false);
  openOrClose(TDetailPanel::dpOverrides, true);
  auto* overrides = PartChild<QScrollArea>(&Page(), QStringLiteral("ScrollBox_Context"));
  ASSERT_TRUE(WaitFor([overrides] { return overrides->viewport()->height() > 0; }));
  EXPECT_FALSE(overrides->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(overrides->verticalScrollBar()->isVisible());
  EXPECT_TRUE(whole(PartChild<TOVValueListEditor>(&Page(), QStringLiteral("FOverridesByContextEditor")), overrides));
}

// What a screen reader reads of every value of the page, in view and in Change mode: the
// setting's caption as its name and what it shows as its value; a side button with a menu
// says whose overrides it opens.
TEST_F(SettingPageKeys, EveryValueIsNamedByItsCaption) {
  Select(kSite);
  SelectContext(1);
  for (const bool changing : {false, true}) {
    SCOPED_TRACE(changing ? "Change mode" : "view mode");
    if (changing) ChangeByKeys();
    int32_t buttons = 0;
    for (int32_t row = 0; Row(row) != nullptr; ++row) {
      QWidget* control = Row(row);
      SCOPED_TRACE(row);
      const QString caption = Caption(row);
      ASSERT_FALSE(caption.isEmpty());
      QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
      ASSERT_NE(reader, nullptr);
      EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), caption.toStdString());
      const QString shown = Shown(control);
      if (row != kDocks) EXPECT_EQ(reader->text(QAccessible::Value).toStdString(), shown.toStdString());
      TOVEditButton* side = SideButton(control);
      if (side != nullptr && side->isVisible() && side->focusPolicy() != Qt::NoFocus) {
        ++buttons;
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(side);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(QAccessible::Name).toStdString(), "Overrides of " + caption.toStdString());
      }
    }
    EXPECT_EQ(buttons > 0, changing);
  }
}

// The titles of the page and of its detail panels, and the captions, read at 4.5:1 in the
// pixels they render under a dark and a high-contrast desktop palette.
TEST(SettingPageColours, TitlesAndCaptionsReadUnderAnyPalette) {
  for (const rendered::TNamedPalette& palette : rendered::kPalettes) {
    SCOPED_TRACE(palette.Name);
    rendered::TPaletteInUse inUse(palette.Make());
    TWarehouseRoot example;
    struct THarness : TWindowHarness {
    } window;
    window.Make(u"Warehouse");
    window.Select(kSite);
    ChooseFromSubmenu(window.Window->menuBar(), window.Window->MainMenus().View1,
                      window.Window->MainMenus().SettingDetail1, Utf16ToUtf8(kSDetailConfigSourceTitle));
    // The panels open on the setting of a row clicked.
    for (const TDetailPanel which : {TDetailPanel::dpConfigSource, TDetailPanel::dpOverrides})
      if (!window.Page().DetailPanel(which).IsOpen()) Click(TitleOf(&window.Page().DetailPanel(which)));
    window.ClickOn(window.Row(kShiftManager));
    std::vector<QLabel*> texts;
    for (const TDetailPanel which : {TDetailPanel::dpHints, TDetailPanel::dpConfigSource, TDetailPanel::dpOverrides})
      texts.push_back(TitleOf(&window.Page().DetailPanel(which)));
    // The page's title and the phrase of its mode; the name of the setting in the open panels.
    for (const char* name : {"Label1", "laChangeAddPhrase", "laSettingName_ConfigSource", "laSettingName_Overrides"})
      texts.push_back(PartChild<QLabel>(&window.Page(), QString::fromLatin1(name)));
    for (QLabel* label :
         window.Page().Get_paPropertyValues()->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (dynamic_cast<TOVStaticText*>(label) == nullptr) texts.push_back(label);
    // The window as it shows, each text's pixels in it.
    const QImage shot = window.Window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    int measured = 0;
    for (QLabel* text : texts) {
      SCOPED_TRACE(text->text().toStdString());
      // A caption scrolled out of the page's view, or a panel closed to give the page room,
      // is not seen.
      if (!text->isVisible() || text->text().isEmpty() || text->visibleRegion().boundingRect() != text->rect()) continue;
      ++measured;
      const QRect g(text->mapTo(window.Window.get(), QPoint(0, 0)), text->size());
      const QRect inShot(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio), qRound(g.height() * ratio));
      EXPECT_GE(rendered::InkContrast(shot, inShot), 4.5);
    }
    // At least the titles and the phrase; captions as many as the page shows.
    EXPECT_GE(measured, 5);
    window.Window.reset();
  }
}

}  // namespace
}  // namespace vrd
