#pragma once
// One row of the setting page, what Save does with it, and the page's mode.
#include <vector>

class QLabel;
class QWidget;

namespace vrd {

class TConfigSetting;

// What Save does with a row. saDisplay: a read-only row.
enum class TSettingAction {
  saNoAction,
  saDisplay,
  saUpdateContextFreeValue,
  saRemoveContextFreeValue,
  saUpdateContextOverride,
  saRemoveContextOverride,
  saUpdateGrid
};

// cdmDisplay: values shown read-only; cdmEdit: editable ("Change"); cdmAdd: editable after a
// node was added ("Add").
enum class TCustomDetailMode { cdmDisplay, cdmEdit, cdmAdd };

// A row's index in the page's array is the Tag of each of its controls. Every pointer is
// non-owning: the controls belong to the page's scroll box, the setting to its group.
struct TConfigSettingInfo {
  TConfigSetting* csiConfigSetting = nullptr;
  QLabel* csiSettingCaption = nullptr;
  QWidget* csiWinControlDisplay = nullptr;
  QWidget* csiWinControlEditContextFreeValue = nullptr;
  QWidget* csiWinControlEditContextOverride = nullptr;
  QWidget* csiWinControlEditGrid = nullptr;
  TSettingAction csiSettingAction = TSettingAction::saNoAction;
  bool csiContextOverrideFoundBeforeEdit = false;
};
using TConfigSettingInfoArray = std::vector<TConfigSettingInfo>;

}  // namespace vrd
