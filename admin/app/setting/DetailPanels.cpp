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
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

namespace {

constexpr int32_t kHints = 1;
constexpr int32_t kConfigSource = 3;
constexpr int32_t kOverrides = 4;

}  // namespace

bool TSettingPage::AnySettingDetailPanelOpen() const {
  for (int32_t i : {kHints, kConfigSource, kOverrides})
    if (FDetailPanels[static_cast<size_t>(i)].ovpOpen) return true;
  return false;
}

// Open: at its minimum height, its tree in the tab order; closed: its title bar alone. The
// memo of Hints and the grid of Overrides never take a tab stop.
void TSettingPage::SetDetailPanelOpen(int32_t Index, bool AOpen) {
  TOVPanel& panel = FDetailPanels[static_cast<size_t>(Index)];
  ShowPanelOpen(panel, AOpen);
  panel.ovpOpen = AOpen;
  SetTreeTabStop(panel, AOpen);
  if (Index == kHints) meSettingDetail->setFocusPolicy(Qt::ClickFocus);
  if (Index == kOverrides) FOverridesByContextEditor->setFocusPolicy(Qt::ClickFocus);
  SetPanelHeight(panel, AOpen ? panel.ovpMinHeight : OnGetPanelClosedHeight());
  UpdateLowerPanelHeight();
}

void TSettingPage::DetailPanelOpen(int32_t Index) {
  SetDetailPanelOpen(Index, true);
  KeepPageRoom(Index);
  if ((Index == kHints || Index == kConfigSource || Index == kOverrides) &&
      (FFirstDisplayedSettingIndex != -1 || FLastHighlightedSettingIndex != -1)) {
    const int32_t row = FLastHighlightedSettingIndex != -1 ? FLastHighlightedSettingIndex : FFirstDisplayedSettingIndex;
    QWidget* control = SettingRowControl(row);
    ShowSettingDetail(control);
    if (control != nullptr && control->isVisible()) {
      SelectSettingRow(row);
      if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->deselect();
    }
  }
}

void TSettingPage::DetailPanelClose(int32_t Index) {
  SetDetailPanelOpen(Index, false);
  if (!AnySettingDetailPanelOpen()) UnhighlightLastSettingRow();
}

void TSettingPage::DetailPanelHide(int32_t Index) {
  TOVPanel& panel = FDetailPanels[static_cast<size_t>(Index)];
  if (panel.ovpOpen) DetailPanelClose(Index);
  panel.ovpPanelMain->hide();
  panel.ovpVisible = false;
  UpdateLowerPanelHeight();
}

void TSettingPage::DetailPanelUnHide(int32_t Index) {
  TOVPanel& panel = FDetailPanels[static_cast<size_t>(Index)];
  panel.ovpPanelMain->show();
  panel.ovpVisible = true;
  UpdateLowerPanelHeight();
  RestackDetailPanels();
  if (!panel.ovpOpen) DetailPanelOpen(Index);
  else KeepPageRoom(Index);
}

// The visible panels aligned afresh in index order, so that they stand in that order.
void TSettingPage::RestackDetailPanels() {
  for (const TOVPanel& panel : FDetailPanels)
    if (panel.ovpVisible) SetAlign(panel.ovpPanelMain, TAlign::alNone);
  int32_t top = 0;
  for (const TOVPanel& panel : FDetailPanels) {
    if (!panel.ovpVisible) continue;
    panel.ovpPanelMain->move(panel.ovpPanelMain->x(), top);
    SetAlign(panel.ovpPanelMain, TAlign::alTop);
    top += panel.ovpPanelMain->height() + ScaleForDpi(1);
  }
}

void TSettingPage::KeepPageRoom(int32_t AKeep) {
  if (paLower->isHidden() || paSequence->isHidden() || FSettingArray.empty()) return;
  // The page and the panels share the right-hand side below the detail title.
  QWidget* side = paSequence->parentWidget();
  QWidget* detailTitle = paContext->parentWidget();
  int32_t shared = side->height() - paTitle_Properties->height();
  for (QWidget* bar : {detailTitle, static_cast<QWidget*>(paExtra_Properties),
                       static_cast<QWidget*>(paExtraLower_Properties)})
    if (!bar->isHidden()) shared -= bar->height();
  const int32_t rows = paPropertyValues->widget()->childrenRect().bottom() + 1 + ScaleForDpi(10);
  const int32_t need = std::min(rows, shared / 2);
  for (int32_t i = static_cast<int32_t>(FDetailPanels.size()) - 1; i >= 0 && shared - paLower->height() < need; --i)
    if (i != AKeep && FDetailPanels[static_cast<size_t>(i)].ovpOpen) DetailPanelClose(i);
}

void TSettingPage::DetailPanelToggleVisible(QAction* Sender) {
  const auto index = static_cast<int32_t>(GetControlTag(Sender));
  if (FDetailPanels[static_cast<size_t>(index)].ovpVisible) DetailPanelHide(index);
  else DetailPanelUnHide(index);
  Sender->setChecked(FDetailPanels[static_cast<size_t>(index)].ovpVisible);
}

void TSettingPage::HideAllDetailPanels() {
  for (int32_t i = 0; i < static_cast<int32_t>(FDetailPanels.size()); ++i) DetailPanelHide(i);
}

void TSettingPage::UpdateLowerPanelHeight() {
  int32_t height = 0;
  for (const TOVPanel& panel : FDetailPanels)
    if (panel.ovpVisible) height += panel.ovpPanelMain->height();
  SetControlHeight(paLower, height);
}

void TSettingPage::DetailPanelTitleMouseEnter(QWidget* Sender) {
  UnderlineTitle(FDetailPanels[static_cast<size_t>(PanelIndexOfSender(Sender))], true);
}

void TSettingPage::DetailPanelTitleMouseLeave(QWidget* Sender) {
  UnderlineTitle(FDetailPanels[static_cast<size_t>(PanelIndexOfSender(Sender))], false);
}

void TSettingPage::DetailPanelTitleArrowRightClick(QWidget* Sender) { DetailPanelOpen(PanelIndexOfSender(Sender)); }

void TSettingPage::DetailPanelTitleArrowDownClick(QWidget* Sender) { DetailPanelClose(PanelIndexOfSender(Sender)); }

void TSettingPage::DetailPanelTitleTextClick(QWidget* Sender) {
  const int32_t index = PanelIndexOfSender(Sender);
  if (FDetailPanels[static_cast<size_t>(index)].ovpOpen) DetailPanelClose(index);
  else DetailPanelOpen(index);
}

void TSettingPage::tviewVariablesEnter() {
  if (!AnySettingDetailPanelOpen() && FLastHighlightedSettingIndex != -1)
    HighlightSettingRow(FLastHighlightedSettingIndex);
}

}  // namespace vrd
