#pragma once
// What belongs to the whole window rather than to one of its parts: the map objects every
// part works on, the active left-hand panel, the parameter dialog with its lists, the
// answers tests give in place of the dialogs, and the pictures of the trees. The window owns
// it; each part is given it when it is made.
#include <cstdint>
#include <memory>

#include "admin/app/Pictures.h"
#include "admin/app/TreePrompts.h"
#include "platform/StringList.h"

namespace vrd {

class TfmParams;
class TOrvanix;
class TOrvanixSetup;

struct TWindowShared {
  std::unique_ptr<TOrvanixSetup> FOVSetup;
  std::unique_ptr<TOrvanix> FOV;
  std::unique_ptr<TOrvanix> FOVForCustomPanels;
  // The index of the active left-hand panel.
  int32_t FOVPanelIndex = 0;
  // The lines the parameter dialog shows and their hints.
  std::unique_ptr<TStringList> FParamList;
  std::unique_ptr<TStringList> FPAramListHints;
  TfmParams* FParamsDialog = nullptr;  // not owned: a Qt child of the window
  // Answers to the trees' questions in place of the dialogs (tests).
  TTreePrompts FTreePrompts;
  TImageList ImageList1;
};

}  // namespace vrd
