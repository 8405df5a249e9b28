#pragma once
// What belongs to the whole window rather than to one of its parts: the map objects every
// part works on, the active left-hand panel, the parameter dialog with its lists and the
// questions asked through it, and the pictures of the trees. The window owns it; each part is
// given it when it is made.
#include <cstdint>
#include <functional>
#include <memory>

#include "veredav/admin/app/Pictures.h"
#include "veredav/platform/StringList.h"

class QWidget;

namespace vrd {

class TfmParams;
class TOrvanix;
class TOrvanixSetup;

struct TWindowShared {
  // The parameter dialog on AList with its hints: its modal result.
  int32_t AskParams(const String& AMainCaption, const String& ATitle, TStringList& AList,
                    const TStringList* AHints) const;
  bool AskYesNo(const String& AText) const;
  // The trees' questions. AskTreeParams shows FParamList; AskTreeParam asks for one value of
  // the line "Name=" (ALine).
  int AskTreeParams(const String& AMainCaption, const String& ATitle) const;
  bool AskTreeParam(const char16_t* ALine, int AWidth, const char16_t* AMainCaption, const String& ATitle,
                    String& AValue) const;
  bool ConfirmTreeAction(const String& AQuestion) const;
  // The parameter dialog: made by FMakeParamsDialog when it is first needed (null without
  // either).
  TfmParams* ParamsDialog() const;
  static void ShowTreeMessage(const String& AMessage);  // nothing for an empty text

  QWidget* FWindow = nullptr;  // the window, parent of the dialogs; not owned
  std::unique_ptr<TOrvanixSetup> FOVSetup;
  std::unique_ptr<TOrvanix> FOV;
  std::unique_ptr<TOrvanix> FOVForCustomPanels;
  // The index of the active left-hand panel.
  int32_t FOVPanelIndex = 0;
  // The lines the parameter dialog shows and their hints.
  std::unique_ptr<TStringList> FParamList;
  std::unique_ptr<TStringList> FPAramListHints;
  // Not owned: a Qt child of the window. Building the dialog costs the window's start
  // noticeably, so it is left until a question is asked.
  mutable TfmParams* FParamsDialog = nullptr;
  std::function<TfmParams*()> FMakeParamsDialog;
  TImageList ImageList1;
};

}  // namespace vrd
