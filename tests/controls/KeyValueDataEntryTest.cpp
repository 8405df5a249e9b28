/*
 * Tests the key/value entry form that a value list editor opens for a row action such as add,
 * insert, rename, change, delete or add override. Each test binds rows into the fixture's model
 * and calls Open with an action and a row. Open hands the form to a callback, which types into its
 * fields and clicks its buttons while the form shows. After the callback returns, ModelText tells
 * what the form wrote back. The tests cover name and value checks, pick-list contents, placement
 * against the editor's cell and the screen, the override indicator, title fonts, and one form
 * serving one showing after another.
 */
#include "veredav/admin/controls/KeyValueDataEntry.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

#include "ValueListFixture.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListEditorMessages.h"

using namespace vrd::controls_texts;

namespace vrd {
namespace {

using KLT = TKeyListType;
using KVA = TKeyValueAction;

// Gives the error memo's text only while the memo is shown in the form. A hidden memo counts as no
// error, so a test compares with an empty string whether or not old text is still in it.
String ErrorText(const TfmKeyValueDataEntry& F) {
  return F.GetErrorMemo()->isVisibleTo(&F) ? F.GetErrorMemo()->toPlainText().toStdU16String() : String();
}

// The display texts of a pick list's items.
std::vector<String> Items(const QWidget* AField) {
  std::vector<String> items;
  const auto* pick = qobject_cast<const TOVButtonedComboBox*>(AField);
  // A field that is not a pick list, such as an edit, gives an empty list instead of failing, so
  // the comparison shows the mismatch.
  if (!pick) return items;
  for (int i = 0; i < pick->count(); ++i) items.push_back(pick->GetDisplayValueFromIndex(i).toStdU16String());
  return items;
}

// Clears the field, then types through real key clicks so the form's key handlers see each
// character. The ASSERT_NE returns from this helper only, so the calling test goes on after it
// records the failure.
void TypeInto(QWidget* AField, const QString& AText) {
  auto* edit = qobject_cast<QLineEdit*>(AField);
  ASSERT_NE(edit, nullptr);
  edit->clear();
  QTest::keyClicks(edit, AText);
}

class FormTest : public ValueListFixture {
 protected:
  // Opens the form for the action on row ARow and gives it to AAnswer.
  void Open(const char16_t* AAction, int32_t ARow, const std::function<void(TfmKeyValueDataEntry&)>& AAnswer) {
    Edit(ARow);
    // The action runs through RunWithForm, whose result must be true. AAnswer gets the form while
    // it shows.
    ASSERT_TRUE(RunWithForm([&] { Editor->DoValueListAction(AAction); }, AAnswer));
  }
};

// Accept on an empty name leaves the form open with the blank-name error and focus on the key
// field. The form grows by 60 + 15 = 75 pixels while the error shows. The first typed character
// clears the error and restores the height. Nothing valid is accepted, so the model keeps only
// a=1.
TEST_F(FormTest, ABlankNameIsRefusedUntilTyped) {
  Bind({{u"a", u"1"}});
  Open(kSActionAdd, 1, [&](TfmKeyValueDataEntry& F) {
    const int heightBefore = F.height();
    F.GetAcceptButton()->click();
    EXPECT_TRUE(F.isVisible());
    EXPECT_EQ(ErrorText(F), u"item \"name\" cannot be blank");
    EXPECT_EQ(F.height(), heightBefore + 60 + 15);
    EXPECT_EQ(F.focusWidget(), F.GetKeyControl());
    QTest::keyClicks(F.GetKeyControl(), "b");
    EXPECT_EQ(ErrorText(F), u"");
    EXPECT_EQ(F.height(), heightBefore);
  });
  EXPECT_EQ(ModelText(), u"a=1");
}

// One name check: the action, the row, the text put in the key field, and the expected error. A
// null error means the form closes with mrOk.
struct NameCase {
  const char* Name;
  const char16_t* Action;
  int32_t Row;
  const char* Entered;
  const char16_t* Message;  // nullptr: accepted
};

class FormNameTest : public FormTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FormNameTest, NamesAreChecked) {
  const NameCase& c = GetParam();
  Bind({{u"Alpha", u"1"}, {u"b", u"2"}});
  bool accepted = false;
  Open(c.Action, c.Row, [&](TfmKeyValueDataEntry& F) {
    // Row 1's key already reads Alpha, so renaming to "Alpha" types nothing. Every other case
    // replaces the key field's text.
    if (c.Action != kSActionRename || std::string(c.Entered) != "Alpha") TypeInto(F.GetKeyControl(), c.Entered);
    F.GetAcceptButton()->click();
    // Counts as accepted only if the form is hidden and its result is mrOk.
    accepted = !F.isVisible() && F.result() == TfmKeyValueDataEntry::mrOk;
    EXPECT_EQ(ErrorText(F), c.Message ? String(c.Message) : String());
  });
  EXPECT_EQ(accepted, c.Message == nullptr);
}

// The bound rows are Alpha and b. An existing name matches whatever its case: ALPHA clashes with
// Alpha and B clashes with b. Renaming to the exact current name has its own message. A case
// change of the current name is still refused as existing.
INSTANTIATE_TEST_SUITE_P(
    Names, FormNameTest,
    ::testing::Values(NameCase{"AddOfAnotherCase", kSActionAdd, 1, "ALPHA", u"The item \"ALPHA\" already exists"},
                      NameCase{"InsertOfAnExistingName", kSActionInsert, 1, "b", u"The item \"b\" already exists"},
                      NameCase{"AddOfANewName", kSActionAdd, 1, "c", nullptr},
                      NameCase{"RenameToTheSame", kSActionRename, 1, "Alpha", u"cannot rename to the same name"},
                      NameCase{"RenameToBlank", kSActionRename, 1, "", u"item \"name\" cannot be blank"},
                      NameCase{"RenameToAnother", kSActionRename, 1, "B", u"The item \"B\" already exists"},
                      NameCase{"RenameToACaseChange", kSActionRename, 1, "ALPHA", u"The item \"ALPHA\" already exists"},
                      NameCase{"RenameToANewName", kSActionRename, 1, "Gamma", nullptr}),
    [](const ::testing::TestParamInfo<NameCase>& AInfo) { return AInfo.param.Name; });

// The allowed names are a, b and c, and b is in use, so the fixed pick list shows the placeholder,
// a and c. Focus starts on the value field because the key is picked, not typed.
TEST_F(FormTest, APickListOffersTheAllowedNamesNotInUse) {
  for (const char16_t* name : {u"a", u"b", u"c"}) Model.GetKeyNamesAllowed().Add(name);
  Bind({{u"b", u"2"}}, KLT::klFixedSelectFromList);
  Open(kSActionAdd, 1, [&](TfmKeyValueDataEntry& F) {
    EXPECT_EQ(Items(F.GetKeyControl()), (std::vector<String>{u"Please Select", u"a", u"c"}));
    EXPECT_EQ(F.focusWidget(), F.GetValueControl());
    // Index 2 is c: index 0 is the placeholder and index 1 is a.
    qobject_cast<QComboBox*>(F.GetKeyControl())->setCurrentIndex(2);
    TypeInto(F.GetValueControl(), "3");
    F.GetAcceptButton()->click();
  });
  EXPECT_EQ(ModelText(), u"b=2,c=3");

  // Deleting index 0 leaves b and c allowed, and both are now in use. Only the placeholder
  // remains, and accepting it counts as a blank name.
  Model.GetKeyNamesAllowed().Delete(0);
  Open(kSActionInsert, 1, [&](TfmKeyValueDataEntry& F) {
    EXPECT_EQ(Items(F.GetKeyControl()), std::vector<String>{u"Please Select"});
    F.GetAcceptButton()->click();
    EXPECT_EQ(ErrorText(F), u"item \"name\" cannot be blank");
  });
}

// The select type's options are a=Apple and b=Banana. The stored value b opens on Banana at index
// 1, with no placeholder in the list. The stored value z matches no option, so the placeholder is
// added at index 0 and chosen. Accepting that stores an empty value, which gives unknown=.
TEST_F(FormTest, ASelectValueOpensOnItsOptionOrOnPleaseSelect) {
  String error;
  Model.SetKeyValueDataEntryFixedParams(TCustomDataType::kdtSelect, u"a=Apple|b=Banana", u"", u"", error);
  Bind({{u"known", u"b"}, {u"unknown", u"z"}});
  Open(kSActionChange, 1, [&](TfmKeyValueDataEntry& F) {
    const auto* pick = qobject_cast<TOVButtonedComboBox*>(F.GetValueControl());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(Items(pick), (std::vector<String>{u"Apple", u"Banana"}));
    EXPECT_EQ(pick->currentIndex(), 1);
    // The raw value is the option's name b, not its display text Banana.
    EXPECT_EQ(F.GetKeyRawValue(), u"b");
  });
  Open(kSActionChange, 2, [&](TfmKeyValueDataEntry& F) {
    EXPECT_EQ(Items(F.GetValueControl()), (std::vector<String>{u"Please Select", u"Apple", u"Banana"}));
    EXPECT_EQ(qobject_cast<QComboBox*>(F.GetValueControl())->currentIndex(), 0);
    F.GetAcceptButton()->click();
  });
  EXPECT_EQ(ModelText(), u"known=b,unknown=");
  // A new key's value is always picked from Please Select on.
  Open(kSActionAdd, 1, [&](TfmKeyValueDataEntry& F) {
    EXPECT_EQ(Items(F.GetValueControl()), (std::vector<String>{u"Please Select", u"Apple", u"Banana"}));
  });
}

// Delete shows row 2 as static texts and puts focus on Cancel. Change shows the value "1" for
// editing with nothing selected and the caret after it, at position 1.
TEST_F(FormTest, FieldsShowTheRowForActionsThatKeepIt) {
  Bind({{u"a", u"1"}, {u"b", u"2"}});
  Open(kSActionDelete, 2, [&](TfmKeyValueDataEntry& F) {
    const auto* key = qobject_cast<TOVStaticText*>(F.GetKeyControl());
    const auto* value = qobject_cast<TOVStaticText*>(F.GetValueControl());
    ASSERT_TRUE(key && value);
    EXPECT_EQ(key->GetSpecialCaption(), "b");
    EXPECT_EQ(value->GetSpecialCaption(), "2");
    EXPECT_EQ(F.focusWidget(), F.GetCancelButton());
  });
  Open(kSActionChange, 1, [&](TfmKeyValueDataEntry& F) {
    auto* value = qobject_cast<TOVButtonedEdit*>(F.GetValueControl());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), "1");
    EXPECT_EQ(F.focusWidget(), value);
    EXPECT_FALSE(value->hasSelectedText());
    EXPECT_EQ(value->cursorPosition(), 1);
  });
}

