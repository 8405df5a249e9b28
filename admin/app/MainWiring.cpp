// The wiring of the window's parts: what each asks of the rest of the window, answered by the
// part that owns it or by the window itself.
#include <QAction>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/Splitter.h"
#include "veredav/admin/app/accordion/Accordion.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/app/custom/CustomPanels.h"
#include "veredav/admin/app/detail/DetailView.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

void TfmMain::WireParts() {
  TMainMenus& menus = *FMainMenus;
  TAccordion& accordion = *FAccordion;
  TBranchTrees& trees = *FBranchTrees;
  TDetailView& detail = *FDetailView;
  TCustomPanels& custom = *FCustomPanels;
  TSettingPage& page = *FSettingPage;

  // ---- Menus --------------------------------------------------------------------------------
  menus.OnGetPanels = [&accordion]() -> TOVPanelArray& { return accordion.Get_OVPanels(); };
  menus.OnPanelOpen = [&accordion](int32_t AIndex) { accordion.OVPanelOpen(AIndex); };
  menus.OnPanelHide = [&accordion](int32_t AIndex) { accordion.OVPanelHide(AIndex); };
  menus.OnDetailPanelToggleVisible = [&page](QAction* ASender) { page.DetailPanelToggleVisible(ASender); };
  menus.OnSetFontSize = [&accordion](QAction* ASender) { accordion.SetFontSizeClick(ASender); };
  menus.OnIncreaseFontSize = [&accordion] { accordion.IncreaseFontSize1Click(); };
  menus.OnDecreaseFontSize = [&accordion] { accordion.DecreaseFontSize1Click(); };

  // ---- Accordion ----------------------------------------------------------------------------
  accordion.OnHideDetail = [this, &menus] {
    menus.ClearActionMenuItems();
    HideDetail();
  };
  accordion.OnCentreDetailTitle = [this] { CentreDetailTitle(); };
  accordion.OnGetDetailTitleShown = [this] { return !paDetailTitle->isHidden(); };
  accordion.OnShowDetailTitle = [this](bool AShown) { paDetailTitle->setVisible(AShown); };
  accordion.OnPanelTreeViewChange = [this](QTreeWidget* ATree, QTreeWidgetItem* ANode) {
    OVPanelTreeViewChange(ATree, ANode);
  };
  // The View > "Font" item of the new size is the one ticked.
  accordion.OnFontSizeSet = [&menus](int32_t ASize) {
    for (QAction* item : menus.FontSizeItems) item->setChecked(GetControlTag(item) == ASize);
  };
  accordion.OnShowNodeDetail = [&detail] { detail.ShowOVNodeDetail(); };

  // ---- Branch and local-keybox trees --------------------------------------------------------
  trees.OnGetActiveTreeView = [this] { return ActiveTreeView(); };
  trees.OnPopulateActiveTreeView = [this] { PopulateActiveTreeView(); };
  trees.OnKeyboxLocationOfSelection = [&detail] { return detail.KeyboxLocationOfSelection(); };
  trees.OnAddTreeActionItems = [this](const TTreeActionItems& AItems) { AddTreeActionItems(AItems); };
  trees.OnShowNodeDetail = [&detail] { detail.ShowOVNodeDetail(); };
  trees.OnTreeChange = [this](QTreeWidget* ATree, QTreeWidgetItem* ANode) { OVPanelTreeViewChange(ATree, ANode); };
  trees.OnTreeContextPopup = [this](QTreeWidget* ATree, const QPoint& APos) { OVPanelTreeViewContextPopup(ATree, APos); };
  trees.OnTreeEnter = [this](QTreeWidget* ATree) { OVPanelTreeViewEnter(ATree); };

  // ---- Detail tree --------------------------------------------------------------------------
  detail.OnShowCustomDetail = [this, &page] {
    paDetailTitle->hide();
    page.DisplayCustomDetail(FShared.FOVPanelIndex, TCustomDetailMode::cdmDisplay);
  };
  detail.OnShowTreeDetail = [this, &page] {
    paDetailTitle->show();
    page.hide();
  };
  detail.OnSetDetailTitle = [this](const String& ATitle) {
    laDetailTitle->setText(QString::fromStdU16String(ATitle + u" "));
    CentreDetailTitle();
  };
  detail.OnGetSelectedNode = [this] { return ActiveTreeViewSelectedNode(); };
  detail.OnGetNodeFolder = [&trees](const QTreeWidgetItem* ANode) { return trees.TreeNodeFolder(ANode); };
  detail.OnPopulateActiveTree = [this] { PopulateActiveTreeView(); };
  detail.OnDetailMenuItems = [this, &menus, &detail](const TTreeActionItems& AItems) {
    menus.ClearActionMenuItems();
    AddTreeActionItems(AItems);
    menus.SetMenuTree(detail.tviewDetail);
  };
  detail.OnPopupMenu = [&menus](const QPoint& AGlobalPos) { menus.PopupMenu1->popup(AGlobalPos); };

  // ---- Custom panels ------------------------------------------------------------------------
  custom.OnGetPanels = [&accordion]() -> TOVPanelArray& { return accordion.Get_OVPanels(); };
  custom.OnCreatePanel = [&accordion](const QString& ASuffix) { return accordion.CreatePanel(ASuffix); };
  custom.OnGetClosedHeight = [&accordion] { return accordion.Get_OVPanelClosedHeight(); };
  custom.OnWireTree = [this](QTreeWidget* tree) {
    connect(tree, &QTreeWidget::currentItemChanged, this,
            Guard([this, tree](QTreeWidgetItem* ANode, QTreeWidgetItem*) { OVPanelTreeViewChange(tree, ANode); }));
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            Guard([this, tree](const QPoint& APos) { OVPanelTreeViewContextPopup(tree, APos); }));
    TControlEvents::Of(tree).OnEnter = [this, tree](QWidget*) { OVPanelTreeViewEnter(tree); };
    WatchTreeMouseDown(tree);
    // The selected node opened or closed by hand: its Expand All and Collapse All follow.
    const auto expandedOrCollapsed = [this, tree](QTreeWidgetItem* ANode) {
      if (ANode == tree->currentItem() && FMainMenus->MenuTree() == tree) FCustomPanels->RefreshCustomMenuStates();
    };
    connect(tree, &QTreeWidget::itemExpanded, this, Guard(expandedOrCollapsed));
    connect(tree, &QTreeWidget::itemCollapsed, this, Guard(expandedOrCollapsed));
  };
  custom.OnGetActiveTreeView = [this] { return ActiveTreeView(); };
  custom.OnTreeViewChange = [this](QTreeWidget* ATree, QTreeWidgetItem* ANode) { OVPanelTreeViewChange(ATree, ANode); };
  // The detail panels ticked in View > "Setting Detail" come back with the recovered panel.
  custom.OnPanelRecovered = [&menus, &page] {
    const QList<QAction*> items = menus.SettingDetail1->actions();
    for (int32_t i = 1; i < kDetailPanelCount; ++i)
      if (i - 1 < items.size() && items[i - 1]->isChecked()) page.UnHideWithNextPage(static_cast<TDetailPanel>(i));
  };
  custom.OnResetDetailTitle = [this] { ResetDetailTitle(); };
  custom.OnAddActionMenuItem = [&menus](const String& ACaption, TCustomPanels::TMenuClickEvent AOnClick,
                                        bool AEnabled) { menus.AddActionMenuItem(ACaption, std::move(AOnClick), AEnabled); };
  custom.OnEnableActionMenuItems = [&menus](const std::vector<bool>& AEnabled) {
    if (AEnabled.size() != menus.ActionMenuItemCount()) return;
    for (size_t i = 0; i < AEnabled.size(); ++i) menus.EnableActionMenuItem(i, AEnabled[i]);
  };
  custom.OnShowNodeDetail = [&detail] { detail.ShowOVNodeDetail(); };
  custom.OnStartAddMode = [&page] { page.StartAddMode(); };

  WireSettingPage();
  accordion.SetRoomToKeep([&page] { return page.DetailSideMinWidth(); });
}

