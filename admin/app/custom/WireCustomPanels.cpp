// The custom panels' events set to what the window offers: the left-hand panels and their
// dispatch, the menus, the detail title and the setting page.
#include <QAction>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "admin/app/ControlEvents.h"
#include "admin/app/Guard.h"
#include "admin/app/MainWindow.h"
#include "admin/app/SpeedButton.h"
#include "admin/model/ScreenScaling.h"

namespace vrd {

void TfmMain::WireCustomPanels() {
  // Every event captures the window, so this must run before the custom panels call any of them.
  TCustomPanels& panels = *FCustomPanels;
  panels.OnGetPanels = [this]() -> TOVPanelArray& { return FOVPanels; };
  panels.OnCreatePanelParts = [this](const QString& ASuffix) { return CreateBuiltInPanel(ASuffix); };
  panels.OnGetClosedHeight = [this] { return FOVPanelClosedHeight; };
  // Each new tree gets the built-in trees' wiring: selection change and context menu, both through
  // Guard, focus entry and mouse down.
  panels.OnWireTree = [this](QTreeWidget* tree) {
    connect(tree, &QTreeWidget::currentItemChanged, this,
            Guard([this, tree](QTreeWidgetItem* ANode, QTreeWidgetItem*) { OVPanelTreeViewChange(tree, ANode); }));
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            Guard([this, tree](const QPoint& APos) { OVPanelTreeViewContextPopup(tree, APos); }));
    TControlEvents::Of(tree).OnEnter = [this, tree](QWidget*) { OVPanelTreeViewEnter(tree); };
    WatchTreeMouseDown(tree);
  };
  panels.OnGetActiveTreeView = [this] { return ActiveTreeView(); };
  panels.OnTreeViewChange = [this](QTreeWidget* ATree, QTreeWidgetItem* ANode) { OVPanelTreeViewChange(ATree, ANode); };
  panels.OnPanelRecovered = [this] {
    const QList<QAction*> items = SettingDetail1->actions();
    // Action i-1 of SettingDetail1 stands for detail panel i, and panel 0 has no action. For
    // example, a checked action 0 marks FDetailPanels[1] to be shown again.
    for (size_t i = 1; i < FDetailPanels.size(); ++i)
      if (static_cast<qsizetype>(i - 1) < items.size() && items[static_cast<qsizetype>(i - 1)]->isChecked())
        FDetailPanels[i].ovpUnHideRequired = true;
  };
  panels.OnResetDetailTitle = [this] {
    QFont font = laDetailTitle->font();
    font.setBold(true);
    font.setPointSize(14);
    laDetailTitle->setFont(font);
    laDetailTitle->clear();
    // The title moves to x 28, scaled for DPI, and keeps its y.
    laDetailTitle->move(ScaleForDpi(28), laDetailTitle->y());
  };
  panels.OnAddActionMenuItem = [this](const String& ACaption, TMenuClickEvent AOnClick, bool AEnabled) {
    AddActionMenuItem(ACaption, std::move(AOnClick), AEnabled);
  };
  panels.OnEnableActionMenuItems = [this](const std::vector<bool>& AEnabled) {
    // Nothing changes unless both menus have exactly as many items as there are flags.
    if (AEnabled.size() != FActionMenuItems.size() || AEnabled.size() != FPUMenuItems.size()) return;
    for (size_t i = 0; i < AEnabled.size(); ++i) {
      FActionMenuItems[i]->setEnabled(AEnabled[i]);
      FPUMenuItems[i]->setEnabled(AEnabled[i]);
    }
  };
  panels.OnShowNodeDetail = [this] { ShowOVNodeDetail(); };
  panels.OnStartAddMode = [this] {
    // Add mode only opens when the Edit button is shown.
    if (!sbtEdit->isHidden()) MaintainCustomDetail(sbtEdit, TCustomDetailMode::cdmAdd);
  };
}

}  // namespace vrd
