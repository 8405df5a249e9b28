/*
 * Checks TOVValueListEditor, a grid whose row 0 holds the titles and whose rows from 1 on show the
 * keys of a TTagListKeyValues model, each with its value in the active context. Tests bind keys
 * through the fixture (each entry a key, a value and optionally a value in the test context) and
 * select a row with Edit. They run actions through RunWithForm, with a handler that fills or
 * accepts the key-value data-entry form, and ActionOpenedBy reports which action an input opened.
 * Rows are compared through Lines, the model through ModelText and the drawing through grabs of
 * the viewport. Parameterised suites check which keys and menu items each list type and context
 * allow.
 */
#include "veredav/admin/controls/ValueListEditor.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>

#include "ValueListFixture.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ValueListEditorMessages.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd::controls_texts;

namespace vrd {
namespace {

using KLT = TKeyListType;
using KVA = TKeyValueAction;

constexpr TColor kOverrideColor = 0x00C000;  // green
constexpr TColor kPlainColor = 0xC00000;     // blue

// Joins the rows' key=value strings with commas: keys a and b with values 1 and 2 give "a=1,b=2",
// so a whole list is checked against one literal.
String Lines(const TOVValueListEditor& E) {
  String text;
  for (int32_t i = 0; i < E.GetStrings().GetCount(); ++i)
    text += (i > 0 ? u"," : u"") + E.GetStrings().GetStrings(i);
  return text;
}

// Grabs the whole viewport on each call, so the pixel reflects the focus and settings at that
// moment.
QColor PixelAt(TOVValueListEditor& E, int X, int Y) { return E.viewport()->grab().toImage().pixelColor(X, Y); }

// TColor keeps red in its low byte, green in the next and blue in the third: 0x00C000 gives (0,
// 192, 0) and 0xC00000 gives (0, 0, 192).
QColor Qt(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// Types the text into the form's key field and the value field (when they are edits) and accepts.
void Enter(TfmKeyValueDataEntry& AForm, const QString& AKey, const QString& AValue) {
  // Only line-edit fields are typed into; a field of another kind keeps what the form put there.
  // Clearing first makes the typed text replace any prefilled key or value.
  if (auto* key = qobject_cast<QLineEdit*>(AForm.GetKeyControl())) {
    key->clear();
    QTest::keyClicks(key, AKey);
  }
  if (auto* value = qobject_cast<QLineEdit*>(AForm.GetValueControl())) {
    value->clear();
    QTest::keyClicks(value, AValue);
  }
  AForm.GetAcceptButton()->click();
}

// Accepts the form unchanged, for confirmations such as a delete.
void Accept(TfmKeyValueDataEntry& AForm) { AForm.GetAcceptButton()->click(); }

class EditorTest : public ValueListFixture {
 protected:
  // The viewport point at the middle of a cell.
  QPoint CellCentre(int32_t ACol, int32_t ARow) const { return Editor->CellRect(ACol, ARow).center(); }

  // The captions of the menu a click at P opens, separators as "-"; empty when none opens.
  std::vector<String> MenuAfterClick(Qt::MouseButton AButton, QPoint P) {
    // The popup is looked at after the click; when it is not visible no menu opened and the list
    // is empty. It is hidden afterwards so the next click starts with no menu shown.
    QTest::mouseClick(Editor->viewport(), AButton, {}, P);
    std::vector<String> captions;
    QMenu* menu = Editor->GetPopupMenu();
    if (!menu->isVisible()) return captions;
    for (QAction* action : menu->actions())
      captions.push_back(action->isSeparator() ? String(u"-") : action->text().toStdU16String());
    menu->hide();
    return captions;
  }

  // Opens the key cell's menu on the selected row and runs the item with that caption.
  void RunMenuItem(const String& ACaption) {
    // The key cell is column 0 of the selected row. The menu is hidden before the action is
    // triggered. ASSERT and FAIL here end only this helper, not the test.
    QTest::mouseClick(Editor->viewport(), Qt::RightButton, {}, CellCentre(0, Editor->GetRow()));
    QMenu* menu = Editor->GetPopupMenu();
    ASSERT_TRUE(menu->isVisible());
    for (QAction* action : menu->actions())
      if (action->text().toStdU16String() == ACaption) {
        menu->hide();
        action->trigger();
        return;
      }
    FAIL() << "no menu item " << Utf16ToUtf8(ACaption);
  }
};

TEST_F(EditorTest, RowsShowTheModelsKeysWithTheValueOfTheActiveContext) {
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}, {u"c", u""}});
  // Row 0 holds the titles, so three keys give four rows; with no active context each row shows
  // the key's own value and no context.
  EXPECT_EQ(Lines(*Editor), u"a=1,b=2,c=");
  EXPECT_EQ(Editor->GetStringsContext(1), u"");
  EXPECT_EQ(Editor->GetRowCount(), 4);