// The form takes the global position of cell (0, 2): it is 10 pixels to the right of the cell's
// left edge and 10 pixels above the cell's bottom. It is 2 pixels narrower than the editor. The
// key field starts at x 2, just below the title panel, and is 3 pixels narrower than column 0.
TEST_F(FormTest, TheFormTakesTheEditorsRowAndColumns) {
  Bind({{u"a", u"1"}, {u"b", u"2"}});
  Open(kSActionChange, 2, [&](TfmKeyValueDataEntry& F) {
    const QRect cell = Editor->CellRect(0, 2);
    const QPoint cellTopLeft = Editor->viewport()->mapToGlobal(cell.topLeft());
    EXPECT_EQ(F.x(), cellTopLeft.x() + 10);
    EXPECT_EQ(F.y(), cellTopLeft.y() + cell.height() - 10);
    EXPECT_EQ(F.width(), Editor->width() - 2);
    const QWidget* key = F.GetKeyControl();
    const QWidget* value = F.GetValueControl();
    EXPECT_EQ(key->geometry(), QRect(2, F.GetTitleLabel()->parentWidget()->height(), Editor->GetColWidths(0) - 3,
                                     key->height()));
    // The value field overlaps the key field by one pixel and fills the rest of the width, less 5
    // pixels.
    EXPECT_EQ(value->x(), key->x() + key->width() - 1);
    EXPECT_EQ(value->width(), F.width() - key->width() - 5);
  });
}

