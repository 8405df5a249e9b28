// The detail panels below the setting page: Hints, Config Source and Overrides by Context
// for the setting that has the focus, and the Variables of the group's files.
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/setting/SettingDetailData.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "veredav/admin/model/TagListKeyValues.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

int32_t S(int32_t N) { return ScaleForDpi(N); }


}  // namespace

void TSettingPage::WatchConfigSourceResize() {
  TControlEvents::Of(ScrollBox_ConfigSource).OnResize = [this](QWidget*) { ScrollBox_ConfigSourceResize(); };
}

void TSettingPage::ShowSettingDetail(QWidget* Sender) {
  UnhighlightLastSettingRow();
  if (Sender == nullptr) return;
  ShowSettingDetailForRow(static_cast<int32_t>(GetControlTag(Sender)));
}

void TSettingPage::ShowSettingDetailForRow(int32_t Row) {
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  TConfigSetting& setting = *FSettingArray[static_cast<size_t>(Row)].csiConfigSetting;
  const bool anyOpen = AnySettingDetailPanelOpen();
  if (anyOpen || !LeftTreeHasFocus()) {
    HighlightSettingRow(Row);
    FLastHighlightedSettingIndex = Row;
    if (auto* edit = dynamic_cast<TOVButtonedEdit*>(SettingRowControl(Row))) {
      edit->setCursorPosition(FCustomDetailMode == TCustomDetailMode::cdmDisplay ? 1 : edit->text().size());
      edit->deselect();
    }
  }
  if (!anyOpen) return;
  const String groupContext = setting.GetParentGroup() != nullptr ? setting.GetParentGroup()->GetGroupContext() : String();
  if (IsDetailPanelOpen(TDetailPanel::dpHints)) {
    const THintTexts texts = SettingHintTexts(setting, groupContext);
    laSettingName_Hint->setText(ToQString(texts.SettingName));
    laSettingUse->setText(ToQString(texts.Use));
    laSettingDefault->setText(ToQString(texts.Default));
    meSettingDetail->setPlainText(ToQString(texts.Hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (QLabel* label : {laSettingName_Hint, laSettingUse, laSettingDefault}) label->adjustSize();
  }
  if (IsDetailPanelOpen(TDetailPanel::dpConfigSource)) {
    String branch, key, fileSpec, xpath, tag, attribute;
    setting.GetConfigSource(branch, key, fileSpec, xpath, tag, attribute);
    const std::pair<QLineEdit*, const String*> edits[] = {{edBranch, &branch}, {edKey, &key},   {edFile, &fileSpec},
                                                          {edXPath, &xpath},   {edTag, &tag},   {edAttribute, &attribute}};
    for (const auto& [edit, text] : edits) edit->setText(ToQString(*text));
    laSettingName_ConfigSource->setText(ToQString(setting.GetSelectedItemCaption()));
    laSettingName_ConfigSource->adjustSize();
  }
  if (IsDetailPanelOpen(TDetailPanel::dpOverrides)) ShowOverridesByContext(setting);
}

void TSettingPage::ShowOverridesByContext(TConfigSetting& Setting) {
  TOVValueListEditor& grid = *FOverridesByContextEditor;
  TTagListKeyValues& model = *FOverridesByContextEditorTagListKeyValues;
  laSettingName_Overrides->setText(ToQString(Setting.GetSelectedItemCaption()));
  laSettingName_Overrides->adjustSize();
  grid.SetValueTitle(kSOverridesValueTitleForSetting);
  grid.SetValueTitleFontEmsColor(kCaptionHighlight);
  grid.SetRowFontSize(FontSizeOf(FShared.FWindow->font()));
  grid.SetFontName(kSFontName);
  grid.ClearValueLists();
  grid.SetSelection({0, 0, 0, 0});
  FillOverridesModel(Setting, model);
  const String groupContext = Setting.GetParentGroup() != nullptr ? Setting.GetParentGroup()->GetGroupContext() : String();
  const TColor keyColour = OverridesKeyColour(model, groupContext, grid.GetHighlightColor());
  grid.SetHighlightColorKey(keyColour);
  grid.SetHighlightColorKeyNotFocused(keyColour);
  grid.RefreshValueLists();
  const int32_t lines = grid.GetStrings().GetCount();
  if (lines == 0) return;
  const String name = groupContext.empty() ? String(model_texts::kSNoContextKey) : groupContext;
  int32_t line = -1;
  for (int32_t i = 0; i < lines && line < 0; ++i)
    if (SameText(grid.GetStringsKeyName(i), name)) line = i;
  const TOverridesSelection selection = OverridesSelection(line);
  grid.SetSelection({0, selection.Row, 1, selection.Row});
  if (selection.TopRow != -1) grid.SetTopRow(selection.TopRow);
}

void TSettingPage::UnhighlightLastSettingRow() {
  if (FLastHighlightedSettingIndex != -1) UnhighlightSettingRow(FLastHighlightedSettingIndex);
}

void TSettingPage::RowGridSelectCell(QWidget* Sender, int32_t ACol, int32_t ARow, bool& CanSelect) {
  if (!FClearingDisplayedSettings) ShowSettingDetail(Sender);
  CanSelect = true;
}

void TSettingPage::OverridesGridSelectCell(int32_t ACol, int32_t ARow, bool& CanSelect) {
  CanSelect = ARow == FOverridesByContextEditor->GetRow();
}

void TSettingPage::FillVariablesPanel(TConfigGroup* Group) {
  tviewVariables->setUpdatesEnabled(false);
  tviewVariables->clear();
  if (Group != nullptr) {
    const std::vector<TVariablesTreeNode> nodes = VariablesTreeNodes(*Group);
    std::vector<QTreeWidgetItem*> items;
    for (const TVariablesTreeNode& node : nodes) {
      QTreeWidgetItem* parent = node.Parent >= 0 ? items[static_cast<size_t>(node.Parent)] : nullptr;
      QTreeWidgetItem* item = AddTreeChild(tviewVariables, parent, node.Caption, node.Data, node.Kind);
      if (node.ImageIndex >= 0) item->setIcon(0, FShared.ImageList1.GetIcon(node.ImageIndex));
      items.push_back(item);
    }
    for (size_t i = 0; i < items.size(); ++i) items[i]->setExpanded(nodes[i].Expanded);
  }
  tviewVariables->setUpdatesEnabled(true);
}

bool TSettingPage::LeftTreeHasFocus() const {
  for (const TOVPanel& panel : FHost.LeftPanels())
    if (panel.ovpPanel->IsOpen() && panel.ovpPanelTreeView != nullptr && panel.ovpPanelTreeView->hasFocus()) return true;
  return false;
}

void TSettingPage::UpdateLowerPanelVisibility() { paLower->setVisible(FShared.FOVPanelIndex > 1); }

void TSettingPage::ScrollBox_ConfigSourceResize() {
  static bool resizing = false;
  if (resizing || !IsDetailPanelOpen(TDetailPanel::dpConfigSource)) return;
  resizing = true;
  if (ScrollBox_ConfigSource->horizontalScrollBar()->isVisible()) {
    SetControlHeight(paConfigSource, S(174));
    SetControlHeight(ScrollBox_ConfigSource, S(143));
    RealignControls(paConfigSource);
  } else {
    SetControlHeight(paConfigSource, S(149));
  }
  UpdateLowerPanelHeight();
  resizing = false;
}

void TSettingPage::sbtViewConfigSourceClick() { OpenInShell(Str(edFile->text())); }

void TSettingPage::sbtEditConfigSourceClick() { EditInShell(Str(edFile->text())); }

}  // namespace vrd