  // The context is set and then the rows are rebuilt; b then shows its override 20 and names the
  // context, while a, which has no override, keeps an empty context.
  Editor->SetActiveContext(kTestContext);
  Editor->RefreshValueLists();
  EXPECT_EQ(Lines(*Editor), u"a=1,b=20,c=");
  EXPECT_EQ(Editor->GetStringsContext(0), u"");
  EXPECT_EQ(Editor->GetStringsContext(1), kTestContext);
}

TEST_F(EditorTest, SelectValuesShowTheirOptionText) {
  String error;
  // The select type's options pair a stored value with its text: b shows Banana, and z, which is
  // not among them, shows the invalid-value text.
  Model.SetKeyValueDataEntryFixedParams(TCustomDataType::kdtSelect, u"a=Apple|b=Banana", u"", u"", error);
  Bind({{u"k1", u"b"}, {u"k2", u"z"}});
  EXPECT_EQ(Lines(*Editor), u"k1=Banana,k2=(invalid value: \"z\")");
}

TEST_F(EditorTest, WithoutAModelTheRowsCannotBeRefreshed) {
  // With no model bound, RefreshValueLists raises an Exception whose message is
  // kSTagListKeyValuesIsNil.
  try {
    Editor->RefreshValueLists();
    FAIL() << "nothing raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kSTagListKeyValuesIsNil);
  }
  Bind({{u"a", u"1"}});
  TTagListKeyValues other(u"item", true);
  // Switching to another model that holds no keys empties the rows.
  Editor->SetTagListKeyValues(&other);
  EXPECT_EQ(Editor->GetStrings().GetCount(), 0);
  // Letting go of the model empties the rows instead of failing.
  Editor->SetTagListKeyValues(&Model);
  Editor->SetTagListKeyValues(nullptr);
  EXPECT_EQ(Editor->GetStrings().GetCount(), 0);
}

TEST_F(EditorTest, RescalingFollowsTheRowFontSize) {
  // A row font size of 12 against the base of 10 scales by 1.2, so the base width 200 becomes the
  // width 240.
  Editor->SetAutoSize(true);
  Editor->SetBaseWidth(200);
  Editor->SetRowFontSize(12);
  EXPECT_EQ(Editor->GetTitleRowHeight(), 26);
  EXPECT_EQ(Editor->GetDefaultRowHeight(), 26);
  EXPECT_EQ(Editor->GetTitlesFontSize(), 10);
  EXPECT_EQ(Editor->GetColWidths(0), 144);
  EXPECT_EQ(Editor->GetRowsToShow(), 4.0);
  // The titles, four rows and their lines, the frame and the line below the titles.
  EXPECT_EQ(Editor->height(), 26 + 4 * 26 + 4 + 2 + 1);
  EXPECT_EQ(Editor->GetVisibleRowCount(), 4);
  EXPECT_EQ(Editor->width(), 240);
  QCoreApplication::processEvents();
  // Column 1 takes what column 0 and the scroll bar allowance leave, once the pending events have
  // run: 240 - 144 - allowance.
  EXPECT_EQ(Editor->GetColWidths(1), 240 - 144 - Editor->GetScrollBarAdjustment());
}

