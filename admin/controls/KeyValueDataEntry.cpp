/*
 * Provides the shared key/value entry dialog of the value-list editor. The constructor builds the
 * fixed parts. Each showing runs FormActivate, which deletes the previous key and value fields and
 * builds new ones from the editor's action, selected row and settings, then sizes the window to
 * fit. The editor and the action must be set before the dialog is shown. Accept checks the key
 * name for add, insert and rename, and checks typed values against their data type. Errors appear
 * in a memo that grows and shrinks the window through FitToContents.
 */
#include "veredav/admin/controls/KeyValueDataEntry.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <cstdlib>
#include <memory>

#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListEditorMessages.h"
#include "veredav/admin/controls/ValueListSupport.h"
#include "veredav/admin/model/ValueRules.h"
#include "veredav/platform/Format.h"

using namespace vrd::controls_texts;

namespace vrd {

namespace {

constexpr TColor kMainColor = 16768985;
constexpr TColor kErrorColor = 0x0000C0;  // dark red
// This is the bottom strip that holds the buttons and the right-hand part of that strip that
// contains them. The buttons at x 54..129 and 138..213 fit inside the 223 pixels.
constexpr int32_t kButtonsPanelHeight = 41;
constexpr int32_t kButtonsWidth = 223;
// The context indicator's size at the style font.
constexpr int32_t kIndicatorStyleSize = 12;

void SetWidgetColor(QWidget* AWidget, QPalette::ColorRole ARole, TColor AColor) {
  QPalette colours = AWidget->palette();
  colours.setColor(ARole, ToQColor(AColor, colours));
  AWidget->setPalette(colours);
}

// The background of a field or a panel, with its text in a colour that reads on it.
void SetBackground(QWidget* AWidget, TColor AColor) {
  // Without autoFillBackground the palette colour is never painted. BackgroundOf also treats such
  // a widget as the owner of the background under a focus frame. Window and Base are both set
  // because panels paint Window and text fields paint Base.
  AWidget->setAutoFillBackground(true);
  const QColor colour = ToQColor(AColor, AWidget->palette());
  SetFixedBackground(AWidget, QPalette::Window, colour);
  SetFixedBackground(AWidget, QPalette::Base, colour);
}

// The title fonts for the editor's row font size F.
void TitleSizes(int32_t F, int32_t& ATitle, int32_t& ATitle2) {
  // For example, F=14 gives 14 and 12, and F=8 gives 10 and 8. Every other size below 13,
  // including 9..12 and anything under 8, gives 12 and 10.
  if (F >= 13) {
    ATitle = F;
    ATitle2 = F - 2;
  } else if (F == 8) {
    ATitle = 10;
    ATitle2 = 8;
  } else {
    ATitle = 12;
    ATitle2 = 10;
  }
}

// A function-local static holds the single form, created lazily by fmKeyValueDataEntry.
std::unique_ptr<TfmKeyValueDataEntry>& SharedForm() {
  static std::unique_ptr<TfmKeyValueDataEntry> form;
  return form;
}

}  // namespace

// Later calls return the same form, so the editor, action, context and border colour set on it
// persist between showings until they are set again.
TfmKeyValueDataEntry& fmKeyValueDataEntry() {
  std::unique_ptr<TfmKeyValueDataEntry>& form = SharedForm();
  if (!form) {
    form = std::make_unique<TfmKeyValueDataEntry>();
    // Widgets must go before the application does.
    qAddPostRoutine([] { SharedForm().reset(); });
  }
  return *form;
}

// The geometry is only a starting point: FitToContents resets the height at each showing. The
// window is frameless, so the four one-pixel line widgets draw its border.
TfmKeyValueDataEntry::TfmKeyValueDataEntry(QWidget* AOwner) : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint) {
  setGeometry(582, 349, 568, 144);
  QFont formFont(ToQString(kSDefaultFontName));
  formFont.setPixelSize(11);
  setFont(formFont);

  shLineBottom = new QWidget(this);
  shLineTop = new QWidget(this);
  shLineLeft = new QWidget(this);
  shLineRight = new QWidget(this);
  paMain = new QWidget(this);
  SetBackground(paMain, kMainColor);
  Panel2 = new QWidget(paMain);
  Panel3 = new QWidget(Panel2);
  bbAcceptConfirm = new QPushButton(ToQString(kSAccept), Panel3);
  bbAcceptConfirm->setGeometry(54, 9, 75, 25);
  bbAcceptConfirm->setDefault(true);
  bbCancel = new QPushButton(ToQString(kSCancel), Panel3);
  bbCancel->setGeometry(138, 9, 75, 25);
  paTitle = new QWidget(paMain);
  // The title panel is 25 pixels high until FormActivate sizes it from the title font.
  paTitle->resize(paTitle->width(), 25);
  QFont titleFont(ToQString(kSDefaultFontName));
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  laTitle = new QLabel(ToQString(kSActionInsert), paTitle);
  laTitle2 = new QLabel(paTitle);
  for (QLabel* label : {laTitle, laTitle2}) {
    label->setTextFormat(Qt::PlainText);
    label->setFont(titleFont);
    // Both labels start at (5,2); PlaceTitle2 then moves laTitle2 to the right of laTitle.
    label->move(5, 2);
    label->adjustSize();
  }
  meError = new QPlainTextEdit(paMain);
  meError->setGeometry(16, 56, 505, 41);
  // NoFocus keeps the message memo out of the Tab order.
  meError->setFocusPolicy(Qt::NoFocus);
  // Dark red on white: the message reads on any desktop's colours.
  SetBackground(meError, clWhite);
  SetWidgetColor(meError, QPalette::Text, kErrorColor);
  meError->hide();
  // This runs after the four line widgets exist, because it paints every one of them.
  SetBorderColor(clBlack);

  connect(bbAcceptConfirm, &QPushButton::clicked, this, &TfmKeyValueDataEntry::bbAcceptConfirmClick);
  connect(bbCancel, &QPushButton::clicked, this, &TfmKeyValueDataEntry::bbCancelClick);
}

