// The stack of detail panels below the property page: Errors, Hints, Variables, Config Source
// and Overrides by Context, each opened, closed, hidden and shown again on its own.
#include <QAction>
#include <QScrollArea>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "admin/app/AlignPanel.h"
#include "admin/app/AppMessages.h"
#include "admin/app/ControlEvents.h"
#include "admin/app/QtText.h"
#include "admin/app/setting/SettingPage.h"
#include "admin/controls/ControlTag.h"
#include "admin/controls/ValueListEditor.h"
#include "admin/model/ScreenScaling.h"

namespace vrd {

namespace {

constexpr int32_t kHints = 1;
constexpr int32_t kConfigSource = 3;
constexpr int32_t kOverrides = 4;

// What the detail panels are built from, in their order.
struct TDetailPanelSpec {
  const char16_t* Name;
  const char16_t* Title;
  int32_t MinHeight;
};
constexpr TDetailPanelSpec kDetailPanelSpecs[] = {{kSDetailErrors, kSDetailErrors, 55},
                                                  {kSDetailHints, kSDetailHints, 151},
                                                  {kSDetailVariables, kSDetailVariables, 115},
                                                  {kSDetailConfigSourceName, kSDetailConfigSourceTitle, 165},
                                                  {kSDetailOverridesName, kSDetailOverridesTitle, 158}};

int32_t PanelIndexOfSender(const QWidget* Sender) {
  return static_cast<int32_t>(GetControlTag(Sender->parentWidget()->parentWidget()));
}

}  // namespace

void TSettingPage::InitDetailPanels() {
  FDetailPanels.clear();
  const TPanelParts parts[] = {
      {paErrors, paTitle_Errors, imgTitleBar_Errors, imgArrowRight_Errors, imgArrowDown_Errors, laTitle_Errors,
       laMouseOver_Errors, paDetail_Errors, paExtra_Errors, nullptr},
      {paDetail, paTitle_Detail, imgTitleBar_Detail, imgArrowRight_Detail, imgArrowDown_Detail, laTitle_Detail,
       laMouseOver_Detail, paDetail_Detail, paExtra_Detail, nullptr},
      {paVariables, paTitle_Variables, imgTitleBar_Variables, imgArrowRight_Variables, imgArrowDown_Variables,
       laTitle_Variables, laMouseOver_Variables, paDetail_Variables, paExtra_Variables, tviewVariables},
      {paConfigSource, paTitle_ConfigSource, imgTitleBar_ConfigSource, imgArrowRight_ConfigSource,
       imgArrowDown_ConfigSource, laTitle_ConfigSource, laMouseOver_ConfigSource, paDetail_ConfigSource,
       paExtra_ConfigSource, nullptr},
      {paContextValues, paTitle_Context, imgTitleBar_Context, imgArrowRight_Context, imgArrowDown_Context,
       laTitle_Context, laMouseOver_Context, paDetail_Context, paExtra_Context, nullptr}};
  for (size_t i = 0; i < std::size(parts); ++i) {
    TOVPanel panel = NewPanelRecord(kDetailPanelSpecs[i].Name, parts[i], kDetailPanelSpecs[i].MinHeight);
    panel.ovpPanelTitleText->setText(ToQString(kDetailPanelSpecs[i].Title));
    panel.ovpPanelTitleText->adjustSize();
    SetAlign(panel.ovpPanelMain, TAlign::alTop);
    SetControlTag(panel.ovpPanelMain, static_cast<intptr_t>(i));
    panel.ovpPanelTitleArrowRight->move(ScaleForDpi(13), panel.ovpPanelTitleArrowRight->y());
    panel.ovpPanelTitleArrowDown->move(ScaleForDpi(10), panel.ovpPanelTitleArrowDown->y());
    panel.ovpPanelTitleArrowRight->show();
    panel.ovpOpen = false;
    panel.ovpVisible = true;
    panel.ovpHeight = OnGetPanelClosedHeight();
    WireDetailTitleBar(panel);
    FDetailPanels.push_back(std::move(panel));
  }
}

void TSettingPage::SetUpDetailPanels() {
  InitDetailPanels();
  for (int32_t i = 0; i < static_cast<int32_t>(FDetailPanels.size()); ++i) DetailPanelClose(i);
  DetailPanelHide(0);
  DetailPanelHide(3);
}

void TSettingPage::WireDetailTitleBar(const TOVPanel& APanel) {
  TControlEvents& text = TControlEvents::Of(APanel.ovpPanelTitleText);
  TControlEvents& right = TControlEvents::Of(APanel.ovpPanelTitleArrowRight);
  TControlEvents& down = TControlEvents::Of(APanel.ovpPanelTitleArrowDown);
  text.OnClick = [this](QWidget* ASender) { DetailPanelTitleTextClick(ASender); };
  text.OnMouseEnter = [this](QWidget* ASender) { DetailPanelTitleMouseEnter(ASender); };
  text.OnMouseLeave = [this](QWidget* ASender) { DetailPanelTitleMouseLeave(ASender); };
  right.OnClick = [this](QWidget* ASender) { DetailPanelTitleArrowRightClick(ASender); };
  down.OnClick = [this](QWidget* ASender) { DetailPanelTitleArrowDownClick(ASender); };
}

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