TEST_F(EditorTest, ScrollBarAllowanceFollowsTheRows) {
  Bind({{u"a", u"1"}});
  // With one key the allowance is 4; after four more keys and a refresh it is 24, and
  // OnStringsChange reports the editor's own string list while the rows change.
  EXPECT_EQ(Editor->GetScrollBarAdjustment(), 4);
  int32_t changes = 0;
  Editor->OnStringsChange = [&](const TStringList* Sender) {
    EXPECT_EQ(Sender, &Editor->GetStrings());
    ++changes;
  };
  String error;
  for (const char16_t* name : {u"b", u"c", u"d", u"e"}) Model.AddKey(-1, name, error);
  Editor->RefreshValueLists();
  EXPECT_GT(changes, 0);
  EXPECT_EQ(Editor->GetScrollBarAdjustment(), 24);
}

// At a row font size of 15 over 10 the indicator is 18 pixels, 3 pixels into the value cell.
TEST_F(EditorTest, OverriddenRowsCarryTheOverrideMarker) {
  Bind({{u"plain", u"1"}, {u"over", u"2", u"20"}});
  Editor->SetAutoSize(true);
  Editor->SetRowFontSize(15);
  Editor->SetContextShapeOverrideColor(kOverrideColor);
  Editor->SetContextShapeColor(kPlainColor);
  ActivateContext();
  Editor->ClearSelection();
  QCoreApplication::processEvents();

  // Centres the 18-pixel indicator in its row: a row of h pixels leaves (h - 18) / 2 above it.
  const int offset = (Editor->GetDefaultRowHeight() - 18) / 2;
  // Row 1 holds plain, which has no override, and row 2 holds over, which has one in the test
  // context.
  for (int32_t row : {1, 2}) {
    const QRect cell = Editor->CellRect(1, row);
    const QPoint corner(cell.left() + 3, cell.top() + offset);
    const QImage image = Editor->viewport()->grab().toImage();
    const QColor expected = Qt(row == 2 ? kOverrideColor : kPlainColor);
    EXPECT_EQ(image.pixelColor(corner + QPoint(9, 9)), expected) << row;
    // A square fills its corners, a circle leaves them to the background.
    EXPECT_EQ(image.pixelColor(corner) == expected, row == 2) << row;
    EXPECT_EQ(image.pixelColor(corner + QPoint(17, 17)) == expected, row == 2) << row;
    // Column 18 lies just past the indicator's columns 0 to 17.
    EXPECT_NE(image.pixelColor(corner + QPoint(18, 9)), expected) << row;
  }
}

TEST_F(EditorTest, AnEmptyFocusedListHighlightsRowOne) {
  // With no keys, focus alone makes row 1 show the highlight colour: 0x0000FF reads as red when
  // focused, 0x00FF00 as green without focus.
  Bind({});
  Editor->SetHighlightColor(0x0000FF);
  Editor->SetHighlightColorNotFocused(0x00FF00);
  Editor->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(PixelAt(*Editor, 5, Editor->CellRect(0, 1).top() + 2), QColor(Qt::red));
  Editor->clearFocus();
  EXPECT_EQ(PixelAt(*Editor, 5, Editor->CellRect(1, 1).top() + 2), QColor(Qt::green));
  // Without a retained highlight an unfocused row 1 shows the plain white background.
  Editor->SetRetainHighlight(false);
  EXPECT_EQ(PixelAt(*Editor, 5, Editor->CellRect(0, 1).top() + 2), QColor(Qt::white));
}

