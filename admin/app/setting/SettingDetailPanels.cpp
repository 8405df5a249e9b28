// The setting that has the focus, shown in the detail panels below the setting page (Hints,
// Config Source and Overrides by Context) with its row highlighted.
#include <QTreeWidget>

#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"

namespace vrd {


void TSettingPage::ShowSettingDetail(QWidget* Sender) {
  // The last highlighted row is cleared first, even when there is no sender, so a stale highlight
  // never stays behind.
  UnhighlightLastSettingRow();
  if (Sender == nullptr) return;
  // The sender's Tag holds the index of its setting row.
  ShowSettingDetailForRow(static_cast<int32_t>(GetControlTag(Sender)));
}

void TSettingPage::ShowSettingDetailForRow(int32_t Row) {
  // Rows outside the array are ignored, so a tag left over from cleared rows does nothing.
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  TConfigSetting& setting = FSettingArray[static_cast<size_t>(Row)].Setting();
  const bool anyOpen = AnySettingDetailPanelOpen();
  // With every detail panel closed, a row is highlighted only while no open left tree has the
  // focus, so moving through a tree does not mark rows.
  if (anyOpen || !LeftTreeHasFocus()) {
    HighlightSettingRow(Row);
    FLastHighlightedSettingIndex = Row;
    if (auto* edit = dynamic_cast<TOVButtonedEdit*>(SettingRowControl(Row))) {
      // In display mode the cursor goes to position 1; in edit or add mode it goes to the end of
      // the text.
      edit->setCursorPosition(FCustomDetailMode == TCustomDetailMode::cdmDisplay ? 1 : edit->text().size());
      edit->deselect();
    }
  }
  // The detail panels are filled only when at least one is open, and each only if it is open
  // itself.
  if (!anyOpen) return;
  const String groupContext = setting.GetParentGroup() != nullptr ? setting.GetParentGroup()->GetGroupContext() : String();
  if (IsDetailPanelOpen(TDetailPanel::dpHints)) FHints->ShowSetting(setting, groupContext);
  if (IsDetailPanelOpen(TDetailPanel::dpConfigSource)) FConfigSource->ShowSetting(setting);
  if (IsDetailPanelOpen(TDetailPanel::dpOverrides)) FOverrides->ShowSetting(setting, FontSizeOf(FShared.FWindow->font()));
}


void TSettingPage::UnhighlightLastSettingRow() {
  if (FLastHighlightedSettingIndex != -1) UnhighlightSettingRow(FLastHighlightedSettingIndex);
}

void TSettingPage::RowGridSelectCell(QWidget* Sender, int32_t ACol, int32_t ARow, bool& CanSelect) {
  // While the displayed settings are being cleared, a cell selection does not show the detail of a
  // row that is about to be removed.
  if (!FClearingDisplayedSettings) ShowSettingDetail(Sender);
  CanSelect = true;
}



bool TSettingPage::LeftTreeHasFocus() const {
  for (const TOVPanel& panel : FHost.LeftPanels())
    if (panel.ovpPanel->IsOpen() && panel.ovpPanelTreeView != nullptr && panel.ovpPanelTreeView->hasFocus()) return true;
  return false;
}

// The lower panels show only for panel indexes above 1.
void TSettingPage::UpdateLowerPanelVisibility() { paLower->setVisible(FShared.FOVPanelIndex > 1); }




}  // namespace vrd
