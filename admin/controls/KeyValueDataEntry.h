#pragma once
// The small borderless form a value-list editor pops up over a row to ask for a key name and a
// value. Every showing rebuilds its key and value fields from the editor's action, selection
// and settings; Accept checks the key name of an action that creates or renames a key. The
// editor reads the name and the raw value after OK and changes the model itself.
#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/platform/Strings.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vrd {

class TfmKeyValueDataEntry : public QDialog {
  Q_OBJECT

 public:
  // The results of exec().
  static constexpr int mrOk = 1;
  static constexpr int mrCancel = 2;

  // Builds every part; no fields until the first showing.
  explicit TfmKeyValueDataEntry(QWidget* AOwner = nullptr);
  ~TfmKeyValueDataEntry() override;

  // The editor being served, set by the editor before every use; not owned.
  TOVValueListEditor* GetOVValueListEditor() const { return FOVValueListEditor; }
  void SetOVValueListEditor(TOVValueListEditor* AValue) { FOVValueListEditor = AValue; }
  // The action and its name, shown as the title beside the editor's key nickname.
  void SetAction(TKeyValueAction KVAction, const String& ActionAsStr);
  TKeyValueAction GetKVAction() const { return FKVAction; }
  // The key and value as entered: the text shown, typed or picked (a pick's name part).
  String GetKeyName() const;
  String GetKeyRawValue() const;

  TColor GetBorderColor() const { return FBorderColor; }
  // The colour of the one-pixel frame.
  void SetBorderColor(TColor AValue);
  // Show the context indicator in front of the value.
  bool GetContextUsed() const { return FContextUsed; }
  void SetContextUsed(bool AValue) { FContextUsed = AValue; }
  // The context of the value being handled; not empty for an override.
  const String& GetContextOfValue() const { return FContextOfValue; }
  void SetContextOfValue(const String& AValue) { FContextOfValue = AValue; }

  // The parts; the fields exist from the first showing on, each replaced at every showing.
  QWidget* GetKeyControl() const { return FKeyControl; }
  QWidget* GetValueControl() const { return FValueControl; }
  QPlainTextEdit* GetErrorMemo() const { return meError; }
  QPushButton* GetAcceptButton() const { return bbAcceptConfirm; }
  QPushButton* GetCancelButton() const { return bbCancel; }
  QLabel* GetTitleLabel() const { return laTitle; }
  QLabel* GetTitleLabel2() const { return laTitle2; }

  // Shown, the focused edit has its caret after the text and nothing selected.
  void setVisible(bool AVisible) override;
  // Closing the window counts as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void FormActivate();
  void FormKeyDown(int Key);
  void bbAcceptConfirmClick();
  void bbCancelClick();
  void KeyEditChange();
  void ShowError(const String& AText);
  void HideError();
  void FitToContents();
  // The window's title (the action and the key it acts on) and the fields' names, for a
  // screen reader.
  void NameForm();
  void PlaceTitle2();
  // The editor's row being handled: its key name and display value.
  String RowKeyName() const;
  String RowDisplayValue() const;
  QWidget* CreateKeyControl(int32_t AFontSize);
  QWidget* CreateValueControl(int32_t AFontSize);
  // A pick list of name=value items with the editor's colours, "Please Select" first.
  class TOVButtonedComboBox* CreatePickList();
  // What a key or value field holds.
  static String FieldText(const QWidget* AField);
  // Font, border and place of a new field.
  void SetUpField(QWidget* AField, int32_t AFontSize, int32_t ALeft, int32_t AWidth);

  QWidget* paMain;
  QWidget* Panel2;
  QWidget* Panel3;
  QPushButton* bbAcceptConfirm;
  QPushButton* bbCancel;
  QWidget* paTitle;
  QLabel* laTitle;
  QLabel* laTitle2;
  // The frame lines: one-pixel widgets filled with the border colour.
  QWidget* shLineBottom;
  QPlainTextEdit* meError;
  QWidget* shLineTop;
  QWidget* shLineLeft;
  QWidget* shLineRight;

  QPointer<TOVValueListEditor> FOVValueListEditor;
  // Children of paMain, replaced at every showing.
  QWidget* FKeyControl = nullptr;
  QWidget* FValueControl = nullptr;
  TKeyValueAction FKVAction = TKeyValueAction::kvNone;
  String FKVActionAsStr;
  // Not owned: one of the form's parts, or none.
  QWidget* FControlToFocus = nullptr;
  TColor FBorderColor = clBlack;
  bool FContextUsed = false;
  String FContextOfValue;
  String FKeyNameOnEntry;
  // How the value field's value is entered.
  TCustomDataType FValueDataType = TCustomDataType::kdtString;
};

// The one form every value-list editor shares: made on first use, freed when the application
// shuts down.
TfmKeyValueDataEntry& fmKeyValueDataEntry();

}  // namespace vrd