// The editor is moved so that half of it lies below the screen. The form is then pushed up until
// its bottom edge is 5 pixels above the screen's bottom.
TEST_F(FormTest, AFormBelowTheScreenMovesUp) {
  Bind({{u"a", u"1"}});
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  Editor->move(100, screen.height() - Editor->height() / 2);
  Open(kSActionChange, 1, [&](TfmKeyValueDataEntry& F) { EXPECT_EQ(F.y() + F.height(), screen.height() - 5); });
}

// Row b is bound with a third entry. Add Override, and Change on row b, show the override colour;
// Delete on row a shows the plain colour. Once the context is switched off, no indicator shows.
TEST_F(FormTest, TheIndicatorShowsWhetherTheValueIsAnOverride) {
  Bind({{u"a", u"1"}, {u"b", u"2", u"20"}});
  Editor->SetContextShapeColor(0x0000C0);
  Editor->SetContextShapeOverrideColor(0x00C000);
  ActivateContext();
  auto indicatorColour = [&](const char16_t* AAction, int32_t ARow) {
    QColor colour;
    Open(AAction, ARow, [&](TfmKeyValueDataEntry& F) {
      TOVEditButton* button = dynamic_cast<TOVTextControlStyle*>(F.GetValueControl())->GetLeftButton();
      EXPECT_TRUE(button->isVisible());
      EXPECT_EQ(button->GetGraphicMode(), TOVEditButtonGraphicMode::gmShape);
      EXPECT_EQ(button->GetGraphicShape().GetShape(), TShapeType::stRectangle);
      colour = button->GetGraphicShape().GetBrush().color();
    });
    return colour;
  };
  // The colours were set as 0x0000C0 and 0x00C000 and are expected back as red 0xC0 and green
  // 0xC0. So the setters read red from the lowest byte.
  const QColor plain(0xC0, 0, 0);
  const QColor override(0, 0xC0, 0);
  EXPECT_EQ(indicatorColour(kSActionAddOverride, 1), override);
  EXPECT_EQ(indicatorColour(kSActionChange, 2), override);
  EXPECT_EQ(indicatorColour(kSActionDelete, 1), plain);

  Editor->SetContextUsed(false);
  Open(kSActionChange, 1, [&](TfmKeyValueDataEntry& F) {
    EXPECT_FALSE(dynamic_cast<TOVTextControlStyle*>(F.GetValueControl())->GetLeftButton()->isVisible());
  });
}

