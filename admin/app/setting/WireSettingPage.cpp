// The window's wiring of the setting page: what the page asks of the rest of the window.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTreeWidget>

#include <algorithm>

#include "admin/app/AlignPanel.h"
#include "admin/app/MainWindow.h"
#include "admin/app/Splitter.h"
#include "admin/app/setting/SettingPage.h"

namespace vrd {

void TfmMain::WireSettingPage() {
  TSettingPage& page = *FSettingPage;
  page.OnHideDetail = [this] { HideDetail(); };
  page.OnUnHideDetail = [this](bool AllowDetailPanels) { UnHideDetail(AllowDetailPanels); };
  page.OnActiveTreeView = [this] { return ActiveTreeView(); };
  page.OnSelectedCpsNode = [this] { return SelectedCpsNode(); };
  page.OnGetPanels = [this]() -> const TOVPanelArray& { return FOVPanels; };
  page.OnGetPanelClosedHeight = [this] { return FOVPanelClosedHeight; };
  page.OnPanelLinkClick = [this](QWidget* Sender) { PanelLinkClick(Sender); };
  page.OnRefreshActiveTreeView = [this] { RefreshActiveTreeView(); };
  page.OnSelectNodeByCaptionXPath = [this](const String& APath) { SelectNodeByCaptionXPath(ActiveTreeView(), APath, true); };
  page.OnRefreshCustomMenuStates = [this] { RefreshCustomMenuStates(); };
  page.OnEnableMenus = [this](bool AEnabled) {
    for (QAction* item : menuBar()->actions()) item->setEnabled(AEnabled);
    // An Action menu without items stays disabled.
    if (AEnabled) EnableActionMenuTitle();
  };
  page.OnEnableLHS = [this](bool AEnabled) { paLHS->setEnabled(AEnabled); };
  page.OnClearDetailTitle = [this] { laDetailTitle->clear(); };
  page.OnKeepSideRoom = [this](int32_t ARoom) {
    if (paLHS->isHidden()) return;
    if (FSideWidth <= 0) FSideWidth = paLHS->width();
    // The left-hand side has the width it was given, as far as the right-hand side keeps its room.
    const int32_t room = Panel2->width() - Splitter1->width() - ARoom;
    const int32_t width = std::max(paLHS->minimumWidth(), std::min(FSideWidth, room));
    if (width == paLHS->width()) return;
    SetControlWidth(paLHS, width);
    PositionSplitterLatch();
  };
  page.OnDetailSideMinWidth = [this](int32_t AWidth) {
    setMinimumWidth(paLHS->minimumWidth() + Splitter1->width() + AWidth);
  };
  page.OnDetailPanelVisible = [this](int32_t Index, bool AVisible) {
    SettingDetail1->actions()[Index - 1]->setChecked(AVisible);
  };
  Splitter1->RoomToKeep = [this] { return FSettingPage->DetailSideMinWidth(); };
}

}  // namespace vrd
