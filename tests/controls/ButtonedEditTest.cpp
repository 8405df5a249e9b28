/*
 * Tests TOVButtonedEdit's key filter and its hint mode by sending key and focus events straight to
 * the widget. With NumbersOnly on, only digits, the point, editing keys and Control commands
 * change the text. In hint mode the text is shown in the hint colour, and the first key typed or
 * an editing key replaces it whole. The hint fixture records each change through OnChange and
 * clears what setup caused, so a test sees only its own changes.
 */
#include "veredav/admin/controls/ButtonedEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrd {
namespace {

// The text colour as the palette holds it, converted to TColor so it compares with the values the
// tests set.
TColor FontColorOf(const QLineEdit& AEdit) { return FromQColor(AEdit.palette().color(QPalette::Text)); }

// Only a press is sent, with no release, and it carries AText as the event's text.
void Press(QWidget& AWidget, Qt::Key AKey, const QString& AText) {
  QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
  QApplication::sendEvent(&AWidget, &press);
}

TEST(ButtonedEdit, NumbersOnlyLetsDigitsThePointAndEditingKeysThrough) {
  struct Case {
    Qt::Key Key;
    QString Text;
    bool NumbersOnly;
    const char* Expected;
  };
  // Each case starts from a new edit holding "12" with the cursor at its end. A digit appends
  // ("121") and Backspace removes the 2 ("1"). Comma, space, minus and letters leave "12" unless
  // NumbersOnly is off.
  const Case cases[] = {
      {Qt::Key_A, "a", true, "12"},           {Qt::Key_Minus, "-", true, "12"},
      {Qt::Key_1, "1", true, "121"},          {Qt::Key_Period, ".", true, "12."},
      {Qt::Key_Comma, ",", true, "12"},       {Qt::Key_Space, " ", true, "12"},
      {Qt::Key_Backspace, "\b", true, "1"},   {Qt::Key_Delete, QString(QChar(0x7F)), true, "2"},
      {Qt::Key_A, "a", false, "12a"},         {Qt::Key_Minus, "-", false, "12-"},
  };
  for (const Case& c : cases) {
    TOVButtonedEdit edit;
    edit.SetNumbersOnly(c.NumbersOnly);
    edit.setText(QStringLiteral("12"));
    // Delete removes the character after the cursor, so the cursor goes to the start to remove the
    // 1.
    if (c.Key == Qt::Key_Delete) edit.setCursorPosition(0);
    Press(edit, c.Key, c.Text);
    EXPECT_EQ(edit.text().toStdString(), c.Expected) << c.Text.toStdString() << " " << c.NumbersOnly;
  }
}

// A key with Control held is a command even where its event carries the letter as text.
TEST(ButtonedEdit, NumbersOnlyLetsCommandKeysThrough) {
  TOVButtonedEdit edit;
  edit.SetNumbersOnly(true);
  edit.setText(QStringLiteral("12"));
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
  QApplication::sendEvent(&edit, &selectAll);
  EXPECT_EQ(edit.selectedText().toStdString(), "12");
  // The typed digit replaces the selection Control+A made, so the text becomes "7".
  Press(edit, Qt::Key_7, QStringLiteral("7"));
  EXPECT_EQ(edit.text().toStdString(), "7");
}

class ButtonedEditHintTest : public ::testing::Test {
 protected:
  ButtonedEditHintTest() {
    FEdit.SetSpecialHintColor(FHintColor);
    FEdit.SetOnChange([this](TOVButtonedEdit* Sender) {
      EXPECT_EQ(Sender, &FEdit);
      FChanges.push_back(FEdit.text().toStdString());
    });
    // The text is set before hint mode is turned on, and the changes recorded so far are then
    // cleared.
    FEdit.setText(QStringLiteral("Type a number"));
    FEdit.SetTextIsSpecialHint(true);
    FChanges.clear();
  }

  TOVButtonedEdit FEdit;
  // Member initialisers run before the constructor's body, so this is the font colour from before
  // hint mode was turned on.
  const TColor FNormalColor = FontColorOf(FEdit);
  const TColor FHintColor = 0x808080;
  std::vector<std::string> FChanges;
};

TEST_F(ButtonedEditHintTest, TheFirstKeyTypedReplacesTheHint) {
  EXPECT_EQ(FontColorOf(FEdit), FHintColor);
  QTest::keyClick(&FEdit, '7');
  EXPECT_EQ(FEdit.text(), QStringLiteral("7"));
  EXPECT_EQ(FEdit.cursorPosition(), 1);
  EXPECT_FALSE(FEdit.GetTextIsSpecialHint());
  EXPECT_EQ(FontColorOf(FEdit), FNormalColor);
  EXPECT_EQ(FChanges, std::vector<std::string>{"7"});
  QTest::keyClick(&FEdit, '8');
  EXPECT_EQ(FEdit.text(), QStringLiteral("78"));
}

TEST_F(ButtonedEditHintTest, AnEditingKeyClearsTheHint) {
  // The cursor is inside the hint, yet Backspace removes all of it, and exactly one change is
  // reported.
  FEdit.setCursorPosition(4);
  QTest::keyClick(&FEdit, Qt::Key_Backspace);
  EXPECT_EQ(FEdit.text(), QString());
  EXPECT_EQ(FChanges, std::vector<std::string>{""});
}

TEST_F(ButtonedEditHintTest, EnteringForgetsTheKeyTypedBefore) {
  // A read-only edit takes no key, so the hint stays.
  FEdit.setReadOnly(true);
  QTest::keyClick(&FEdit, '5');
  EXPECT_TRUE(FEdit.GetTextIsSpecialHint());
  FEdit.setReadOnly(false);
  // After a focus-in, the test expects a new text set while the hint is on to leave the edit
  // empty.
  QFocusEvent enter(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(&FEdit, &enter);
  FEdit.setText(QStringLiteral("Type a number!"));
  EXPECT_EQ(FEdit.text(), QString());
}

TEST_F(ButtonedEditHintTest, FontColourFollowsTheHintState) {
  // A normal colour set during hint mode is not shown, but a new hint colour is shown at once.
  FEdit.SetNormalFontColor(0x0000FF);
  EXPECT_EQ(FontColorOf(FEdit), FHintColor);
  FEdit.SetSpecialHintColor(0x00FF00);
  EXPECT_EQ(FontColorOf(FEdit), 0x00FF00u);

  FEdit.SetTextIsSpecialHint(false);
  EXPECT_EQ(FontColorOf(FEdit), 0x00FF00u);  // switching off changes no colour
  FEdit.SetNormalFontColor(0x0000FF);       // the same value, but not the font's colour
  EXPECT_EQ(FontColorOf(FEdit), 0x0000FFu);
  // A hint colour changed while hint mode is off is not shown until the mode is turned on again.
  FEdit.SetSpecialHintColor(0x000080);
  EXPECT_EQ(FontColorOf(FEdit), 0x0000FFu);
  FEdit.SetTextIsSpecialHint(true);
  EXPECT_EQ(FontColorOf(FEdit), 0x000080u);
}

}  // namespace
}  // namespace vrd