namespace {

// The window's answers to the setting page's queries, from the parts that hold them.
class TWindowPageHost final : public TSettingPageHost {
 public:
  TWindowPageHost(const TfmMain& AWindow, const TAccordion& AAccordion, const TCustomPanels& ACustom)
      : FWindow(AWindow), FAccordion(AAccordion), FCustom(ACustom) {}
  QTreeWidget* ActiveTreeView() const override { return FWindow.ActiveTreeView(); }
  TcpsNode* SelectedCpsNode() const override { return FCustom.SelectedCpsNode(); }
  const TOVPanelArray& LeftPanels() const override { return FAccordion.Get_OVPanels(); }
  int32_t PanelClosedHeight() const override { return FAccordion.Get_OVPanelClosedHeight(); }

 private:
  const TfmMain& FWindow;
  const TAccordion& FAccordion;
  const TCustomPanels& FCustom;
};

}  // namespace

std::unique_ptr<TSettingPageHost> TfmMain::MakePageHost() {
  return std::make_unique<TWindowPageHost>(*this, *FAccordion, *FCustomPanels);
}

void TfmMain::WireSettingPage() {
  TMainMenus& menus = *FMainMenus;
  TAccordion& accordion = *FAccordion;
  TCustomPanels& custom = *FCustomPanels;
  TSettingPage* page = FSettingPage;
  connect(page, &TSettingPage::HideDetailRequested, this, [this] { HideDetail(); });
  connect(page, &TSettingPage::UnHideDetailRequested, this,
          [this](bool AllowDetailPanels) { UnHideDetail(AllowDetailPanels); });
  connect(page, &TSettingPage::PanelLinkClicked, this, [&custom](QWidget* Sender) { custom.PanelLinkClick(Sender); });
  connect(page, &TSettingPage::ActiveTreeRefreshRequested, this, [&custom] { custom.RefreshActiveTreeView(); });
  connect(page, &TSettingPage::ActiveTreeRebuildRequested, this,
          [&custom](bool AElementsKept) { custom.RebuildActiveTree(AElementsKept); });
  connect(page, &TSettingPage::NodeSelectRequested, this, [this, &custom](const String& APath) {
    custom.SelectNodeByCaptionXPath(ActiveTreeView(), APath, true);
  });
  connect(page, &TSettingPage::CustomMenuStatesChanged, this, [&custom] { custom.RefreshCustomMenuStates(); });
  connect(page, &TSettingPage::MenusEnabled, this, [this, &menus](bool AEnabled) {
    for (QAction* item : menuBar()->actions()) item->setEnabled(AEnabled);
    // An Action menu without items stays disabled.
    if (AEnabled) menus.EnableActionMenuTitle();
  });
  connect(page, &TSettingPage::LeftSideEnabled, this, [&accordion](bool AEnabled) { accordion.SetSideEnabled(AEnabled); });
  connect(page, &TSettingPage::DetailTitleCleared, this, [this] { laDetailTitle->clear(); });
  connect(page, &TSettingPage::SideRoomNeeded, this, [&accordion](int32_t ARoom) { accordion.KeepSideRoom(ARoom); });
  connect(page, &TSettingPage::DetailSideMinWidthChanged, this, [this, &accordion](int32_t AWidth) {
    setMinimumWidth(accordion.SideMinWidth() + AWidth);
  });
  connect(page, &TSettingPage::DetailPanelVisibilityChanged, this, [&menus](TDetailPanel APanel, bool AVisible) {
    menus.SettingDetail1->actions()[static_cast<int32_t>(APanel) - 1]->setChecked(AVisible);
  });
}

void TfmMain::ResetDetailTitle() {
  QFont font = laDetailTitle->font();
  font.setBold(true);
  font.setPointSize(14);
  laDetailTitle->setFont(font);
  laDetailTitle->clear();
  laDetailTitle->move(ScaleForDpi(28), laDetailTitle->y());
}

}  // namespace vrd