TEST_F(EditorTest, TheEmphasisedPartOfTheValueTitleHasItsOwnColour) {
  Editor->SetTitlesColor(0x000000);
  Editor->SetValueTitleFontEmsColor(0x0000FF);
  // Only the visible part of the title cell is scanned.
  const QRect title = Editor->CellRect(1, 0) & Editor->viewport()->rect();
  // The columns of the title cell that hold text in the colour, as [first, last].
  auto columnsIn = [&](bool ARed) {
    const QImage image = Editor->viewport()->grab().toImage();
    int first = -1, last = -1;
    for (int x = title.left(); x <= title.right(); ++x)
      for (int y = title.top(); y <= title.bottom(); ++y) {
        const QColor c = image.pixelColor(x, y);
        // The thresholds are loose, so anti-aliased glyph edges of either colour still count.
        const bool red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
        const bool black = c.red() < 90 && c.green() < 90 && c.blue() < 90;
        if (ARed ? red : black) {
          if (first < 0) first = x;
          last = x;
        }
      }
    return std::pair(first, last);
  };
  // The text inside the tag is drawn in the emphasis colour, so the red columns lie between black
  // ones.
  Editor->SetValueTitle(u"AAA<em>MMM</em>ZZZ");
  const auto [redFirst, redLast] = columnsIn(true);
  const auto [blackFirst, blackLast] = columnsIn(false);
  ASSERT_GT(redFirst, 0);
  EXPECT_LT(blackFirst, redFirst);
  EXPECT_GT(blackLast, redLast);

  // A tag that is never closed runs to the end: the red reaches further right and all the black
  // lies before it.
  Editor->SetValueTitle(u"AAA<em>MMM ZZZ");
  const auto [redFirst2, redLast2] = columnsIn(true);
  const auto [blackFirst2, blackLast2] = columnsIn(false);
  EXPECT_EQ(redFirst2, redFirst);
  EXPECT_GT(redLast2, redLast);
  EXPECT_LT(blackLast2, redFirst2);
}

// One key-press case: Row is a grid row (1 to 3 for the three bound keys), AllowedNames says how
// many names from a on are allowed, and Context says whether the test context is activated first.
struct KeyCase {
  const char* Name;
  KLT Type;
  int32_t AllowedNames;
  int32_t Row;
  bool Context;
  int Key;
  KVA Expected;
};

class EditorKeyTest : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

// Rows a, b (override in ctx), c; row 3 is the last.
TEST_P(EditorKeyTest, KeysOpenTheActionsTheListTypeAllows) {
  const KeyCase& c = GetParam();
  // The allowed names a, b, c and so on are added before Bind; with four of them d is still free,
  // with three all are taken by the bound keys.
  for (int32_t i = 0; i < c.AllowedNames; ++i) Model.GetKeyNamesAllowed().Add(String(1, u'a' + i));
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}, {u"c", u"3"}}, c.Type);
  if (c.Context) ActivateContext();
  Edit(c.Row);
  EXPECT_EQ(ActionOpenedBy([&] { QTest::keyClick(Editor.get(), static_cast<Qt::Key>(c.Key)); }), c.Expected);
}

