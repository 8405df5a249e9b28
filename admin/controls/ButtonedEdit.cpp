/*
 * A frameless one-line edit with side buttons that can show a hint in its own colour in place of a
 * value. SetTextIsSpecialHint switches to the hint colour. While the hint shows, keyPressEvent
 * records the first printable key, and Change, run on every textChanged, swaps the hint for that
 * key, restores the normal colour and reports to FOnChange. Numbers-only mode drops printable keys
 * other than digits and '.'. With auto-select off, entering from the keyboard leaves the caret at
 * the end with nothing selected.
 */
#include "veredav/admin/controls/ButtonedEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "veredav/admin/controls/ScreenMetrics.h"

namespace vrd {

namespace {
// Keys that type a character; the rest (Backspace, Return, Delete, shortcuts) edit or command.
bool IsPrintable(char16_t AKey) { return AKey > 31 && AKey != 127; }
}  // namespace

TOVButtonedEdit::TOVButtonedEdit(QWidget* AOwner) : QLineEdit(AOwner), TOVTextControlStyle(this) {
  setFrame(false);
  CreateStyle(true);
  // The hint colour starts equal to the normal colour, so a hint looks like a value until a colour
  // is set.
  FNormalFontColor = GetFontColor();
  FSpecialHintColor = FNormalFontColor;
  FFirstKeyCharOnEnter = 0;
  connect(this, &QLineEdit::textChanged, this, &TOVButtonedEdit::Change);
}

TOVButtonedEdit::~TOVButtonedEdit() { FreeSideButtons(); }

TColor TOVButtonedEdit::GetFontColor() const { return FromQColor(palette().color(QPalette::Text)); }

void TOVButtonedEdit::SetFontColor(TColor AColor) {
  QPalette colours = palette();
  colours.setColor(QPalette::Text, ToQColor(AColor, colours));
  setPalette(colours);
}

void TOVButtonedEdit::SetNormalFontColor(TColor AColor) {
  // Returns early when nothing would change: the colour is the same and either a hint is showing
  // (the palette is not in use) or the palette already shows it.
  if (AColor == FNormalFontColor && (FTextIsSpecialHint || AColor == GetFontColor())) return;
  FNormalFontColor = AColor;
  if (!FTextIsSpecialHint) SetFontColor(AColor);
}

void TOVButtonedEdit::SetSpecialHintColor(TColor AColor) {
  if (FSpecialHintColor == AColor) return;
  FSpecialHintColor = AColor;
  if (FTextIsSpecialHint) SetFontColor(AColor);
}

void TOVButtonedEdit::SetTextIsSpecialHint(bool AValue) {
  if (FTextIsSpecialHint == AValue) return;
  FTextIsSpecialHint = AValue;
  if (AValue) SetFontColor(FSpecialHintColor);
}

void TOVButtonedEdit::Change() {
  // Example: the hint shows and the user types 'a'. Change replaces the text with "a" and puts the
  // caret after it. Without a recorded key, such as Backspace, the edit is emptied.
  if (FTextIsSpecialHint) {
    FTextIsSpecialHint = false;
    {
      // The typed key replaces the hint; the change is reported once, below.
      const QSignalBlocker blocker(this);
      if (FFirstKeyCharOnEnter != 0) {
        setText(QString(QChar(FFirstKeyCharOnEnter)));
        setCursorPosition(1);
      } else {
        clear();
      }
    }
    SetFontColor(FNormalFontColor);
  }
  if (FOnChange) FOnChange(this);
}

void TOVButtonedEdit::changeEvent(QEvent* AEvent) {
  QLineEdit::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) FontChanged();
}

void TOVButtonedEdit::focusInEvent(QFocusEvent* AEvent) {
  // Cleared on each entry, so a key recorded earlier never replaces a later hint.
  FFirstKeyCharOnEnter = 0;
  QLineEdit::focusInEvent(AEvent);
  const Qt::FocusReason reason = AEvent->reason();
  // Only keyboard entries are affected; a mouse click places the caret as a line edit normally
  // does.
  if (!FAutoSelect &&
      (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)) {
    deselect();
    end(false);
  }
}

void TOVButtonedEdit::keyPressEvent(QKeyEvent* AEvent) {
  const QString typed = AEvent->text();
  // With Control held a key is a command (select all, paste ...), whatever text it carries.
  const bool command = (AEvent->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  // Keys such as the arrows carry no text and pass straight through.
  if (!typed.isEmpty() && !command) {
    const char16_t key = typed.at(0).unicode();
    // Example: with numbers only, 'a' and '-' are swallowed, while '7', '.' and Backspace (code 8,
    // not printable) pass.
    if (FNumbersOnly && IsPrintable(key) && key != u'.' && (key < u'0' || key > u'9')) {
      AEvent->accept();
      return;
    }
    if (FTextIsSpecialHint && IsPrintable(key)) FFirstKeyCharOnEnter = key;
  }
  QLineEdit::keyPressEvent(AEvent);
}

int32_t TOVButtonedEdit::HeightRule() const { return FontHeightOf(font()) + 10; }

void TOVButtonedEdit::ApplyTextMargins(int32_t ALeft, int32_t ARight) { setTextMargins(ALeft, 0, ARight, 0); }

// A line edit keeps two pixels on either side of its text, and the caret's pixel after it.
int32_t TOVButtonedEdit::InnerTextRoom() const { return 2 + 2 + 1; }

}  // namespace vrd