TfmKeyValueDataEntry::~TfmKeyValueDataEntry() = default;

// The caption comes from FOVValueListEditor, so the editor must be set before this call or
// laTitle2 stays empty.
void TfmKeyValueDataEntry::SetAction(TKeyValueAction KVAction, const String& ActionAsStr) {
  FKVAction = KVAction;
  FKVActionAsStr = ActionAsStr;
  laTitle->setText(ToQString(ActionAsStr));
  laTitle->adjustSize();
  String caption = FOVValueListEditor ? FOVValueListEditor->GetKeyNickName() : String();
  // The words of the value title; its emphasis is the grid's.
  if (KVAction == TKeyValueAction::kvChange && FOVValueListEditor) {
    const TValueTitleParts title = ValueTitleParts(FOVValueListEditor->GetValueTitle());
    caption += u" " + title.Before + title.Emphasised + title.After;
  }
  laTitle2->setText(ToQString(caption));
  PlaceTitle2();
}

String TfmKeyValueDataEntry::GetKeyName() const { return FieldText(FKeyControl); }

String TfmKeyValueDataEntry::GetKeyRawValue() const { return FieldText(FValueControl); }

// A static text gives its caption, an edit its text, and a combo the option value of its current
// item. Any other widget, or null, gives an empty String, since qobject_cast of null yields null.
String TfmKeyValueDataEntry::FieldText(const QWidget* AField) {
  if (const auto* staticText = qobject_cast<const TOVStaticText*>(AField))
    return staticText->GetSpecialCaption().toStdU16String();
  if (const auto* edit = qobject_cast<const TOVButtonedEdit*>(AField)) return edit->text().toStdU16String();
  if (const auto* combo = qobject_cast<const TOVButtonedComboBox*>(AField))
    return combo->GetOptionValueFromIndex(combo->currentIndex()).toStdU16String();
  return String();
}

void TfmKeyValueDataEntry::SetBorderColor(TColor AValue) {
  FBorderColor = AValue;
  for (QWidget* line : {shLineBottom, shLineTop, shLineLeft, shLineRight}) SetBackground(line, AValue);
}

void TfmKeyValueDataEntry::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  FormActivate();
}