// Down on the last row and Insert add a key only while a name is free for a pick list, and never
// for show-all. With the test context active, only F2 on row 2 opens an action, since its key b
// has an override there.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorKeyTest,
    ::testing::Values(KeyCase{"DownOnLastRowAdds", KLT::klVariable, 0, 3, false, Qt::Key_Down, KVA::kvAdd},
                      KeyCase{"DownElsewhereMoves", KLT::klVariable, 0, 1, false, Qt::Key_Down, KVA::kvNone},
                      KeyCase{"InsertVariable", KLT::klVariable, 0, 2, false, Qt::Key_Insert, KVA::kvInsert},
                      KeyCase{"DeleteVariable", KLT::klVariable, 0, 2, false, Qt::Key_Delete, KVA::kvDelete},
                      KeyCase{"F2Variable", KLT::klVariable, 0, 2, false, Qt::Key_F2, KVA::kvChange},
                      KeyCase{"PickListWithNamesLeftAdds", KLT::klFixedSelectFromList, 4, 3, false, Qt::Key_Down,
                              KVA::kvAdd},
                      KeyCase{"PickListWithNamesLeftInserts", KLT::klFixedSelectFromList, 4, 1, false,
                              Qt::Key_Insert, KVA::kvInsert},
                      KeyCase{"FullPickListAddsNothing", KLT::klFixedSelectFromList, 3, 3, false, Qt::Key_Down,
                              KVA::kvNone},
                      KeyCase{"FullPickListInsertsNothing", KLT::klFixedSelectFromList, 3, 1, false, Qt::Key_Insert,
                              KVA::kvNone},
                      KeyCase{"PickListDeletes", KLT::klFixedSelectFromList, 3, 1, false, Qt::Key_Delete,
                              KVA::kvDelete},
                      KeyCase{"ShowAllAddsNothing", KLT::klFixedShowAll, 0, 3, false, Qt::Key_Down, KVA::kvNone},
                      KeyCase{"ShowAllInsertsNothing", KLT::klFixedShowAll, 0, 1, false, Qt::Key_Insert, KVA::kvNone},
                      KeyCase{"ShowAllDeletesNothing", KLT::klFixedShowAll, 0, 1, false, Qt::Key_Delete, KVA::kvNone},
                      KeyCase{"ShowAllChanges", KLT::klFixedShowAll, 0, 1, false, Qt::Key_F2, KVA::kvChange},
                      KeyCase{"ContextBlocksAdd", KLT::klVariable, 0, 3, true, Qt::Key_Down, KVA::kvNone},
                      KeyCase{"ContextBlocksInsert", KLT::klVariable, 0, 1, true, Qt::Key_Insert, KVA::kvNone},
                      KeyCase{"ContextBlocksDelete", KLT::klVariable, 0, 1, true, Qt::Key_Delete, KVA::kvNone},
                      KeyCase{"ContextFreeRowNotChanged", KLT::klVariable, 0, 1, true, Qt::Key_F2, KVA::kvNone},
                      KeyCase{"OverrideRowChanged", KLT::klVariable, 0, 2, true, Qt::Key_F2, KVA::kvChange}),
    [](const ::testing::TestParamInfo<KeyCase>& AInfo) { return AInfo.param.Name; });

// A Shift-modified F2 opens nothing, and neither does a plain F2 once edit mode is off.
TEST_F(EditorTest, KeysDoNothingOutsideEditModeOrWithShiftKeys) {
  Bind({{u"a", u"1"}});
  Edit(1);
  EXPECT_EQ(ActionOpenedBy([&] { QTest::keyClick(Editor.get(), Qt::Key_F2, Qt::ShiftModifier); }), KVA::kvNone);
  Editor->SetEditModeActive(false);
  EXPECT_EQ(ActionOpenedBy([&] { QTest::keyClick(Editor.get(), Qt::Key_F2); }), KVA::kvNone);
}

TEST_F(EditorTest, DownOnAnEmptyListAdds) {
  Bind({});
  Edit(1);
  EXPECT_TRUE(RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Down); },
                          [](TfmKeyValueDataEntry& F) { Enter(F, "first", "1"); }));
  EXPECT_EQ(ModelText(), u"first=1");
  EXPECT_EQ(Editor->GetRow(), 1);
}

TEST_F(EditorTest, AddAppendsAndSelectsTheNewKey) {
  Bind({{u"a", u"1"}, {u"b", u"2"}});
  Edit(1);
  RunWithForm([&] { Editor->DoValueListAction(kSActionAdd); }, [](TfmKeyValueDataEntry& F) { Enter(F, "c", "3"); });
  EXPECT_EQ(ModelText(), u"a=1,b=2,c=3");
  EXPECT_EQ(Editor->GetRow(), 3);
  // Grid row r shows model key r - 1, because row 0 holds the titles.
  EXPECT_EQ(Model.GetSelectedKeyIndex(), 2);
  EXPECT_EQ(Lines(*Editor), u"a=1,b=2,c=3");
}

TEST_F(EditorTest, InsertPutsTheKeyBeforeTheSelectedRow) {
  Bind({{u"a", u"1"}, {u"b", u"2"}});
  Edit(2);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Insert); },
              [](TfmKeyValueDataEntry& F) { Enter(F, "new", "x"); });
  // The new key takes the selected row and pushes b down.
  EXPECT_EQ(ModelText(), u"a=1,new=x,b=2");
  EXPECT_EQ(Editor->GetRow(), 2);
}

