#pragma once
// The rows of the setting property page, the page's mode and its detail panels.
#include <cstdint>
#include <vector>

class QLabel;
class QWidget;

namespace vrd {

class TConfigSetting;

// What Save does with a row.
enum class TSettingAction {
  saNoAction,
  saDisplay,
  saUpdateContextFreeValue,
  saRemoveContextFreeValue,
  saUpdateContextOverride,
  saRemoveContextOverride,
  saUpdateGrid
};

enum class TCustomDetailMode { cdmDisplay, cdmEdit, cdmAdd };

// The detail panels below the setting page, in their order from the top; View > "Setting
// Detail" items 1 to 4 (Hints to Overrides by Context) carry their panel's number as Tag.
enum class TDetailPanel : int32_t { dpErrors, dpHints, dpVariables, dpConfigSource, dpOverrides };
inline constexpr int32_t kDetailPanelCount = 5;

// One row of the page; its index in the page's array is the Tag of each of its controls. The
// controls belong to the page.
struct TConfigSettingInfo {
  TConfigSetting* csiConfigSetting = nullptr;  // not owned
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
