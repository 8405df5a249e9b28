// Custom panels of the main window: their trees built from the panel specification, the
// refresh, and the menu actions that change no XML.
#include <QAction>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "Source/map/OrvaneErrors.h"
#include "Source/map/OrvaneXmlDoc.h"
#include "admin/app/AlignPanel.h"
#include "admin/app/Guard.h"
#include "admin/app/ControlEvents.h"
#include "admin/app/CustomPanelTree.h"
#include "admin/app/MainWindow.h"
#include "admin/app/MessageBox.h"
#include "admin/app/QtText.h"
#include "admin/app/ShellActions.h"
#include "admin/app/SpeedButton.h"
#include "admin/controls/ControlTag.h"
#include "admin/model/ConfigGroup.h"
#include "admin/model/CustomPanelSpec.h"
#include "admin/model/ModelMessages.h"
#include "admin/model/PanelNode.h"
#include "admin/model/ScreenScaling.h"
#include "platform/Files.h"

namespace vrd {

void TfmMain::CreateCustomPanel(TOVPanel& Panel, QWidget* AOwner, TOrvaneXmlDoc* XmlPanelSpec, int32_t& Index) {
  Index = static_cast<int32_t>(FOVPanels.size());
  // Built as the built-in panels are, below the last panel of the side.
  const TPanelParts parts = CreateBuiltInPanel(QStringLiteral("_Custom%1").arg(Index));
  SetControlHeight(parts.Main, FOVPanelClosedHeight);
  parts.ArrowRight->hide();
  parts.Resize->setText(QStringLiteral("C"));
  QTreeWidget* tree = parts.Tree;
  connect(tree, &QTreeWidget::currentItemChanged, this,
          Guard([this, tree](QTreeWidgetItem* ANode, QTreeWidgetItem*) { OVPanelTreeViewChange(tree, ANode); }));
  connect(tree, &QTreeWidget::customContextMenuRequested, this,
          Guard([this, tree](const QPoint& APos) { OVPanelTreeViewContextPopup(tree, APos); }));
  TControlEvents::Of(tree).OnEnter = [this, tree](QWidget*) { OVPanelTreeViewEnter(tree); };
  WatchTreeMouseDown(tree);

  Panel = NewPanelRecord(String(), parts, 0);
  Panel.ovpXmlPanelSpec = XmlPanelSpec;
  Panel.ovpOpen = false;
  Panel.ovpHeight = FOVPanelClosedHeight;
  Panel.ovpLastOpenHeight = 200;
  Panel.ovpMinHeight = 200;
  FOVPanels.push_back(std::move(Panel));
}

void TfmMain::InitCustomPanelSpec(int32_t Index) {
  TOVPanel& panel = FOVPanels.at(static_cast<size_t>(Index));
  // The tree's nodes point into the old panel specification.
  panel.ovpPanelTreeView->clear();
  panel.ovpCustomPanelSpec.reset();
  panel.ovpCustomPanelSpec = std::make_unique<TOVCustomPanelSpec>();
  TOVCustomPanelSpec& spec = *panel.ovpCustomPanelSpec;
  spec.SetXmlSpecExpanded(panel.ovpXmlPanelSpecExpanded);
  try {
    spec.Init(*panel.ovpXmlPanelSpec);
  } catch (const std::exception& e) {
    ShowMessage(ExceptionText(e));
  }
  panel.ovpXmlPanelSpecExpanded = true;
  panel.ovpName = spec.GetPanelTitle();
  panel.ovpPanelTitleText->setText(ToQString(panel.ovpName));
  panel.ovpPanelTitleText->adjustSize();
  panel.ovpMinHeight = spec.GetMinHeight();
  RefreshCustomPanelTree(FOVPanels, Index, true);
  if (panel.ovpPanelTreeView->topLevelItemCount() > 0)
    panel.ovpPanelTreeView->setCurrentItem(panel.ovpPanelTreeView->topLevelItem(0));
}

void TfmMain::RefreshCustomPanelTree(TOVPanelArray& Panels, int32_t Index, bool RefreshOnly) {
  TOVPanel& panel = Panels.at(static_cast<size_t>(Index));
  QTreeWidget* tree = panel.ovpPanelTreeView;
  TOVCustomPanelSpec* spec = panel.ovpCustomPanelSpec.get();
  try {
    tree->clear();
    if (!RefreshOnly) spec->RefreshPanelSpec(true);
    else if (spec->GetLastError().empty()) spec->RefreshPanelSpec(false);
    if (spec->GetRootNode() == nullptr) throw Exception(String(kSErrorPanelDisabled));
    AddCpsNodeToTree(tree, nullptr, spec->GetRootNode(), &FShared.ImageList1);
  } catch (const std::exception&) {
    tree->clear();
    new QTreeWidgetItem(tree, QStringList(ToQString(kSErrorPanelDisabled)));
  }
  const bool ok = spec != nullptr && spec->GetInitOK() && spec->GetRefreshOk();
  if (panel.ovpLastRefreshHadError && ok) {
    const QList<QAction*> items = SettingDetail1->actions();
    for (size_t i = 1; i < FDetailPanels.size(); ++i)
      if (static_cast<qsizetype>(i - 1) < items.size() && items[static_cast<qsizetype>(i - 1)]->isChecked())
        FDetailPanels[i].ovpUnHideRequired = true;
  }
  panel.ovpLastRefreshHadError = !ok;
}

void TfmMain::LoadDynamicConfig(TcpsNode* cpsNode, QTreeWidgetItem* tNode) {
  cpsNode->Refresh(true, cpsNode->ConfigFileErrors);
  qDeleteAll(tNode->takeChildren());
  for (const auto& child : cpsNode->Nodes) AddCpsNodeToTree(tNode->treeWidget(), tNode, child.get(), &FShared.ImageList1);
}

TcpsNode* TfmMain::SelectedCpsNode() const { return CpsNodeOf(ActiveTreeViewSelectedNode()); }

const TcpsMenuItem* TfmMain::SelectedMenuEntry(int32_t AMenuIndex) const {
  const TcpsNode* cps = SelectedCpsNode();
  if (cps == nullptr || AMenuIndex < 0 || static_cast<size_t>(AMenuIndex) >= cps->MenuItems.size()) return nullptr;
  return &cps->MenuItems[static_cast<size_t>(AMenuIndex)];
}

void TfmMain::SelectFirstActiveTreeNode() {
  QTreeWidget* tree = ActiveTreeView();
  if (tree != nullptr && tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

void TfmMain::RefreshActiveTreeView() {
  SelectFirstActiveTreeNode();
  RefreshCustomPanelClick(-1);
}

void TfmMain::RefreshCustomPanelClick(int32_t AMenuIndex) {
  if (SelectedCpsNode() == nullptr) return;
  TOVPanel& panel = FOVPanels.at(static_cast<size_t>(FShared.FOVPanelIndex));
  // A reread document no longer holds the elements the panel specification points to, so the
  // panel specification is made anew also when the file fails to load.
  if (panel.ovpXmlPanelSpec->HasChangedOnDisk()) {
    panel.ovpXmlPanelSpec->LoadFile();
    panel.ovpXmlPanelSpecExpanded = false;
    InitCustomPanelSpec(FShared.FOVPanelIndex);
  }
  RefreshCustomPanelTree(FOVPanels, FShared.FOVPanelIndex, false);
  SelectFirstActiveTreeNode();
}

void TfmMain::RefreshAfterErrorClick(int32_t AMenuIndex) { InitCustomPanelSpec(FShared.FOVPanelIndex); }

void TfmMain::ExpandAllClick(int32_t AMenuIndex) { ExpandOrCollapseAll(true); }

void TfmMain::CollapseAllClick(int32_t AMenuIndex) { ExpandOrCollapseAll(false); }

void TfmMain::ExpandOrCollapseAll(bool AExpand) {
  QTreeWidget* tree = ActiveTreeView();
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  if (node == nullptr) return;
  tree->setUpdatesEnabled(false);
  SetExpandedBelow(node, AExpand);
  tree->setUpdatesEnabled(true);
  OVPanelTreeViewChange(tree, node);
}

void TfmMain::SettingFileClick(int32_t AMenuIndex) {
  const TcpsMenuItem* entry = SelectedMenuEntry(AMenuIndex);
  if (entry == nullptr) return;
  TConfigGroup* group = SelectedCpsNode()->ConfigGroup.get();
  auto setting = [group](const String& ID) { return group != nullptr ? group->SettingByID(ID) : String(); };
  const String folder = setting(entry->miSettingIDForFolder);
  const String name = setting(entry->miSettingIDForFilename);
  String file;
  if (!entry->misettingIDForFileSpec.empty()) file = setting(entry->misettingIDForFileSpec);
  else if (!folder.empty()) file = folder + u"/" + name;
  else file = name;
  ShellFileAction(entry->miAction, file);
}

void TfmMain::ConfigFileSpecsIndexFileClick(int32_t AMenuIndex) {
  const TcpsMenuItem* entry = SelectedMenuEntry(AMenuIndex);
  if (entry == nullptr) return;
  const TOVCustomPanelSpec* spec = FOVPanels.at(static_cast<size_t>(FShared.FOVPanelIndex)).ovpCustomPanelSpec.get();
  const int32_t index = SelectedCpsNode()->NodeConfigFileSpecsIndex;
  if (spec == nullptr || index < 0 || static_cast<size_t>(index) >= spec->GetConfigFileSpecs().size()) return;
  ShellFileAction(entry->miAction, spec->GetConfigFileSpecs()[static_cast<size_t>(index)].cfFileSpec);
}

void TfmMain::ShellFileAction(TmiAction AAction, const String& AFile) {
  // A file that resolved to nothing names no target.
  if (AFile.empty()) return;
  switch (AAction) {
    case TmiAction::miaEditSettingFile:
    case TmiAction::miaEditConfigFileSpecsIndexFile: EditInShell(AFile); break;
    case TmiAction::miaViewSettingFile:
    case TmiAction::miaViewConfigFileSpecsIndexFile: OpenInShell(AFile); break;
    default: OpenFolderInShell(ExtractFilePath(AFile)); break;
  }
}

void TfmMain::OpenFolderInShell(const String& Folder) {
  String folder = Folder;
  if (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  OpenInShell(folder);
}

void TfmMain::PanelLinkClick(QWidget* Sender) {
  const intptr_t tag = GetControlTag(Sender);
  const intptr_t panelIndex = tag / 100;
  const int link = static_cast<int>(tag % 100);
  if (panelIndex < 0 || static_cast<size_t>(panelIndex) >= FOVPanels.size()) return;
  const TOVCustomPanelSpec* spec = FOVPanels[static_cast<size_t>(panelIndex)].ovpCustomPanelSpec.get();
  if (spec == nullptr || link >= spec->GetConfigManagerLinks().GetCount()) return;
  ShellOpen(spec->GetConfigManagerLinks().GetValueFromIndex(link), String(), SW_SHOWNORMAL);
}

void TfmMain::CustomPanelTreeViewChange(QTreeWidgetItem* Node) {
  QFont font = laDetailTitle->font();
  font.setBold(true);
  font.setPointSize(14);
  laDetailTitle->setFont(font);
  laDetailTitle->clear();
  laDetailTitle->move(ScaleForDpi(28), laDetailTitle->y());

  TcpsNode* cps = CpsNodeOf(Node);
  if (cps != nullptr) {
    const std::vector<TCustomMenuEntry> entries = CustomPanelMenuEntries(*cps, Node->isExpanded());
    for (size_t i = 0; i < entries.size(); ++i)
      AddActionMenuItem(entries[i].Caption, CustomMenuHandler(entries[i].Action, static_cast<int32_t>(i)),
                        entries[i].Enabled);
    if (cps->NodeType == TcpsNodeType::ntDynamicConfigFile && cps->ConfigFileStatus == TConfigFileStatus::cfsNotLoaded)
      Guarded([&] { LoadDynamicConfig(cps, Node); });
  }
  ShowOVNodeDetail();
  if (FAutoEnterEditMode) {
    FAutoEnterEditMode = false;
    if (!sbtEdit->isHidden()) MaintainCustomDetail(sbtEdit, TCustomDetailMode::cdmAdd);
  }
}

void TfmMain::RefreshCustomMenuStates() {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  const TcpsNode* cps = CpsNodeOf(node);
  if (cps == nullptr) return;
  const std::vector<TCustomMenuEntry> entries = CustomPanelMenuEntries(*cps, node->isExpanded());
  if (entries.size() != FActionMenuItems.size() || entries.size() != FPUMenuItems.size()) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    FActionMenuItems[i]->setEnabled(entries[i].Enabled);
    FPUMenuItems[i]->setEnabled(entries[i].Enabled);
  }
}

TfmMain::TMenuClickEvent TfmMain::CustomMenuHandler(TmiAction AAction, int32_t AMenuIndex) {
  void (TfmMain::*handler)(int32_t) = nullptr;
  switch (AAction) {
    case TmiAction::miaNone: return nullptr;
    case TmiAction::miaRefresh: handler = &TfmMain::RefreshCustomPanelClick; break;
    case TmiAction::miaEditSettingFile:
    case TmiAction::miaViewSettingFile:
    case TmiAction::miaOpenSettingFolder: handler = &TfmMain::SettingFileClick; break;
    case TmiAction::miaExpandAll: handler = &TfmMain::ExpandAllClick; break;
    case TmiAction::miaCollapseAll: handler = &TfmMain::CollapseAllClick; break;
    case TmiAction::miaRefreshAfterError: handler = &TfmMain::RefreshAfterErrorClick; break;
    case TmiAction::miaAddXmlNode:
    case TmiAction::miaDuplicateXmlNode: handler = &TfmMain::AddOrDuplicateXmlNodeClick; break;
    case TmiAction::miaRenameXmlNodeIdentifier: handler = &TfmMain::RenameXmlNodeIdentifierClick; break;
    case TmiAction::miaDeleteXmlNodeIfEmpty: handler = &TfmMain::DeleteXmlNodeIfEmptyClick; break;
    case TmiAction::miaEditConfigFileSpecsIndexFile:
    case TmiAction::miaViewConfigFileSpecsIndexFile:
    case TmiAction::miaOpenConfigFileSpecsIndexFileFolder: handler = &TfmMain::ConfigFileSpecsIndexFileClick; break;
  }
  return [this, handler, AMenuIndex](QAction*) { (this->*handler)(AMenuIndex); };
}

}  // namespace vrd