// The editor's row font size, the expected sizes of the two title labels, and whether the first
// title is bold.
struct TitleCase {
  int32_t RowFontSize;
  int32_t Title;
  int32_t Title2;
  bool Bold;
};

class FormTitleTest : public FormTest, public ::testing::WithParamInterface<TitleCase> {};

// Each title's pixel size is FontHeightForSize of its expected size. The second title starts 8
// pixels after the first. The title panel is 10 pixels taller than the first title's font height.
TEST_P(FormTitleTest, TitlesFollowTheRowFont) {
  const TitleCase& c = GetParam();
  Bind({{u"a", u"1"}});
  Editor->SetRowFontSize(c.RowFontSize);
  Open(kSActionChange, 1, [&](TfmKeyValueDataEntry& F) {
    const QLabel* title = F.GetTitleLabel();
    const QLabel* title2 = F.GetTitleLabel2();
    EXPECT_EQ(title->text(), "Change");
    EXPECT_EQ(title2->text(), "item value");
    EXPECT_EQ(title->font().pixelSize(), FontHeightForSize(c.Title));
    EXPECT_EQ(title2->font().pixelSize(), FontHeightForSize(c.Title2));
    EXPECT_EQ(title->font().bold(), c.Bold);
    EXPECT_EQ(title2->x(), title->x() + title->width() + 8);
    EXPECT_EQ(title->parentWidget()->height(), FontHeightForSize(c.Title) + 10);
  });
}

// Row font 8 gives titles 10 and 8, and row font 10 gives 12 and 10: the first title is 2 above
// the row font. Row font 13 gives 13 and 11, and row font 16 gives 16 and 14 without bold: the
// first title equals the row font and the second is 2 below it.
INSTANTIATE_TEST_SUITE_P(Sizes, FormTitleTest,
                         ::testing::Values(TitleCase{8, 10, 8, true}, TitleCase{10, 12, 10, true},
                                           TitleCase{13, 13, 11, true}, TitleCase{16, 16, 14, false}),
                         [](const ::testing::TestParamInfo<TitleCase>& AInfo) {
                           // Names each case by its row font, e.g. RowFont13.
                           return "RowFont" + std::to_string(AInfo.param.RowFontSize);
                         });

// A value of an integer, real or boolean list is taken only in its type's form, whatever the
// locale: the form says why it refuses one and stays open; a select or text value is any text.
struct ValueCase {
  TCustomDataType Type;
  const char* Entered;
  const char16_t* Message;  // nullptr: accepted
};

class FormValueTest : public FormTest, public ::testing::WithParamInterface<ValueCase> {};

// Change on row a and Add of a new key b must both accept or both refuse the same typed value. A
// refusal keeps focus on the value field.
TEST_P(FormValueTest, ValuesAreCheckedByTheirType) {
  const ValueCase& c = GetParam();
  String error;
  Model.SetKeyValueDataEntryFixedParams(c.Type, u"", u"", u"", error);
  Bind({{u"a", u"1"}});
  for (const char16_t* action : {kSActionChange, kSActionAdd}) {
    SCOPED_TRACE(Utf16ToUtf8(action));
    bool accepted = false;
    Open(action, 1, [&](TfmKeyValueDataEntry& F) {
      // Add also needs a new, non-blank name, so that only the value decides.
      if (String(action) == kSActionAdd) TypeInto(F.GetKeyControl(), "b");
      TypeInto(F.GetValueControl(), c.Entered);
      F.GetAcceptButton()->click();
      accepted = !F.isVisible() && F.result() == TfmKeyValueDataEntry::mrOk;
      EXPECT_EQ(ErrorText(F), c.Message ? String(c.Message) : String());
      if (!accepted) {
        EXPECT_EQ(F.focusWidget(), F.GetValueControl());
      }
    });
    EXPECT_EQ(accepted, c.Message == nullptr);
  }
  // An accepted value is stored as typed, e.g. integer "007" leaves "a=007,b=007". A refused one
  // leaves "a=1".
  EXPECT_EQ(ModelText(), c.Message ? u"a=1" : u"a=" + Utf8ToUtf16(c.Entered) + u",b=" + Utf8ToUtf16(c.Entered));
}

