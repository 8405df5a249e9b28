// The controls and dialogs worked with the keyboard alone: Tab leaves a multi-line value, a
// side button's menu and a value-list row's menu open from the keys, a grid passes Escape on,
// and the parameter dialog starts in its first field and opens its hints from the keyboard.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "../app/UserInput.h"
#include "ValueListFixture.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ButtonedMemo.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {
namespace {

using namespace input;

// A shown window of controls in a column; it counts the keys nobody inside took.
class TKeyWindow : public QWidget {
 public:
  template <class TControl>
  TControl* Add() {
    auto* control = new TControl(this);
    FLayout->addWidget(control);
    return control;
  }
  std::vector<int> KeysLeft;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override { KeysLeft.push_back(AEvent->key()); }

 private:
  QVBoxLayout* FLayout = new QVBoxLayout(this);
};

struct TMenuKey {
  const char* Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
};
const TMenuKey kMenuKeys[] = {
    {"Menu", Qt::Key_Menu, Qt::NoModifier},
    {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
    {"Alt+Down", Qt::Key_Down, Qt::AltModifier},
};

class ControlsKeyboardTest : public ::testing::Test {
 protected:
  void Show() { ASSERT_TRUE(ShowActive(&Window)); }
  TKeyWindow Window;
};

TEST_F(ControlsKeyboardTest, TabMovesOutOfAMultiLineValueAndReturnBreaksTheLine) {
  auto* before = Window.Add<QLineEdit>();
  auto* memo = Window.Add<TOVButtonedMemo>();
  auto* after = Window.Add<QLineEdit>();
  memo->setPlainText(QStringLiteral("North 1"));
  Show();
  Click(before);
  Key(Qt::Key_Tab);
  ASSERT_TRUE(memo->hasFocus());
  Key(Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(memo->hasFocus());
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(before->hasFocus());
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("North 1"));

  Click(memo);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  Type(QStringLiteral("North 2"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("North 1\nNorth 2"));
}

// Tabbed into, an edit selects its value unless auto-select is off: then the caret stands after
// the last character with nothing selected, and the first key typed adds to the value.
TEST_F(ControlsKeyboardTest, WithoutAutoSelectTabLeavesTheValueAsItIs) {
  auto* before = Window.Add<QLineEdit>();
  auto* edit = Window.Add<TOVButtonedEdit>();
  edit->setText(QStringLiteral("North 1"));
  Show();
  for (const bool autoSelect : {true, false}) {
    SCOPED_TRACE(autoSelect);
    edit->SetAutoSelect(autoSelect);
    edit->setCursorPosition(0);
    Click(before);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->hasSelectedText(), autoSelect);
    if (autoSelect) continue;
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
    Type(QStringLiteral("0"));
    EXPECT_EQ(edit->text(), QStringLiteral("North 10"));
    // From the field after it, Shift+Tab the same.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_FALSE(edit->hasSelectedText());
  }
}

// A host whose left side button drops a menu down: the host's menu keys open it, and the
// button itself is a stop of the Tab key that opens it with Space or Return.
TEST_F(ControlsKeyboardTest, ASideButtonsMenuOpensFromTheKeyboard) {
  auto* edit = Window.Add<TOVButtonedEdit>();
  auto* combo = Window.Add<TOVButtonedComboBox>();
  auto* next = Window.Add<QLineEdit>();
  combo->addItem(QStringLiteral("a"));
  combo->addItem(QStringLiteral("b"));
  QMenu menu(&Window);
  QAction* add = menu.addAction(QStringLiteral("Add Override"));
  menu.addAction(QStringLiteral("Other"));
  std::vector<intptr_t> chosen;
  QObject::connect(add, &QAction::triggered, [&] { chosen.push_back(GetControlTag(add)); });
  SetControlTag(edit, 7);
  SetControlTag(combo, 8);
  for (TOVTextControlStyle* host : {static_cast<TOVTextControlStyle*>(edit), static_cast<TOVTextControlStyle*>(combo)}) {
    host->GetLeftButton()->SetDropDownMenu(&menu);
    host->GetLeftButton()->show();
  }
  Show();

  for (const TMenuKey& key : kMenuKeys) {
    SCOPED_TRACE(key.Name);
    chosen.clear();
    Click(edit);
    Key(key.Key, key.Modifiers);
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(menu.activeAction(), add);
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !menu.isVisible(); }));
    EXPECT_EQ(chosen, std::vector<intptr_t>{7});