void TfmKeyValueDataEntry::keyPressEvent(QKeyEvent* AEvent) {
  // The Enter key on the numeric keypad carries KeypadModifier, which is masked out so it also
  // counts as Enter. Return with Shift or Ctrl goes on to QDialog.
  const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
  if (AEvent->key() == Qt::Key_Escape) {
    FormKeyDown(AEvent->key());
  } else if (enter && (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Return accepts, unless Cancel has the focus. The dialog's own choice of a default would
    // follow the focus of an earlier showing of the shared form, which can leave it on Cancel.
    if (focusWidget() == bbCancel)
      bbCancelClick();
    else
      bbAcceptConfirmClick();
  } else {
    QDialog::keyPressEvent(AEvent);
  }
}

// The lines run along the edges and paMain fills the inside. With 568x144, paMain is 566x142,
// Panel2 starts at y 101 and Panel3 at x 343.
void TfmKeyValueDataEntry::resizeEvent(QResizeEvent* AEvent) {
  QDialog::resizeEvent(AEvent);
  const int32_t w = width();
  const int32_t h = height();
  shLineTop->setGeometry(0, 0, w, 1);
  shLineBottom->setGeometry(0, h - 1, w, 1);
  shLineLeft->setGeometry(0, 1, 1, h - 2);
  shLineRight->setGeometry(w - 1, 1, 1, h - 2);
  paMain->setGeometry(1, 1, w - 2, h - 2);
  Panel2->setGeometry(0, paMain->height() - kButtonsPanelHeight, paMain->width(), kButtonsPanelHeight);
  Panel3->setGeometry(Panel2->width() - kButtonsWidth, 0, kButtonsWidth, kButtonsPanelHeight);
  paTitle->setGeometry(0, 0, paMain->width(), paTitle->height());
}

// Both Escape through QDialog and closing the window go through bbCancelClick, which also hides
// any error left shown.
void TfmKeyValueDataEntry::reject() { bbCancelClick(); }

void TfmKeyValueDataEntry::FormActivate() {
  // The previous showing's fields are deleted first. On the first showing both pointers are null,
  // and deleting null does nothing.
  delete FKeyControl;
  FKeyControl = nullptr;
  delete FValueControl;
  FValueControl = nullptr;
  FControlToFocus = bbCancel;
  // Return accepts in every field: the last showing may have left Cancel the default button.
  if (!FOVValueListEditor) return;
  const int32_t F = FOVValueListEditor->GetRowFontSize();

  int32_t titleSize = 0;
  int32_t title2Size = 0;
  TitleSizes(F, titleSize, title2Size);
  QFont titleFont = FontWithSize(laTitle->font(), titleSize);
  // Bold is used only below 14: F=10 gives a bold 12, while F=16 gives a plain 16.
  titleFont.setBold(titleSize < 14);
  laTitle->setFont(titleFont);
  laTitle->adjustSize();
  laTitle2->setFont(FontWithSize(laTitle2->font(), title2Size));
  PlaceTitle2();
  // The height is the title font's height plus 10. SetUpField places the fields at this height, so
  // this must come before they are created.
  paTitle->resize(paTitle->width(), FontHeightForSize(titleSize) + 10);

  // The key field is built first because CreateValueControl places the value field from the key
  // field's x and width.
  FKeyControl = CreateKeyControl(F);
  FValueControl = CreateValueControl(F);
  NameForm();
  // An editable key takes the focus. A pick-list key, or a change or override of an existing key's
  // value, sends the focus to the value. Any other action keeps Cancel.
  if (qobject_cast<TOVButtonedEdit*>(FKeyControl))
    FControlToFocus = FKeyControl;
  else if (qobject_cast<TOVButtonedComboBox*>(FKeyControl) || FKVAction == TKeyValueAction::kvChange ||
           FKVAction == TKeyValueAction::kvAddOverride)
    FControlToFocus = FValueControl;
  FKeyControl->show();
  FValueControl->show();
  // Fitting happens after show() so the fields' heights are counted.
  FitToContents();

  if (FControlToFocus) FControlToFocus->setFocus();
}

void TfmKeyValueDataEntry::NameForm() {
  const TOVValueListEditor& E = *FOVValueListEditor;
  // The action and what it acts on: a key that exists is named.
  String title = FKVActionAsStr + u" " + E.GetKeyNickName();
  // Add and insert create a key, so there is no existing name to add to the title.
  const bool existingKey = FKVAction != TKeyValueAction::kvAdd && FKVAction != TKeyValueAction::kvInsert;
  if (existingKey && !RowKeyName().empty()) title += u" " + RowKeyName();
  setWindowTitle(ToQString(title));
  FKeyControl->setAccessibleName(E.CellText(0, 0));
  FValueControl->setAccessibleName(E.CellText(1, 0));
}

// QDialog::setVisible sends the show event that runs FormActivate, so FControlToFocus is already
// this showing's field by the time it is tested here.
void TfmKeyValueDataEntry::setVisible(bool AVisible) {
  QDialog::setVisible(AVisible);
  // Showing focuses the edit as if tabbed to, which selects its text: the caret goes after it.
  if (auto* edit = qobject_cast<TOVButtonedEdit*>(FControlToFocus); AVisible && edit) {
    edit->deselect();
    edit->end(false);
  }
}

void TfmKeyValueDataEntry::FormKeyDown(int Key) {
  if (Key == Qt::Key_Escape) bbCancelClick();
}

// The key name is checked only for add, insert and rename. For rename the same-name test comes
// first, so renaming "Colour" to "Colour" reports the same-name message and not that the key
// exists. Picked values are not checked; typed values are checked against FValueDataType.
void TfmKeyValueDataEntry::bbAcceptConfirmClick() {
  const String N = GetKeyName();
  const TOVValueListEditor& E = *FOVValueListEditor;
  const bool exists = E.IndexOfStringsKey(N) >= 0;
  String error;
  switch (FKVAction) {
    case TKeyValueAction::kvAdd:
    case TKeyValueAction::kvInsert:
      if (N.empty())
        error = Format(kSKeyCannotBeBlank, {E.GetKeyNickName(), E.GetKeyTitle()});
      else if (exists)
        error = Format(kSKeyExists, {E.GetKeyNickName(), N});
      break;
    case TKeyValueAction::kvRename:
      if (N == FKeyNameOnEntry)
        error = Format(kSCannotRenameToSame, {E.GetKeyTitle()});
      else if (N.empty())
        error = Format(kSKeyCannotBeBlank, {E.GetKeyNickName(), E.GetKeyTitle()});
      else if (exists)
        error = Format(kSKeyExists, {E.GetKeyNickName(), N});
      break;
    default:
      break;
  }
  if (!error.empty()) {
    ShowError(error);
    if (FKeyControl) FKeyControl->setFocus();
    return;
  }
  // A typed value is taken only in its type's form; a pick is one of the options.
  if (qobject_cast<const TOVButtonedEdit*>(FValueControl)) {
    error = KeyValueRefusal(FValueDataType, E.GetKeyNickName(), GetKeyRawValue());
    if (!error.empty()) {
      ShowError(error);
      FValueControl->setFocus();
      return;
    }
  }
  done(mrOk);
}

void TfmKeyValueDataEntry::bbCancelClick() {
  // Hiding the message here means the shared form's next showing starts without it.
  HideError();
  done(mrCancel);
}

void TfmKeyValueDataEntry::KeyEditChange() {
  // The check avoids a needless refit on every keystroke while no error is shown.
  if (meError->isVisible()) HideError();
}

void TfmKeyValueDataEntry::ShowError(const String& AText) {
  const int32_t F = FOVValueListEditor ? FOVValueListEditor->GetRowFontSize() : FontSizeOf(font());
  // The message goes 10 pixels below the key field, uses the editor's row font size, and spans the
  // width with a 10-pixel inset on each side.
  const int32_t top = FKeyControl ? FKeyControl->y() + FKeyControl->height() + 10 : meError->y();
  meError->setGeometry(10, top, width() - 20, 60);
  meError->setFont(FontWithSize(meError->font(), F));
  meError->setPlainText(ToQString(AText));
  meError->show();
  FitToContents();
}

void TfmKeyValueDataEntry::HideError() {
  meError->hide();
  FitToContents();
}

void TfmKeyValueDataEntry::FitToContents() {
  // For example, a 25-pixel title, a 21-pixel field and a 25-pixel button give 86, and a shown
  // 60-pixel error adds 75 more, giving 161. isVisibleTo counts the memo even before the dialog
  // itself is visible.
  int32_t h = paTitle->height() + (FKeyControl ? FKeyControl->height() : 0) + bbCancel->height() + 15;
  if (meError->isVisibleTo(this)) h += meError->height() + 15;
  resize(width(), h);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  int32_t top = y();
  int32_t left = x();
  // A window that would pass the primary screen's bottom or right edge is pulled back to 5 pixels
  // inside it. For example, y 1000 and height 120 on a 1080-high screen move it to 955.
  if (top + height() > area.height()) top = area.height() - height() - 5;
  if (left + width() > area.width()) left = area.width() - width() - 5;
  move(left, top);
}

void TfmKeyValueDataEntry::PlaceTitle2() {
  // The second title sits 8 pixels after the first and 3 lower to line up with the first's larger
  // font.
  laTitle2->move(laTitle->x() + laTitle->width() + 8, laTitle->y() + 3);
  laTitle2->adjustSize();
}

String TfmKeyValueDataEntry::RowKeyName() const {
  // GetRow is one above the index of the strings line. A row that maps before the first line or
  // past the last gives an empty String.
  const int32_t line = FOVValueListEditor->GetRow() - 1;
  return line >= 0 && line < FOVValueListEditor->GetStrings().GetCount() ? FOVValueListEditor->GetStringsKeyName(line)
                                                                        : String();
}

String TfmKeyValueDataEntry::RowDisplayValue() const {
  const int32_t line = FOVValueListEditor->GetRow() - 1;
  return line >= 0 && line < FOVValueListEditor->GetStrings().GetCount() ? FOVValueListEditor->GetStringsValue(line)
                                                                        : String();
}

QWidget* TfmKeyValueDataEntry::CreateKeyControl(int32_t AFontSize) {
  const TOVValueListEditor& E = *FOVValueListEditor;
  QWidget* field = nullptr;
  switch (FKVAction) {
    case TKeyValueAction::kvAdd:
    case TKeyValueAction::kvInsert:
    case TKeyValueAction::kvRename:
      // A fixed key list offers only allowed names that are not yet present. Each item is
      // name=name to fit the cbitNameEqualsValue items type. Index 0 stays on Please Select.
      if (E.GetKeyListType() != TKeyListType::klVariable) {
        TOVButtonedComboBox* pick = CreatePickList();
        const TStringList& allowed = E.GetTagListKeyValues()->GetKeyNamesAllowed();
        for (int32_t i = 0; i < allowed.GetCount(); ++i) {
          const String& name = allowed.GetStrings(i);
          if (E.IndexOfStringsKey(name) < 0) pick->addItem(ToQString(name + u"=" + name));
        }
        pick->setCurrentIndex(0);
        connect(pick, &QComboBox::currentIndexChanged, this, &TfmKeyValueDataEntry::KeyEditChange);
        field = pick;
      } else {
        auto* edit = new TOVButtonedEdit(paMain);
        SetBackground(edit, E.GetHighlightColorEditing());
        if (FKVAction == TKeyValueAction::kvRename) {
          // The name is kept so that Accept can refuse a rename to the same name.
          FKeyNameOnEntry = RowKeyName();
          edit->setText(ToQString(FKeyNameOnEntry));
        }
        edit->SetOnChange([this](TOVButtonedEdit*) { KeyEditChange(); });
        field = edit;
      }
      break;
    default: {
      auto* label = new TOVStaticText(paMain);
      label->SetSpecialCaption(ToQString(RowKeyName()));
      SetBackground(label, E.GetColor());
      label->setFocusPolicy(Qt::NoFocus);
      field = label;
      break;
    }
  }
  // The key field fills column 0 of the grid, starting 2 pixels in and ending 3 short of the
  // column's width.
  SetUpField(field, AFontSize, 2, E.GetColWidths(0) - 3);
  return field;
}

QWidget* TfmKeyValueDataEntry::CreateValueControl(int32_t AFontSize) {
  const TOVValueListEditor& E = *FOVValueListEditor;
  QWidget* field = nullptr;
  TCustomDataType type = TCustomDataType::kdtString;
  String options;
  String rawValue;
  String displayValue;
  bool entered = true;
  switch (FKVAction) {
    case TKeyValueAction::kvAdd:
    case TKeyValueAction::kvInsert:
      // Add and insert take the editor's type and options for new keys. Change and override take
      // those of the selected key, along with its raw and display values.
      type = E.GetValueDataTypeOnAdd();
      options = E.GetValueSelectOptionsOnAdd();
      break;
    case TKeyValueAction::kvChange:
    case TKeyValueAction::kvAddOverride: {
      String name, context;
      TKeyValueDataEntryParams params;
      E.GetTagListKeyValues()->GetSelectedKey(E.GetActiveContext(), name, rawValue, displayValue, context, params);
      type = params.kvCustomDataType;
      options = params.kvSelectOptions;
      break;
    }
    default:
      entered = false;
      break;
  }

  if (!entered) {
    auto* label = new TOVStaticText(paMain);
    label->SetSpecialCaption(ToQString(RowDisplayValue()));
    SetBackground(label, E.GetColor());
    label->setFocusPolicy(Qt::NoFocus);
    field = label;
  } else if (type == TCustomDataType::kdtSelect) {
    TOVButtonedComboBox* pick = CreatePickList();
    // The Please Select item that CreatePickList added is dropped, so it comes back only when no
    // option matches the current raw value.
    pick->removeItem(0);
    TStringList items;
    SetPipeListText(items, options);
    for (int32_t i = 0; i < items.GetCount(); ++i) pick->addItem(ToQString(items.GetStrings(i)));
    int32_t selected = -1;
    if (FKVAction == TKeyValueAction::kvChange)
      for (int32_t i = 0; i < pick->count() && selected < 0; ++i)
        if (pick->GetOptionValueFromIndex(i).toStdU16String() == rawValue) selected = i;
    if (selected < 0) {
      pick->insertItem(0, ToQString(kSPleaseSelect));
      selected = 0;
    }
    pick->setCurrentIndex(selected);
    field = pick;
  } else {
    auto* edit = new TOVButtonedEdit(paMain);
    SetBackground(edit, E.GetHighlightColorEditing());
    if (FKVAction == TKeyValueAction::kvChange) edit->setText(ToQString(displayValue));
    field = edit;
  }
  // Accept uses this type to check a typed value.
  FValueDataType = type;
  // The value field starts one pixel inside the key field's right edge, so their borders overlap.
  // With a key field at x 2 that is 150 wide in a 568-wide form, the value field starts at x 151
  // and is 413 wide.
  SetUpField(field, AFontSize, FKeyControl->x() + FKeyControl->width() - 1, width() - FKeyControl->width() - 5);

  // The field's left button becomes a 12-pixel shape at the style font. It uses the editor's
  // override colour when the value has a context, and its context colour otherwise.
  if (FContextUsed) {
    auto* style = dynamic_cast<TOVTextControlStyle*>(field);
    TOVEditButton* indicator = style->GetLeftButton();
    indicator->SetGraphicMode(TOVEditButtonGraphicMode::gmShape);
    TOVEditButtonShape& shape = indicator->GetGraphicShape();
    shape.SetStyleWidth(kIndicatorStyleSize);
    shape.SetStyleHeight(kIndicatorStyleSize);
    const QColor colour = ToQColor(
        FContextOfValue.empty() ? E.GetContextShapeColor() : E.GetContextShapeOverrideColor(), palette());
    shape.SetBrush(colour);
    shape.SetPen(QPen(colour));
    indicator->show();
  }
  return field;
}

TOVButtonedComboBox* TfmKeyValueDataEntry::CreatePickList() {
  const TOVValueListEditor& E = *FOVValueListEditor;
  auto* pick = new TOVButtonedComboBox(paMain);
  pick->SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
  pick->addItem(ToQString(kSPleaseSelect));
  SetBackground(pick, E.GetColor());
  pick->SetFocusedColor(E.GetHighlightColor());
  pick->SetFocusedFontColor(clBlack);
  pick->SetSelectedColor(E.GetHighlightColor());
  pick->SetSelectedFontColor(clBlack);
  return pick;
}

// Fields sit directly under the title panel and keep their own height, so paTitle must already
// have its final height.
void TfmKeyValueDataEntry::SetUpField(QWidget* AField, int32_t AFontSize, int32_t ALeft, int32_t AWidth) {
  AField->setFont(FontWithSize(AField->font(), AFontSize));
  dynamic_cast<TOVTextControlStyle*>(AField)->SetBorderColor(clBlue);
  AField->setGeometry(ALeft, paTitle->height(), AWidth, AField->height());
}

}  // namespace vrd
