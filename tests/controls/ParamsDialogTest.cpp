/*
 * Tests TfmParams::GetParams. It builds one dialog row per "name=value" line, taking the field
 * width in characters from the line's object, and it shows an optional hints panel that opens and
 * closes. TDialogRunner queues AInspect on a zero-delay timer, so AInspect runs while GetParams
 * shows the dialog and can drive it; the runner then rejects the dialog if it is still open. Rows
 * are found by control tag, which is the line's index, and labels by their caption. The tests
 * check the layout at 96 and 144 pixels per inch, the select and read-only value forms, what OK or
 * a cancel writes back, and how the hint follows focus.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {
namespace {

struct TLine {
  const char16_t* Text;
  int Width;
};

// The object stored with each line is the field's width in characters.
TStringList ListOf(std::initializer_list<TLine> ALines) {
  TStringList list;
  for (const TLine& line : ALines) list.AddObject(line.Text, line.Width);
  return list;
}

TStringList HintsOf(std::initializer_list<const char16_t*> AHints) {
  TStringList list;
  for (const char16_t* hint : AHints) list.Add(hint);
  return list;
}

std::vector<std::string> LinesOf(const TStringList& AList) {
  std::vector<std::string> lines;
  for (int i = 0; i < AList.GetCount(); ++i) lines.push_back(Utf16ToUtf8(AList.GetStrings(i)));
  return lines;
}

QColor Background(const QWidget* AControl) { return AControl->palette().color(AControl->backgroundRole()); }

// Background of the focused row.
const QColor kFocusedRow(0xFF, 0xFF, 0xB9);

// Runs GetParams on a dialog; AInspect works with it while it shows, and whatever it leaves
// open is cancelled afterwards.
class TDialogRunner {
 public:
  explicit TDialogRunner(TfmParams& ADialog) : FDialog(ADialog) {}

  // The timer's callback runs before GetParams returns, so it can write the local `inspected` by
  // reference. If `inspected` is still false afterwards, the dialog closed without AInspect ever
  // running.
  int32_t Run(TStringList& AList, const TStringList* AHints, const std::function<void()>& AInspect,
              const String& ATitle = u"Add Key") {
    bool inspected = false;
    QTimer::singleShot(0, &FDialog, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&FDialog));
      AInspect();
      inspected = true;
      // Closes a dialog that AInspect left open, so that GetParams returns.
      if (FDialog.isVisible()) FDialog.reject();
    });
    const int32_t result = FDialog.GetParams(u"Add", ATitle, AList, AHints);
    EXPECT_TRUE(inspected);
    return result;
  }

  template <class TControl>
  TControl* Row(intptr_t ATag) const {
    // Looks at direct children only, so controls inside the hints panel or the button bar never
    // match.
    for (TControl* control : FDialog.findChildren<TControl*>(Qt::FindDirectChildrenOnly))
      if (GetControlTag(control) == ATag) return control;
    return nullptr;
  }

  // A plain label of the dialog with the caption, or null.
  QLabel* Label(const QString& ACaption) const {
    for (QLabel* label : FDialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (!qobject_cast<TOVStaticText*>(label) && label->text() == ACaption) return label;
    return nullptr;
  }

  // The title label carries tag 99999.
  QLabel* TitleLabel() const { return Row<QLabel>(99999); }

  QPushButton* Button(const QString& ACaption) const {
    // Searches all descendants, because the buttons sit in a child bar (see OK's parent widget
    // below).
    for (QPushButton* button : FDialog.findChildren<QPushButton*>())
      if (button->text() == ACaption) return button;
    return nullptr;
  }

  // The first detail panel is the hints panel.
  const THintsPanel& Hints() const { return FDialog.GetDetailPanels().at(0); }
  QPlainTextEdit* HintMemo() const { return Hints().Content->findChild<QPlainTextEdit*>(); }

 private:
  TfmParams& FDialog;
};

class ParamsDialogTest : public ::testing::Test {
 protected:
  // Declared before FDialog, so the dialog is built while the 96 pixels-per-inch override is in
  // force.
  TPixelsPerInchOverride FDpi{96};
  TfmParams FDialog;
  // Comes after FDialog because it keeps a reference to it.
  TDialogRunner FRunner{FDialog};
};

// A field narrower in characters than what it holds is widened to show it whole: a
// two-character delimiter in a field of 4, a long fixed text. Wider fields keep their width.
TEST_F(ParamsDialogTest, EveryFieldShowsWhatItHoldsWhole) {
  TStringList list = ListOf({{u"begin=$(", 4},
                             {u"end=)", 4},
                             {u"Name=abc", 40},
                             {u"Info=<readonly>a fixed text of some length</readonly>", 4}});
  FRunner.Run(list, nullptr, [&] {
    // Home then End moves the caret across exactly the text's width and leaves it inside the
    // field, so no part of the text is scrolled out.
    for (intptr_t row : {0, 1, 2}) {
      auto* edit = FRunner.Row<TOVButtonedEdit>(row);
      ASSERT_NE(edit, nullptr) << row;
      edit->setFocus();
      // Home and End: the caret moves across the whole text, none of it scrolled out of view.
      const auto caret = [edit] { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
      QTest::keyClick(edit, Qt::Key_Home);
      const int home = caret().center().x();
      QTest::keyClick(edit, Qt::Key_End);
      const int end = caret().center().x();
      EXPECT_EQ(end - home, edit->fontMetrics().horizontalAdvance(edit->text())) << edit->text().toStdString();
      EXPECT_LE(caret().right(), edit->width()) << edit->text().toStdString();
    }
    // At 96 pixels per inch a character is 6 pixels, so a width of 40 gives 240.
    EXPECT_EQ(FRunner.Row<TOVButtonedEdit>(2)->width(), 240);
    auto* text = FRunner.Row<TOVStaticText>(3);
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->width(), text->WidthForText(text->GetSpecialCaption()));
  });
}

// The title is bold at (16, 20), and rows begin 15 pixels below it. Controls start at x 144 with
// rows 32 apart, and labels sit at x 26. A select is as wide as its widest item plus a space, plus
// 30. A read-only row of width 10 is 60 pixels wide and cannot take focus. OK sets each editable
// row from its control.
TEST_F(ParamsDialogTest, OneRowPerLineWithItsControlAndTheLayout) {
  TStringList list = ListOf({{u"Name=abc", 40},
                             {u"Use=<select>None|Optional|Required</select>", 20},
                             {u"Info=<readonly>fixed</readonly>", 10}});
  const int32_t result = FRunner.Run(list, nullptr, [&] {
    EXPECT_EQ(FDialog.windowTitle(), QStringLiteral("Add"));
    QLabel* title = FRunner.TitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Add Key"));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->pos(), QPoint(16, 20));
    const int firstTop = 20 + title->height() + 15;

    auto* edit = FRunner.Row<TOVButtonedEdit>(0);
    auto* combo = FRunner.Row<TOVButtonedComboBox>(1);
    auto* text = FRunner.Row<TOVStaticText>(2);
    ASSERT_TRUE(edit && combo && text);
    EXPECT_EQ(FDialog.findChildren<TOVButtonedEdit*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(FDialog.findChildren<TOVButtonedComboBox*>(Qt::FindDirectChildrenOnly).size(), 1);

    EXPECT_EQ(edit->geometry().topLeft(), QPoint(144, firstTop));
    EXPECT_EQ(edit->width(), 240);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(edit->hasFocus());

    EXPECT_EQ(combo->pos(), QPoint(144, firstTop + 32));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->GetItemsType(), TOVComboBoxItemsType::cbitString);
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (const char* item : {"None ", "Optional ", "Required "})
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(item)));
    EXPECT_EQ(combo->width(), widest + 30);
    EXPECT_EQ(combo->GetBorderColor(), 0xFF0000u);

    EXPECT_EQ(text->pos(), QPoint(144, firstTop + 64));
    EXPECT_EQ(text->width(), 60);
    EXPECT_EQ(text->GetSpecialCaption(), QStringLiteral("fixed"));
    EXPECT_EQ(text->text(), QString());
    EXPECT_EQ(text->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Background(text), QColor(Qt::white));

    for (const char* name : {"Name", "Use", "Info"}) {
      QLabel* label = FRunner.Label(QString::fromLatin1(name));
      ASSERT_NE(label, nullptr) << name;
      EXPECT_EQ(label->x(), 26) << name;
    }
    EXPECT_EQ(FRunner.Label(QStringLiteral("Use"))->y(), firstTop + 32);

    // The width is the control column plus the widest field plus 50. The height is 152 for the
    // first row plus 32 for each further row plus the title: 152 + 64 + title for three rows.
    EXPECT_EQ(FDialog.size(), QSize(144 + 240 + 50, 152 + 2 * 32 + title->height()));
    EXPECT_TRUE(FRunner.Hints().Main->isHidden());
    EXPECT_TRUE(FRunner.Hints().Main->isHidden());
    QPushButton* ok = FRunner.Button(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->size(), QSize(85, 28));
    // The 47-pixel button bar spans the bottom of the dialog, and OK sits in its right half.
    EXPECT_EQ(ok->parentWidget()->geometry(), QRect(0, FDialog.height() - 47, FDialog.width(), 47));
    EXPECT_GT(ok->x(), FDialog.width() / 2);

    edit->setText(QStringLiteral("typed"));
    combo->setCurrentIndex(2);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(result, TfmParams::mrOk);
  // Only the editable rows come back, each with the object 0. The select returns its chosen text,
  // and the read-only Info line is dropped.
  EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"Name=typed", "Use=Required"}));
  EXPECT_EQ(list.GetObjects(0).AsInt(), 0);
  // Once GetParams returns, the row controls and the title are gone, so the next call builds them
  // again.
  EXPECT_TRUE(FDialog.findChildren<TOVButtonedEdit*>().isEmpty());
  EXPECT_EQ(FRunner.TitleLabel(), nullptr);
}

// A select whose items hold "=" shows the part after "=" and returns the part before it. Left,
// with the placeholder chosen, returns empty. "a||b" gives one item and returns a. An unclosed
// select gives an empty list and returns empty. Tags in upper case and a value that starts with a
// space stay plain edit text. A name met twice returns the first value for both lines. A line with
// no "=" gets a label with an empty caption and comes back as "=".
TEST_F(ParamsDialogTest, ValueFormsAndWhatTheyReturn) {
  TStringList list = ListOf({{u"Pick=<select>=Please Select|a=Alpha|b=Beta</select>", 20},
                             {u"Left=<select>=Please Select|a=Alpha</select>", 20},
                             {u"Gap=<select>a||b</select>", 20},
                             {u"Open=<select>x|y", 20},
                             {u"Upper=<SELECT>a</SELECT>", 20},
                             {u"Blank= <readonly>r</readonly>", 20},
                             {u"Dup=first", 10},
                             {u"Dup=second", 10},
                             {u"NoEquals", 10}});
  const int32_t result = FRunner.Run(list, nullptr, [&] {
    auto* pick = FRunner.Row<TOVButtonedComboBox>(0);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetItemsType(), TOVComboBoxItemsType::cbitNameEqualsValue);
    std::vector<std::string> shown;
    for (int i = 0; i < pick->count(); ++i) shown.push_back(pick->GetDisplayValueFromIndex(i).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"Please Select", "Alpha", "Beta"}));
    pick->setCurrentIndex(2);

    ASSERT_NE(FRunner.Row<TOVButtonedComboBox>(2), nullptr);
    EXPECT_EQ(FRunner.Row<TOVButtonedComboBox>(2)->count(), 1);
    ASSERT_NE(FRunner.Row<TOVButtonedComboBox>(3), nullptr);
    EXPECT_EQ(FRunner.Row<TOVButtonedComboBox>(3)->count(), 0);
    // An empty list is the minimum width plus the margin.
    EXPECT_EQ(FRunner.Row<TOVButtonedComboBox>(3)->width(), 60);
    ASSERT_NE(FRunner.Row<TOVButtonedEdit>(4), nullptr);
    EXPECT_EQ(FRunner.Row<TOVButtonedEdit>(4)->text(), QStringLiteral("<SELECT>a</SELECT>"));
    ASSERT_NE(FRunner.Row<TOVButtonedEdit>(5), nullptr);
    // A name met twice: both rows show the value of the first line.
    EXPECT_EQ(FRunner.Row<TOVButtonedEdit>(7)->text(), QStringLiteral("first"));
    EXPECT_NE(FRunner.Label(QString()), nullptr);
    // Accepts directly instead of clicking OK; the result is still mrOk.
    FDialog.accept();
  });
  EXPECT_EQ(result, TfmParams::mrOk);
  EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"Pick=b", "Left=", "Gap=a", "Open=", "Upper=<SELECT>a</SELECT>",
                                                     "Blank= <readonly>r</readonly>", "Dup=first", "Dup=first", "="}));
}

// OK and Return return mrOk and replace the list with the editable row alone. Cancel and Escape
// return mrCancel and leave the list untouched, width object 20 included.
TEST_F(ParamsDialogTest, OnlyOkHandsTheValuesBack) {
  struct Case {
    const char* Name;
    std::function<void(TDialogRunner&)> Close;
    int32_t Result;
  };
  const Case cases[] = {
      {"OK button", [](TDialogRunner& R) { QTest::mouseClick(R.Button(QStringLiteral("OK")), Qt::LeftButton); },
       TfmParams::mrOk},
      {"Return", [](TDialogRunner& R) { QTest::keyClick(R.Row<TOVButtonedEdit>(0), Qt::Key_Return); }, TfmParams::mrOk},
      {"Cancel button", [](TDialogRunner& R) { QTest::mouseClick(R.Button(QStringLiteral("Cancel")), Qt::LeftButton); },
       TfmParams::mrCancel},
      {"Escape", [](TDialogRunner& R) { QTest::keyClick(R.Row<TOVButtonedEdit>(0), Qt::Key_Escape); },
       TfmParams::mrCancel},
  };
  // The same fixture dialog serves every case, one GetParams call per case.
  for (const Case& c : cases) {
    TStringList list = ListOf({{u"Name=old", 20}, {u"Info=<readonly>x</readonly>", 20}});
    const int32_t result = FRunner.Run(list, nullptr, [&] {
      FRunner.Row<TOVButtonedEdit>(0)->setText(QStringLiteral("new"));
      c.Close(FRunner);
      EXPECT_FALSE(FDialog.isVisible()) << c.Name;
    });
    EXPECT_EQ(result, c.Result) << c.Name;
    if (c.Result == TfmParams::mrOk) {
      EXPECT_EQ(LinesOf(list), std::vector<std::string>{"Name=new"}) << c.Name;
    } else {
      EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"Name=old", "Info=<readonly>x</readonly>"})) << c.Name;
      EXPECT_EQ(list.GetObjects(0).AsInt(), 20) << c.Name;
    }
  }
}

TEST_F(ParamsDialogTest, HintOfTheFocusedRowAndTheHintsPanel) {
  // There are only two hints, so the third row, the select, shows an empty hint.
  TStringList list = ListOf({{u"A=1", 10}, {u"B=2", 10}, {u"C=<select>x|y</select>", 10}});
  const TStringList hints = HintsOf({u"hint of A", u"hint of B"});
  FRunner.Run(list, &hints, [&] {
    const THintsPanel& panel = FRunner.Hints();
    QPlainTextEdit* memo = FRunner.HintMemo();
    auto* a = FRunner.Row<TOVButtonedEdit>(0);
    auto* b = FRunner.Row<TOVButtonedEdit>(1);
    auto* c = FRunner.Row<TOVButtonedComboBox>(2);
    ASSERT_TRUE(memo && a && b && c);
    // The height of three rows without the hints panel.
    const int withoutHint = 152 + 2 * 32 + FRunner.TitleLabel()->height();

    // Each call starts with the panel closed: its title bar only.
    EXPECT_FALSE(panel.Main->isHidden());
    EXPECT_FALSE(panel.Open);
    // The closed panel is a 24-pixel title bar under the button bar, so the dialog grows by 24 and
    // the button bar ends just above the panel.
    EXPECT_EQ(FDialog.height(), withoutHint + 24);
    EXPECT_EQ(panel.Main->geometry(), QRect(0, withoutHint, FDialog.width(), 24));
    EXPECT_EQ(FRunner.Button(QStringLiteral("OK"))->parentWidget()->geometry().bottom(), withoutHint - 1);
    EXPECT_FALSE(panel.ArrowRight->isHidden());
    EXPECT_TRUE(panel.ArrowDown->isHidden());

    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("hint of A"));
    EXPECT_EQ(Background(a), kFocusedRow);
    QTest::keyClick(a, Qt::Key_Tab);
    ASSERT_TRUE(b->hasFocus());
    EXPECT_FALSE(b->hasSelectedText());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("hint of B"));
    EXPECT_EQ(Background(a), QColor(Qt::white));
    EXPECT_EQ(Background(b), kFocusedRow);
    QTest::keyClick(b, Qt::Key_Tab);
    ASSERT_TRUE(c->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QString());
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_TRUE(FRunner.Button(QStringLiteral("OK"))->hasFocus());
    // A drop-down list keeps its highlight once left.
    EXPECT_EQ(Background(c), kFocusedRow);

    // Clicking the title opens the panel to 130 pixels with a bold title and the down arrow.
    // Inside the panel the memo keeps margins of 27 on the left, 33 on the right and 6 below.
    QTest::mouseClick(panel.Title, Qt::LeftButton);
    EXPECT_TRUE(panel.Open);
    EXPECT_EQ(FDialog.height(), withoutHint + 130);
    EXPECT_EQ(panel.Main->geometry(), QRect(0, withoutHint, FDialog.width(), 130));
    EXPECT_TRUE(panel.Title->font().bold());
    EXPECT_TRUE(panel.ArrowRight->isHidden());
    EXPECT_FALSE(panel.ArrowDown->isHidden());
    const QRect memoArea = memo->geometry();
    EXPECT_EQ(memoArea.left(), 27);
    EXPECT_EQ(panel.Content->width() - memoArea.right() - 1, 33);
    EXPECT_EQ(panel.Content->height() - memoArea.bottom() - 1, 6);

    QTest::mouseClick(panel.ArrowDown, Qt::LeftButton);
    EXPECT_FALSE(panel.Open);
    EXPECT_EQ(FDialog.height(), withoutHint + 24);
    EXPECT_FALSE(panel.Title->font().bold());
    // The right arrow opens the panel again at the height it last had open, 130.
    QTest::mouseClick(panel.ArrowRight, Qt::LeftButton);
    EXPECT_TRUE(panel.Open);
    EXPECT_EQ(panel.LastOpenHeight, 130);

    // Sends enter and leave events directly to mimic hovering. The title is underlined only while
    // the pointer is over it and stays bold because the panel is open.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(panel.Title, &enter);
    EXPECT_TRUE(panel.Title->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel.Title, &leave);
    EXPECT_FALSE(panel.Title->font().underline());
    EXPECT_TRUE(panel.Title->font().bold());
  });
}

// A panel opened in one call starts closed in the next, and the rows of the earlier call are gone.
// One row with hints is 152 + title + 24 high. An empty hints list hides the panel, and the button
// bar then reaches the dialog's bottom.
TEST_F(ParamsDialogTest, EachCallStartsAfresh) {
  const TStringList hints = HintsOf({u"h"});
  TStringList first = ListOf({{u"A=1", 10}, {u"B=2", 10}});
  FRunner.Run(first, &hints, [&] { QTest::mouseClick(FRunner.Hints().Title, Qt::LeftButton); });
  ASSERT_TRUE(FRunner.Hints().Open);

  TStringList second = ListOf({{u"C=<select>x</select>", 10}});
  FRunner.Run(second, &hints, [&] {
    EXPECT_FALSE(FRunner.Hints().Open);
    EXPECT_EQ(FDialog.findChildren<TOVButtonedEdit*>().size(), 0);
    EXPECT_EQ(FRunner.Label(QStringLiteral("A")), nullptr);
    EXPECT_EQ(FDialog.findChildren<TOVButtonedComboBox*>().size(), 1);
    EXPECT_EQ(FDialog.height(), 152 + FRunner.TitleLabel()->height() + 24);
  });

  TStringList third = ListOf({{u"D=4", 10}});
  const TStringList none;
  FRunner.Run(third, &none, [&] {
    EXPECT_TRUE(FRunner.Hints().Main->isHidden());
    EXPECT_EQ(FDialog.height(), 152 + FRunner.TitleLabel()->height());
    EXPECT_EQ(FRunner.Button(QStringLiteral("OK"))->parentWidget()->geometry().bottom(), FDialog.height() - 1);
    // No hints in this call: the focused row's hint is empty.
    EXPECT_EQ(FRunner.HintMemo()->toPlainText(), QString());
  });
}

// Controls stay at x 144 = 10 + 108 + 26 while labels are at most 108 wide. A wider label moves
// every kind of control to 10 + its width + 26, and the dialog width follows as left + 200 + 50.
TEST_F(ParamsDialogTest, AWideLabelMovesTheControls) {
  TStringList list = ListOf(
      {{u"A rather long name of a parameter=1", 10}, {u"B=<select>x</select>", 10}, {u"C=<readonly>r</readonly>", 10}});
  FRunner.Run(list, nullptr, [&] {
    QLabel* wide = FRunner.Label(QStringLiteral("A rather long name of a parameter"));
    ASSERT_NE(wide, nullptr);
    ASSERT_GT(wide->width(), 108);
    const int left = 10 + wide->width() + 26;
    EXPECT_EQ(FRunner.Row<TOVButtonedEdit>(0)->x(), left);
    EXPECT_EQ(FRunner.Row<TOVButtonedComboBox>(1)->x(), left);
    EXPECT_EQ(FRunner.Row<TOVStaticText>(2)->x(), left);
    EXPECT_EQ(FDialog.width(), left + 200 + 50);
  });
}

// At 144 pixels per inch the layout numbers scale by 1.5. Title (16, 20) becomes (24, 30), a row
// gap of 15 becomes 22, and controls move from 144 to 216. A 10-character field is 90 pixels,
// labels sit at 39, and the height base 152 becomes 228. The closed panel is 36 and the open one
// 195. The button bar is 70 high, and OK stays 85 by 28 while Cancel becomes 128 by 42.
TEST(ParamsDialogScaling, LayoutConstantsFollowTheScreen) {
  TPixelsPerInchOverride dpi(144);
  TfmParams dialog;
  TDialogRunner runner(dialog);
  TStringList list = ListOf({{u"A=1", 10}});
  const TStringList hints = HintsOf({u"h"});
  runner.Run(list, &hints, [&] {
    const THintsPanel& panel = runner.Hints();
    QLabel* title = runner.TitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->pos(), QPoint(39 - 15, 30));
    auto* edit = runner.Row<TOVButtonedEdit>(0);
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(216, 30 + title->height() + 22));
    EXPECT_EQ(edit->width(), 10 * 9);
    EXPECT_EQ(runner.Label(QStringLiteral("A"))->x(), 39);

    const int withoutHint = 228 + title->height();
    EXPECT_EQ(dialog.size(), QSize(216 + 300 + 75, withoutHint + 36));
    EXPECT_EQ(runner.Button(QStringLiteral("OK"))->size(), QSize(85, 28));
    EXPECT_EQ(runner.Button(QStringLiteral("Cancel"))->size(), QSize(128, 42));
    EXPECT_EQ(runner.Button(QStringLiteral("OK"))->parentWidget()->height(), 70);
    EXPECT_EQ(panel.ArrowRight->geometry().topLeft().x(), 20);
    EXPECT_EQ(panel.ArrowRight->size(), QSize(10, 15));
    EXPECT_EQ(panel.ArrowDown->x(), 15);
    EXPECT_EQ(panel.ArrowDown->size(), QSize(15, 10));

    QTest::mouseClick(panel.Title, Qt::LeftButton);
    EXPECT_EQ(dialog.height(), withoutHint + 195);
    EXPECT_EQ(panel.MinHeight, 195);
  });
}

}  // namespace
}  // namespace vrd