    chosen.clear();
    ASSERT_TRUE(TabTo(combo));
    Key(key.Key, key.Modifiers);
    if (key.Key == Qt::Key_Down) {
      // A drop-down list keeps Alt+Down for its own list.
      ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
      EXPECT_FALSE(menu.isVisible());
      Key(Qt::Key_Escape);
      ASSERT_TRUE(WaitFor([&] { return !combo->view()->isVisible(); }));
      continue;
    }
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !menu.isVisible(); }));
    EXPECT_EQ(chosen, std::vector<intptr_t>{8});
  }

  // Tab reaches the side button after its host; Space and Return open its menu.
  for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
    Click(edit);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(edit->GetLeftButton()->hasFocus());
    chosen.clear();
    Key(press);
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !menu.isVisible(); }));
    EXPECT_EQ(chosen, std::vector<intptr_t>{7});
  }
  // Without a menu the button is passed by.
  combo->GetLeftButton()->SetDropDownMenu(nullptr);
  Click(edit);
  ASSERT_TRUE(TabTo(combo));
  Key(Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
}

class GridKeyboardTest : public ValueListFixture {
 protected:
  // The captions of the menu the keys open on the row clicked, separators "-"; the menu is
  // closed again with Escape. Empty when none opens.
  std::vector<String> MenuOpenedBy(const TMenuKey& AKey, int32_t ARow) {
    Click(Editor->viewport(), Editor->CellRect(0, ARow).center());
    Key(AKey.Key, AKey.Modifiers);
    std::vector<String> captions;
    QMenu* menu = Editor->GetPopupMenu();
    if (!WaitFor([menu] { return menu->isVisible(); })) return captions;
    for (QAction* action : menu->actions())
      captions.push_back(action->isSeparator() ? String(u"-") : action->text().toStdU16String());
    EXPECT_TRUE(menu->activeAction() != nullptr && !menu->activeAction()->isSeparator());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    return captions;
  }
};

TEST_F(GridKeyboardTest, ARowsMenuOpensFromTheKeyboard) {
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}});
  Editor->SetEditModeActive(true);
  const std::vector<String> keyMenu = {u"Add", u"Insert", u"-", u"Change", u"Rename", u"-", u"Delete"};
  for (const TMenuKey& key : kMenuKeys) {
    SCOPED_TRACE(key.Name);
    EXPECT_EQ(MenuOpenedBy(key, 1), keyMenu);
  }
  // With a context the row's indicator menu: add an override, or remove the one it shows.
  ActivateContext();
  for (const TMenuKey& key : kMenuKeys) {
    SCOPED_TRACE(key.Name);
    EXPECT_EQ(MenuOpenedBy(key, 1), std::vector<String>{u"Add Override"});
    EXPECT_EQ(MenuOpenedBy(key, 2), std::vector<String>{u"Remove Override"});
  }
  // Outside edit mode no menu.
  Editor->SetEditModeActive(false);
  EXPECT_TRUE(MenuOpenedBy(kMenuKeys[0], 1).empty());
}

// Walks the open menu with Down to the item, without choosing it; false when it is not reached.
bool WalkTo(QMenu* AMenu, const std::string& ACaption) {
  QAction* action = ItemOf(AMenu, ACaption);
  for (int steps = 0; action != nullptr && AMenu->activeAction() != action; ++steps) {
    if (steps > AMenu->actions().size()) return false;
    Key(Qt::Key_Down);
  }
  return action != nullptr;
}

