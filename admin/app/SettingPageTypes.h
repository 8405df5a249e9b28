#pragma once
// The rows of the setting property page, the page's mode and its detail panels.
#include <array>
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

// One row of the page: its setting, its caption, the control it shows and what Save does with
// it. A row of an editable group with a context holds two controls, the context-free value and
// its override, one of them shown. The row's index in the page's rows is the Tag of each of its
// controls; the controls belong to the page.
class TSettingRow {
 public:
  TSettingRow(TConfigSetting& ASetting, QLabel& ACaption) : FSetting(&ASetting), FCaption(&ACaption) {}

  TConfigSetting& Setting() const { return *FSetting; }
  QLabel& Caption() const { return *FCaption; }
  TSettingAction Action() const { return FAction; }
  void SetAction(TSettingAction AAction) { FAction = AAction; }

  // A row of one control: AAction is saDisplay, saUpdateGrid or saUpdateContextFreeValue.
  void SetControl(QWidget& AControl, TSettingAction AAction) {
    FControl = &AControl;
    FAction = AAction;
  }
  // The override pair; the override shown when it is the value in use (AUsed). AStored: the
  // override is stored in the document.
  void SetOverridePair(QWidget& AFree, QWidget& AOverride, bool AUsed, bool AStored) {
    FControl = &AFree;
    FOverride = &AOverride;
    FOverrideStored = AStored;
    FAction = AUsed ? TSettingAction::saUpdateContextOverride : TSettingAction::saNoAction;
  }
  bool HasOverridePair() const { return FOverride != nullptr; }

  // The control shown, whose value Save writes; null for a row without one.
  QWidget* LiveControl() const { return FAction == TSettingAction::saUpdateContextOverride ? FOverride : FControl; }
  // The control whose height the row takes: the override's of a pair, else the row's only one.
  QWidget* SizingControl() const { return FOverride != nullptr ? FOverride : FControl; }
  // The row's controls, the shown and the hidden one; null where there is none.
  std::array<QWidget*, 2> Controls() const { return {FControl, FOverride}; }

  // The pair's override shown in place of the context-free value, and written by Save.
  void UseOverride() { FAction = TSettingAction::saUpdateContextOverride; }
  // The pair's context-free value shown again: Save removes a stored override.
  void DropOverride() {
    FAction = FOverrideStored ? TSettingAction::saRemoveContextOverride : TSettingAction::saNoAction;
  }
  // Whether the override was stored before this edit; set as a save writes or removes it.
  bool OverrideStored() const { return FOverrideStored; }
  void SetOverrideStored(bool AStored) { FOverrideStored = AStored; }

 private:
  TConfigSetting* FSetting;  // not owned
  QLabel* FCaption;
  QWidget* FControl = nullptr;   // the only control, or the pair's context-free value
  QWidget* FOverride = nullptr;  // the pair's override
  TSettingAction FAction = TSettingAction::saNoAction;
  bool FOverrideStored = false;
};
using TSettingRows = std::vector<TSettingRow>;

}  // namespace vrd