using KDT = TCustomDataType;
// Integers take a sign and leading zeros but refuse decimals, hex, spaces, empty text, and
// 99999999999999999999, which is past the 64-bit range. Reals take a point and an exponent but
// refuse a comma, spaces and NAN. Booleans take only true or false. Text takes anything, even
// empty.
INSTANTIATE_TEST_SUITE_P(
    Types, FormValueTest,
    ::testing::Values(ValueCase{KDT::kdtInteger, "-42", nullptr}, ValueCase{KDT::kdtInteger, "007", nullptr},
                      ValueCase{KDT::kdtInteger, "4.5", u"The item value \"4.5\" is not a whole number"},
                      ValueCase{KDT::kdtInteger, "0x10", u"The item value \"0x10\" is not a whole number"},
                      ValueCase{KDT::kdtInteger, " 5", u"The item value \" 5\" is not a whole number"},
                      ValueCase{KDT::kdtInteger, "", u"The item value \"\" is not a whole number"},
                      ValueCase{KDT::kdtInteger, "99999999999999999999",
                                u"The item value \"99999999999999999999\" is not a whole number"},
                      ValueCase{KDT::kdtReal, "0.25", nullptr}, ValueCase{KDT::kdtReal, "-1.5E3", nullptr},
                      ValueCase{KDT::kdtReal, "0,25", u"The item value \"0,25\" is not a number"},
                      ValueCase{KDT::kdtReal, "1.5 ", u"The item value \"1.5 \" is not a number"},
                      ValueCase{KDT::kdtReal, "NAN", u"The item value \"NAN\" is not a number"},
                      ValueCase{KDT::kdtBoolean, "true", nullptr}, ValueCase{KDT::kdtBoolean, "false", nullptr},
                      ValueCase{KDT::kdtBoolean, "yes", u"The item value \"yes\" is neither true nor false"},
                      ValueCase{KDT::kdtString, "", nullptr}, ValueCase{KDT::kdtString, "4,5 x", nullptr}));

// The first Accept is refused because the name is blank. After b is typed, Accept adds b with an
// empty value. Escape on Delete closes with mrCancel and leaves the model as it was.
TEST_F(FormTest, EscapeCancels) {
  Bind({{u"a", u"1"}});
  Open(kSActionAdd, 1, [&](TfmKeyValueDataEntry& F) {
    F.GetAcceptButton()->click();
    TypeInto(F.GetKeyControl(), "b");
    F.GetAcceptButton()->click();
  });
  EXPECT_EQ(ModelText(), u"a=1,b=");
  Open(kSActionDelete, 1, [&](TfmKeyValueDataEntry& F) {
    QTest::keyClick(&F, Qt::Key_Escape);
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(F.result(), TfmKeyValueDataEntry::mrCancel);
  });
  EXPECT_EQ(ModelText(), u"a=1,b=");
}

// The one form serves every action: a showing that focused Cancel (Delete), cancelled as it
// opened, leaves no default behind, and Return in the next showing's field accepts what was typed.
TEST_F(FormTest, ReturnAcceptsAfterAShowingThatFocusedCancel) {
  // The Delete showing puts focus on Cancel and is cancelled. The Change showing must still get
  // focus in its value field. The 5 lands after the 2, because the caret starts at the end, and
  // Return accepts b=25.
  Bind({{u"a", u"1"}, {u"b", u"2"}});
  Open(kSActionDelete, 1, [&](TfmKeyValueDataEntry& F) { F.GetCancelButton()->click(); });
  Open(kSActionChange, 2, [&](TfmKeyValueDataEntry& F) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&F));
    ASSERT_EQ(QApplication::focusWidget(), F.GetValueControl());
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(F.isVisible());
  });
  EXPECT_EQ(ModelText(), u"a=1,b=25");
}

}  // namespace
}  // namespace vrd