// An empty list has no row to insert before: the key is appended instead of failing.
TEST_F(EditorTest, InsertIntoAnEmptyListAppends) {
  Bind({});
  Edit(1);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Insert); },
              [](TfmKeyValueDataEntry& F) { Enter(F, "only", "1"); });
  EXPECT_EQ(ModelText(), u"only=1");
  EXPECT_EQ(Editor->GetRow(), 1);
}

TEST_F(EditorTest, DeleteSelectsTheRowBefore) {
  Bind({{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
  Edit(3);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Delete); }, Accept);
  EXPECT_EQ(ModelText(), u"a=1,b=2");
  // Deleting the last row selects the one before it.
  EXPECT_EQ(Editor->GetRow(), 2);

  Editor->SetSelectionRow(1);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Delete); }, Accept);
  EXPECT_EQ(ModelText(), u"b=2");
  // Deleting row 1 leaves no row before it, so the grid goes to row 0 and the model selects no
  // key.
  EXPECT_EQ(Editor->GetRow(), 0);
  EXPECT_EQ(Model.GetSelectedKeyIndex(), -1);

  Editor->SetSelectionRow(1);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Delete); }, Accept);
  EXPECT_EQ(ModelText(), u"");
  EXPECT_EQ(Editor->GetStrings().GetCount(), 0);
  // The model keeps no selection of a key that is gone.
  EXPECT_EQ(Model.GetSelectedKeyIndex(), -1);
  // Reading the selected key's context values with nothing selected does not throw.
  EXPECT_NO_THROW(Model.GetContextRawValuesForSelectedKey());
}

TEST_F(EditorTest, CancelChangesNothingAndReselectsTheRow) {
  Bind({{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
  Edit(2);
  // A handler that does nothing leaves the form unaccepted.
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Delete); }, [](TfmKeyValueDataEntry&) {});
  EXPECT_EQ(ModelText(), u"a=1,b=2,c=3");
  EXPECT_EQ(Editor->GetRow(), 2);
  EXPECT_EQ(Model.GetSelectedKeyIndex(), 1);
}

TEST_F(EditorTest, RenameThroughThePopupMenu) {
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}});
  Edit(2);
  RunWithForm([&] { RunMenuItem(kSActionRename); }, [](TfmKeyValueDataEntry& F) { Enter(F, "bee", ""); });
  EXPECT_EQ(ModelText(), u"a=1,bee=2");
  String name, raw, display, context;
  TKeyValueDataEntryParams params;
  Model.GetKey(1, kTestContext, name, raw, display, context, params);
  // The override stays with the key under its new name, at index 1.
  EXPECT_EQ(raw, u"20");
}

TEST_F(EditorTest, ChangeSetsTheValueOrTheActiveOverride) {
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}});
  Edit(1);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_F2); }, [](TfmKeyValueDataEntry& F) { Enter(F, "", "9"); });
  // With no context active, F2 changes the key's own value.
  EXPECT_EQ(ModelText(), u"a=9,b=2");

  ActivateContext();
  Editor->SetSelectionRow(2);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_F2); },
              [](TfmKeyValueDataEntry& F) { Enter(F, "", "21"); });
  // With the context active the change goes to b's override: ModelText, which shows the keys' own
  // values, is unchanged, while row 2 shows 21.
  EXPECT_EQ(ModelText(), u"a=9,b=2");
  EXPECT_EQ(Lines(*Editor), u"a=9,b=21");
}

// A key holding "=" is one key: its row, a change of its value and a key named like its
// first part.
TEST_F(EditorTest, AKeyHoldingAnEqualsSignStaysOneKey) {
  Bind({{u"a=b", u"1"}, {u"c", u"2"}});
  // These getters take string index 0, which is grid row 1.
  EXPECT_EQ(Editor->GetStringsKeyName(0), u"a=b");
  EXPECT_EQ(Editor->GetStringsValue(0), u"1");
  Edit(1);
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_F2); }, [](TfmKeyValueDataEntry& F) { Enter(F, "", "9"); });
  EXPECT_EQ(ModelText(), u"a=b=9,c=2");
  EXPECT_EQ(Editor->GetStringsValue(0), u"9");
  RunWithForm([&] { QTest::keyClick(Editor.get(), Qt::Key_Insert); },
              [](TfmKeyValueDataEntry& F) { Enter(F, "a", "3"); });
  // Insert on the selected row 1 puts a before a=b, and the two keys stay apart.
  EXPECT_EQ(ModelText(), u"a=3,a=b=9,c=2");
}