TEST_F(GridKeyboardTest, RenameAndRemoveOverrideAreReachedByKeys) {
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}});
  Editor->SetEditModeActive(true);
  Click(Editor->viewport(), Editor->CellRect(0, 2).center());
  Key(Qt::Key_Menu);
  ASSERT_TRUE(WaitFor([this] { return Editor->GetPopupMenu()->isVisible(); }));
  ASSERT_TRUE(WalkTo(Editor->GetPopupMenu(), "Rename"));
  const bool renamed = RunWithForm([] { Key(Qt::Key_Return); },
                                   [](TfmKeyValueDataEntry& AForm) {
                                     EXPECT_EQ(AForm.GetKVAction(), TKeyValueAction::kvRename);
                                     ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
                                     Key(Qt::Key_Backspace);
                                     Type(QStringLiteral("c"));
                                     Key(Qt::Key_Return);
                                   });
  EXPECT_TRUE(renamed);
  EXPECT_EQ(ModelText(), u"a=1,c=2");

  ASSERT_TRUE(ShowActive(Editor.get()));
  ActivateContext();
  Click(Editor->viewport(), Editor->CellRect(0, 2).center());
  Key(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([this] { return Editor->GetPopupMenu()->isVisible(); }));
  ASSERT_TRUE(WalkTo(Editor->GetPopupMenu(), "Remove Override"));
  const bool removed = RunWithForm([] { Key(Qt::Key_Return); },
                                   [](TfmKeyValueDataEntry& AForm) {
                                     EXPECT_EQ(AForm.GetKVAction(), TKeyValueAction::kvRemoveOverride);
                                     ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
                                     ASSERT_TRUE(TabTo(AForm.GetAcceptButton()));
                                     Key(Qt::Key_Space);
                                   });
  EXPECT_TRUE(removed);
  String name, raw, display, context;
  TKeyValueDataEntryParams params;
  Model.GetKey(1, kTestContext, name, raw, display, context, params);
  EXPECT_EQ(context, u"");
}

// Escape, and any key the grid has no use for, goes on to the window (which cancels Change mode).
TEST(GridKeysTest, KeysTheGridDoesNotUseGoOnToItsWindow) {
  TKeyWindow window;
  auto* grid = window.Add<TOVValueListEditor>();
  TTagListKeyValues model(u"item", true);
  String error;
  model.AddKey(-1, u"a", error);
  grid->SetTagListKeyValues(&model);
  grid->SetEditModeActive(true);
  ASSERT_TRUE(ShowActive(&window));
  Click(grid->viewport(), grid->CellRect(0, 1).center());
  ASSERT_TRUE(grid->hasFocus());
  Key(Qt::Key_Escape);
  Key(Qt::Key_Up);
  Key(Qt::Key_Home);
  EXPECT_EQ(window.KeysLeft, std::vector<int>{Qt::Key_Escape});
}

class ParamsKeyboardTest : public ::testing::Test {
 protected:
  // Shows the dialog for the lines; AWork runs while it shows, and what it leaves open is cancelled.
  int32_t Run(TStringList& AList, const TStringList* AHints, const std::function<void()>& AWork) {
    QTimer::singleShot(0, &FDialog, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&FDialog));
      AWork();
      if (FDialog.isVisible()) FDialog.reject();
    });
    return FDialog.GetParams(u"Duplicate", u"Duplicate Node", AList, AHints);
  }
  TPixelsPerInchOverride FDpi{96};
  TfmParams FDialog;
};

// A dialog whose first row is read-only (as Duplicate's is) starts in its first field: what
// is typed goes there.
TEST_F(ParamsKeyboardTest, TheFirstFieldTakesTheFocusAndTheTypedValue) {
  TStringList list;
  list.AddObject(u"Duplicate of=<readonly>Dock 1</readonly>", 20);
  list.AddObject(u"ID=", 20);
  list.AddObject(u"Kind=<select>a|b</select>", 20);
  const int32_t result = Run(list, nullptr, [] {
    Type(QStringLiteral("D7"));
    Key(Qt::Key_Return);
  });
  EXPECT_EQ(result, TfmParams::mrOk);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetStrings(0), u"ID=D7");
}

TEST_F(ParamsKeyboardTest, TheHintsPanelOpensAndClosesFromTheKeyboard) {
  TStringList list;
  list.AddObject(u"Name=", 20);
  TStringList hints;
  hints.Add(u"The name.");
  Run(list, &hints, [this] {
    const THintsPanel& panel = FDialog.GetDetailPanels().at(0);
    const int closed = FDialog.height();
    ASSERT_TRUE(TabTo(panel.Title));
    Key(Qt::Key_Space);
    EXPECT_TRUE(panel.Open);
    EXPECT_GT(FDialog.height(), closed);
    Key(Qt::Key_Return);
    EXPECT_FALSE(panel.Open);
    EXPECT_EQ(FDialog.height(), closed);
    // Return on the title did not press OK.
    EXPECT_TRUE(FDialog.isVisible());
  });
}

}  // namespace
}  // namespace vrd
