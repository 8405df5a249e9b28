// The questions the window's parts ask through the parameter dialog and the message boxes.
#include "veredav/admin/app/WindowShared.h"

#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/TreePrompts.h"
#include "veredav/admin/controls/ParamsDialog.h"

namespace vrd {

namespace {

// The name under which the dialog stores the answer is the line without its last character, so
// "Path=" gives "Path".
String NameOfParamLine(const char16_t* ALine) {
  const String line = ALine;
  return line.substr(0, line.size() - 1);
}

}  // namespace

TfmParams* TWindowShared::ParamsDialog() const {
  // The maker runs only while no dialog exists, so if it returns null the next call tries again.
  // FParamsDialog is mutable so that const askers can build it.
  if (FParamsDialog == nullptr && FMakeParamsDialog) FParamsDialog = FMakeParamsDialog();
  return FParamsDialog;
}

int32_t TWindowShared::AskParams(const String& AMainCaption, const String& ATitle, TStringList& AList,
                                 const TStringList* AHints) const {
  if (TfmParams* dialog = ParamsDialog()) return dialog->GetParams(AMainCaption, ATitle, AList, AHints);
  // Without a dialog the question counts as cancelled.
  return TfmParams::mrCancel;
}

bool TWindowShared::AskYesNo(const String& AText) const {
  return ConfirmWithDialog(FWindow, AText);
}

int TWindowShared::AskTreeParams(const String& AMainCaption, const String& ATitle) const {
  return AskParams(AMainCaption, ATitle, *FParamList, nullptr);
}

bool TWindowShared::AskTreeParam(const char16_t* ALine, int AWidth, const char16_t* AMainCaption, const String& ATitle,
                                 String& AValue) const {
  // The shared list is emptied first, so any lines of an earlier question are lost. AWidth goes
  // along as the line's object.
  FParamList->Clear();
  FParamList->AddObject(ALine, AWidth);
  // Only a result of 1 counts as an answer; otherwise AValue is left as it was.
  if (AskTreeParams(AMainCaption, ATitle) != 1) return false;
  AValue = FParamList->GetValues(NameOfParamLine(ALine));
  return true;
}

bool TWindowShared::ConfirmTreeAction(const String& AQuestion) const {
  return ConfirmWithDialog(FWindow, AQuestion);
}

void TWindowShared::ShowTreeMessage(const String& AMessage) {
  if (!AMessage.empty()) ShowMessage(AMessage);
}

}  // namespace vrd