TEST_F(EditorTest, TheIndicatorAddsAndRemovesOverrides) {
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}});
  ActivateContext();
  Edit(1);
  const QRect value = Editor->CellRect(1, 1);
  // Eight pixels into the value cell, on the indicator of row 1, whose key a has no override.
  const QPoint indicator(value.left() + 8, value.center().y());
  EXPECT_EQ(MenuAfterClick(Qt::LeftButton, indicator), std::vector<String>{kSActionAddOverride});
  RunWithForm([&] { Editor->DoValueListAction(kSActionAddOverride); },
              [](TfmKeyValueDataEntry& F) { Enter(F, "", "10"); });
  EXPECT_EQ(Lines(*Editor), u"a=10,b=20");
  // The override shows in the row while the model's own value stays 1.
  EXPECT_EQ(ModelText(), u"a=1,b=2");

  Editor->SetSelectionRow(2);
  EXPECT_EQ(MenuAfterClick(Qt::RightButton, QPoint(value.left() + 8, Editor->CellRect(1, 2).center().y())),
            std::vector<String>{kSActionRemoveOverride});
  RunWithForm([&] { Editor->DoValueListAction(kSActionRemoveOverride); }, Accept);
  EXPECT_EQ(Lines(*Editor), u"a=10,b=2");
}

struct MenuCase {
  const char* Name;
  KLT Type;
  int32_t AllowedNames;
  std::vector<String> Captions;
};

class EditorMenuTest : public EditorTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(EditorMenuTest, TheKeyCellsMenuFollowsTheListType) {
  const MenuCase& c = GetParam();
  // The allowed names run a, b, c and so on, as many as AllowedNames; with a and b bound, three
  // names leave c free and two leave none.
  for (int32_t i = 0; i < c.AllowedNames; ++i) Model.GetKeyNamesAllowed().Add(String(1, u'a' + i));
  Bind({{u"a", u"1"}, {u"b", u"2"}}, c.Type);
  Edit(2);
  EXPECT_EQ(MenuAfterClick(Qt::RightButton, CellCentre(0, 2)), c.Captions);
  // Not on a row other than the selected one.
  EXPECT_EQ(MenuAfterClick(Qt::RightButton, CellCentre(0, 1)), std::vector<String>{});
}

// With a name free, a pick list offers Add and Insert but no Rename; with none free it offers only
// Change and Delete; show-all offers only Change.
INSTANTIATE_TEST_SUITE_P(
    Menus, EditorMenuTest,
    ::testing::Values(
        MenuCase{"Variable", KLT::klVariable, 0, {u"Add", u"Insert", u"-", u"Change", u"Rename", u"-", u"Delete"}},
        MenuCase{"PickListWithNamesLeft",
                 KLT::klFixedSelectFromList,
                 3,
                 {u"Add", u"Insert", u"-", u"Change", u"-", u"Delete"}},
        MenuCase{"FullPickList", KLT::klFixedSelectFromList, 2, {u"Change", u"-", u"Delete"}},
        MenuCase{"ShowAll", KLT::klFixedShowAll, 0, {u"Change"}}),
    [](const ::testing::TestParamInfo<MenuCase>& AInfo) { return AInfo.param.Name; });

TEST_F(EditorTest, MenusOfAnEmptyListAndUnderAnActiveContext) {
  Bind({});
  Edit(1);
  // An empty list's key cell offers only Add, its value cell nothing, and a show-all list nothing
  // at all.
  EXPECT_EQ(MenuAfterClick(Qt::RightButton, CellCentre(0, 1)), std::vector<String>{kSActionAdd});
  EXPECT_EQ(MenuAfterClick(Qt::RightButton, CellCentre(1, 1)), std::vector<String>{});
  Model.SetKeyListType(KLT::klFixedShowAll);
  EXPECT_EQ(MenuAfterClick(Qt::RightButton, CellCentre(0, 1)), std::vector<String>{});

  Bind({{u"a", u"1"}}, KLT::klVariable);
  ActivateContext();
  Edit(1);
  // Under an active context the key cell offers nothing.
  EXPECT_EQ(MenuAfterClick(Qt::RightButton, CellCentre(0, 1)), std::vector<String>{});
}

