// The stack of detail panels below the property page: Errors, Hints, Variables, Config Source
// and Overrides by Context, each opened, closed, hidden and shown again on its own.
#include <QAction>
#include <QScrollArea>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/app/setting/SettingTitleBar.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

namespace {

// The stack holds the panels in the order of TDetailPanel, so the enum value is the panel's index
// there; KeepPageRoom counts back through the same indices.
int32_t IndexOf(TDetailPanel APanel) { return static_cast<int32_t>(APanel); }

}  // namespace

// A slot not yet filled with a panel counts as closed.
bool TSettingPage::IsDetailPanelOpen(TDetailPanel APanel) const {
  const TCollapsiblePanel* panel = FDetailPanels[static_cast<size_t>(APanel)];
  return panel != nullptr && panel->IsOpen();
}

// Only these three show the selected setting, so they alone decide whether its row stays
// highlighted; Errors and Variables are left out.
bool TSettingPage::AnySettingDetailPanelOpen() const {
  for (TDetailPanel panel : {TDetailPanel::dpHints, TDetailPanel::dpConfigSource, TDetailPanel::dpOverrides})
    if (IsDetailPanelOpen(panel)) return true;
  return false;
}

// Open: at its minimum height, its tree in the tab order; closed: its title bar alone. The
// memo of Hints and the grid of Overrides never take a tab stop.
void TSettingPage::SetDetailPanelOpen(TDetailPanel APanel, bool AOpen) {
  FDetailStack->SetPanelOpenAtMinimum(IndexOf(APanel), AOpen);
  UpdateLowerPanelHeight();
}

void TSettingPage::DetailPanelOpen(TDetailPanel APanel) {
  SetDetailPanelOpen(APanel, true);
  // Room is made before the panel is filled: other open panels may close, never this one.
  KeepPageRoom(APanel);
  if ((APanel == TDetailPanel::dpHints || APanel == TDetailPanel::dpConfigSource ||
       APanel == TDetailPanel::dpOverrides) &&
      (FFirstDisplayedSettingIndex != -1 || FLastHighlightedSettingIndex != -1)) {
    // The last highlighted row wins over the first displayed one; e.g. highlighted -1 and first
    // displayed 3 gives row 3.
    const int32_t row = FLastHighlightedSettingIndex != -1 ? FLastHighlightedSettingIndex : FFirstDisplayedSettingIndex;
    QWidget* control = SettingRowControl(row);
    ShowSettingDetail(control);
    // The row is selected only when its control is on screen; the deselect keeps an edit's text
    // from staying selected after it takes the row.
    if (control != nullptr && control->isVisible()) {
      SelectSettingRow(row);
      if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->deselect();
    }
  }
}

void TSettingPage::DetailPanelClose(TDetailPanel APanel) {
  SetDetailPanelOpen(APanel, false);
  // Closing the last of the three setting panels drops the row highlight.
  if (!AnySettingDetailPanelOpen()) UnhighlightLastSettingRow();
}

void TSettingPage::DetailPanelHide(TDetailPanel APanel) {
  TCollapsiblePanel& panel = Panel(APanel);
  // Closing before hiding runs the highlight check.
  if (panel.IsOpen()) DetailPanelClose(APanel);
  panel.hide();
  UpdateLowerPanelHeight();
}

void TSettingPage::DetailPanelUnHide(TDetailPanel APanel) {
  TCollapsiblePanel& panel = Panel(APanel);
  panel.show();
  UpdateLowerPanelHeight();
  // The shown panel gets its place back in the stack before it opens; an open one only asks for
  // room.
  FDetailStack->Restack();
  if (!panel.IsOpen()) DetailPanelOpen(APanel);
  else KeepPageRoom(APanel);
}

// Does nothing while the lower part or the page is hidden or there are no settings. The page may
// keep up to half the shared height: need is the property rows' height plus 10 scaled pixels,
// capped at shared/2. E.g. shared 600 and rows 400 give need 300; with paLower at 350 the room
// left is 250, so open panels are closed from the last index down, sparing AKeep, until it reaches
// 300.
void TSettingPage::KeepPageRoom(std::optional<TDetailPanel> AKeep) {
  if (paLower->isHidden() || isHidden() || FSettingArray.empty()) return;
  // The page and the panels share the right-hand side below the detail title.
  QWidget* side = parentWidget();
  QWidget* detailTitle = FTitleBar->DetailTitle();
  int32_t shared = side->height() - paTitle_Properties->height();
  for (QWidget* bar : {detailTitle, static_cast<QWidget*>(paExtra_Properties),
                       static_cast<QWidget*>(paExtraLower_Properties)})
    if (!bar->isHidden()) shared -= bar->height();
  const int32_t rows = paPropertyValues->widget()->childrenRect().bottom() + 1 + ScaleForDpi(10);
  const int32_t need = std::min(rows, shared / 2);
  // Each close shrinks paLower through UpdateLowerPanelHeight, so the condition is checked again
  // after every one.
  for (int32_t i = FDetailStack->Count() - 1; i >= 0 && shared - paLower->height() < need; --i) {
    const auto panel = static_cast<TDetailPanel>(i);
    if (panel != AKeep && IsDetailPanelOpen(panel)) DetailPanelClose(panel);
  }
}

void TSettingPage::DetailPanelToggleVisible(QAction* Sender) {
  const auto panel = static_cast<TDetailPanel>(GetControlTag(Sender));
  if (!DetailPanel(panel).isHidden()) DetailPanelHide(panel);
  else DetailPanelUnHide(panel);
  // The check mark follows the panel's visibility after the toggle.
  Sender->setChecked(!DetailPanel(panel).isHidden());
}

void TSettingPage::HideAllDetailPanels() {
  for (int32_t i = 0; i < kDetailPanelCount; ++i) DetailPanelHide(static_cast<TDetailPanel>(i));
}

void TSettingPage::UpdateLowerPanelHeight() { SetControlHeight(paLower, FDetailStack->VisibleHeight()); }

void TSettingPage::DetailPanelTitleTextClick(TDetailPanel APanel) {
  if (DetailPanel(APanel).IsOpen()) DetailPanelClose(APanel);
  else DetailPanelOpen(APanel);
}

// Highlights the last highlighted row again, but only while none of the three setting panels is
// open.
void TSettingPage::tviewVariablesEnter() {
  if (!AnySettingDetailPanelOpen() && FLastHighlightedSettingIndex != -1)
    HighlightSettingRow(FLastHighlightedSettingIndex);
}

}  // namespace vrd