TEST_F(EditorTest, ASecondClickOnTheValueChangesIt) {
  Bind({{u"a", u"1"}, {u"b", u"2"}});
  Editor->SetEditModeActive(true);
  Editor->ClearSelection();
  // A first click on a row that is not selected selects it (row 2, model key 1) and opens nothing;
  // a second click on the same value cell opens a change.
  EXPECT_EQ(ActionOpenedBy([&] { QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, CellCentre(1, 2)); }),
            KVA::kvNone);
  EXPECT_EQ(Editor->GetRow(), 2);
  EXPECT_EQ(Model.GetSelectedKeyIndex(), 1);
  EXPECT_EQ(ActionOpenedBy([&] { QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, CellCentre(1, 2)); }),
            KVA::kvChange);
}

TEST_F(EditorTest, MouseDownReportsTheCellAndTheIndicator) {
  Bind({{u"a", u"1"}});
  Editor->SetContextUsed(true);
  int32_t col = -2, row = -2;
  bool indicator = false;
  Editor->OnMouseDown = [&](TOVValueListEditor*, Qt::MouseButton, Qt::KeyboardModifiers, int32_t, int32_t,
                            int32_t ACol, int32_t ARow, const QRect&, bool AIndicator) {
    col = ACol;
    row = ARow;
    indicator = AIndicator;
  };
  const QRect value = Editor->CellRect(1, 1);
  // Five pixels into the value cell is on the indicator and thirty pixels is past it; OnMouseDown
  // reports the cell and whether the point is on the indicator.
  QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, QPoint(value.left() + 5, value.center().y()));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
  EXPECT_TRUE(indicator);
  QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, QPoint(value.left() + 30, value.center().y()));
  EXPECT_FALSE(indicator);
}

TEST_F(EditorTest, SelectingARowOutsideTheDesignedRowsScrollsDown) {
  std::vector<TKeyEntry> keys;
  // Ten keys, a to j, each with the value v.
  for (char16_t c = u'a'; c <= u'j'; ++c) keys.push_back({String(1, c), u"v"});
  Bind(keys);
  Editor->SetContextUsed(true);  // rescales: four rows to show
  ASSERT_EQ(Editor->GetRowsToShow(), 4.0);
  // Row 6 lies below the four rows shown from the top, so selecting it scrolls the top row to 4;
  // grid row 6 is model key 5.
  Editor->SetSelectionRow(6);
  EXPECT_EQ(Editor->GetTopRow(), 4);
  EXPECT_EQ(Editor->GetLastSelectedRow(), 6);
  EXPECT_EQ(Editor->GetSelectionCount(), 2);
  EXPECT_EQ(Model.GetSelectedKeyIndex(), 5);
}

TEST_F(EditorTest, SelectCellAsksTheOwnerAndSelectsTheKey) {
  Bind({{u"a", u"1"}, {u"b", u"2"}});
  std::vector<int32_t> asked;
  Editor->OnSelectCell = [&](TValueListGrid*, int32_t, int32_t ARow, bool& CanSelect) {
    asked.push_back(ARow);
    // The handler refuses row 1, so Up from row 2 asks once, for row 1, and the grid stays on row
    // 2.
    CanSelect = ARow != 1;
  };
  Editor->SetSelectionRow(2);
  QTest::keyClick(Editor.get(), Qt::Key_Up);
  EXPECT_EQ(asked, std::vector<int32_t>{1});
  EXPECT_EQ(Editor->GetRow(), 2);
  EXPECT_EQ(Model.GetSelectedKeyIndex(), 0);
}

}  // namespace
}  // namespace vrd
