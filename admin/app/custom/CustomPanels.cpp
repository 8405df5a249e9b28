// Custom panels of the main window: made for the command line, their trees built from the
// panel specification, the refresh, and the menu actions that change no XML.
#include <QAction>
#include <QLabel>
#include <QTreeWidget>

#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/CustomPanelTree.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/app/custom/CustomPanelMessages.h"
#include "veredav/admin/app/custom/CustomPanels.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

TCustomPanels::TCustomPanels(TWindowShared& AShared) : FShared(AShared) {}

// The reading never throws. A branch without a panel file, or a panel file that does not load,
// leaves XmlPanelSpec null with Refusal saying why. A panel specification whose Init fails still
// comes back, with its text in InitMessage. Anything else raised is kept in Raised. So the
// branches can be read before the window has its controls, and every failure is told later by
// AddCommandLineBranch.
TCustomPanels::TReadBranch TCustomPanels::ReadBranch(const String& ABranch) {
  TReadBranch read;
  read.Branch = ABranch;
  try {
    TKeyedDetail detail;
    // An empty name means the branch has no panel file under the custom panel key; detail then
    // holds the reason that Refusal appends.
    const String file = KeyedFileNameForBranch(ABranch, kSCustomPanelKeyGroup, kSCustomPanelKey,
                                               TContextUsage::cxNone, TUserNameUsage::usrNone, String(), detail);
    if (file.empty()) {
      read.Refusal = kSCustomPanelSpecBranchError + ABranch + kSErrorSeparator + detail.ErrorMessage;
      return read;
    }
    read.XmlPanelSpec = FShared.FOVForCustomPanels->ActivateTempKeyDoc(file, kSCustomPanelRootNode);
    if (read.XmlPanelSpec == nullptr) {
      read.Refusal = kSCustomPanelSpecError + FShared.FOVForCustomPanels->GetKeyLastError();
      return read;
    }
    // The specification is read not expanded, with its context lists deferred, so that
    // FillContextValues can make them later on the thread of StartContextValues.
    read.Spec = ReadPanelSpec(*read.XmlPanelSpec, false, read.InitMessage, true);
  } catch (...) {
    // Raised again where the panel would have been made.
    read.Raised = std::current_exception();
  }
  return read;
}

void TCustomPanels::ReadCommandLineBranch(const String& ABranch) {
  // While the context lists are being made, the branches read are theirs.
  FinishContextValues();
  // Records are kept in command-line order, because AddCommandLineBranch only ever takes the front
  // record, and only when its branch matches.
  FReadBranches.push_back(ReadBranch(ABranch));
}

void TCustomPanels::StartContextValues() {
  // The earlier thread is joined before a new one starts, so two threads never walk FReadBranches
  // at once.
  FinishContextValues();
  FContextValues = std::jthread([this] {
    for (TReadBranch& read : FReadBranches) FillContextValues(read);
  });
}

void TCustomPanels::FillContextValues(TReadBranch& ARead) {
  // Records with no specification, or whose reading raised, are skipped. An std::exception's text
  // only takes InitMessage when it is empty, so the first failure's message is the one kept. Any
  // other throw goes to Raised, which AddCommandLineBranch rethrows.
  if (ARead.Spec == nullptr || ARead.Raised) return;
  // What the lists raise is told where the panel is made, as a failure of the reading.
  try {
    ARead.Spec->FillDeferredContextValues();
  } catch (const std::exception& e) {
    if (ARead.InitMessage.empty()) ARead.InitMessage = ExceptionText(e);
  } catch (...) {
    ARead.Raised = std::current_exception();
  }
}

void TCustomPanels::FinishContextValues() {
  // A jthread that was never started, or was already joined, is not joinable, so this may be
  // called any number of times.
  if (FContextValues.joinable()) FContextValues.join();
}

void TCustomPanels::AddCommandLineBranch(const String& ABranch) {
  FinishContextValues();
  TReadBranch read;
  // Branches must be added in the order they were read. For example, with A and B read, adding B
  // first reads B again and leaves A at the front, still waiting.
  if (!FReadBranches.empty() && FReadBranches.front().Branch == ABranch) {
    read = std::move(FReadBranches.front());
    FReadBranches.pop_front();
  } else {
    read = ReadBranch(ABranch);
  }
  // Made already by StartContextValues, unless read just now.
  FillContextValues(read);
  // What the reading raised is rethrown here, where the panel would be made, and not on the thread
  // or before the window existed.
  if (read.Raised) std::rethrow_exception(read.Raised);
  if (read.XmlPanelSpec == nullptr) {
    ShowMessage(read.Refusal);
    return;
  }
  TOVPanel panel;
  int32_t index = -1;
  CreateCustomPanel(panel, read.XmlPanelSpec, index);
  // The new record is reached through its index, because CreateCustomPanel moved panel into the
  // array.
  if (index < 0) return;
  TOVPanel& made = OVPanels()[static_cast<size_t>(index)];
  made.ovpCustomPanelSpec = std::move(read.Spec);
  if (!read.InitMessage.empty()) ShowMessage(read.InitMessage);
  // Later rereads through InitCustomPanelSpec pass expanded true, unless RefreshCustomPanelClick
  // reset the flag after reloading the file from disk.
  made.ovpXmlPanelSpecExpanded = true;
  ShowCustomPanelSpec(index);
  OVPanels()[static_cast<size_t>(index)].ovpInCommandLine = true;
}

void TCustomPanels::CreateCustomPanel(TOVPanel& Panel, TOrvaneXmlDoc* XmlPanelSpec, int32_t& Index) {
  TOVPanelArray& panels = OVPanels();
  // The index is the size before the append. With three panels, for example, the new one gets
  // index 3 and the suffix "_Custom3".
  Index = static_cast<int32_t>(panels.size());
  // Built as the built-in panels are, below the last panel of the side.
  Panel = OnCreatePanel(QStringLiteral("_Custom%1").arg(Index));
  // The panel starts closed: its control and its planned height are both the closed height. The
  // open height and the minimum start at 200 until ShowCustomPanelSpec takes the minimum from the
  // specification.
  const int32_t closedHeight = OnGetClosedHeight();
  SetControlHeight(Panel.ovpPanel, closedHeight);
  OnWireTree(Panel.ovpPanelTreeView);
  Panel.ovpXmlPanelSpec = XmlPanelSpec;
  Panel.ovpPanel->SetPlannedHeight(closedHeight);
  Panel.ovpPanel->SetLastOpenHeight(200);
  Panel.ovpPanel->SetMinHeight(200);
  // The caller's Panel is left moved-from; it is reached afterwards through Index.
  panels.push_back(std::move(Panel));
}

std::unique_ptr<TOVCustomPanelSpec> TCustomPanels::ReadPanelSpec(TOrvaneXmlDoc& XmlPanelSpec, bool AExpanded,
                                                                 String& AMessage, bool ADeferContextValues) {
  auto spec = std::make_unique<TOVCustomPanelSpec>();
  spec->SetXmlSpecExpanded(AExpanded);
  spec->SetContextValuesDeferred(ADeferContextValues);
  // Only std::exception is caught, and its text goes to AMessage. The specification is still
  // returned, so callers get one even when Init failed. Other throws pass on to the caller.
  try {
    spec->Init(XmlPanelSpec);
  } catch (const std::exception& e) {
    AMessage = ExceptionText(e);
  }
  return spec;
}

void TCustomPanels::InitCustomPanelSpec(int32_t Index) {
  TOVPanel& panel = OVPanels().at(static_cast<size_t>(Index));
  // The tree's nodes point into the old panel specification.
  panel.ovpPanelTreeView->clear();
  // The old specification is destroyed before the new one is read from the same document.
  panel.ovpCustomPanelSpec.reset();
  String message;
  panel.ovpCustomPanelSpec = ReadPanelSpec(*panel.ovpXmlPanelSpec, panel.ovpXmlPanelSpecExpanded, message);
  if (!message.empty()) ShowMessage(message);
  panel.ovpXmlPanelSpecExpanded = true;
  ShowCustomPanelSpec(Index);
}

void TCustomPanels::ShowCustomPanelSpec(int32_t Index) {
  TOVPanel& panel = OVPanels().at(static_cast<size_t>(Index));
  // A specification must already be set, since it is dereferenced here.
  const TOVCustomPanelSpec& spec = *panel.ovpCustomPanelSpec;
  panel.ovpName = spec.GetPanelTitle();
  panel.ovpPanel->SetTitle(panel.ovpName);
  panel.ovpPanel->SetMinHeight(spec.GetMinHeight());
  RefreshCustomPanelTree(OVPanels(), Index, true);
  // Selecting the first node raises the tree's currentItemChanged, which the window dispatches.
  if (panel.ovpPanelTreeView->topLevelItemCount() > 0)
    panel.ovpPanelTreeView->setCurrentItem(panel.ovpPanelTreeView->topLevelItem(0));
}

void TCustomPanels::RefreshCustomPanelTree(TOVPanelArray& Panels, int32_t Index, bool RefreshOnly) {
  TOVPanel& panel = Panels.at(static_cast<size_t>(Index));
  QTreeWidget* tree = panel.ovpPanelTreeView;
  TOVCustomPanelSpec* spec = panel.ovpCustomPanelSpec.get();
  try {
    tree->clear();
    // RefreshOnly false reloads through RefreshPanelSpec(true). RefreshOnly true rebuilds with
    // RefreshPanelSpec(false), and only when the specification holds no last error.
    if (!RefreshOnly) spec->RefreshPanelSpec(true);
    else if (spec->GetLastError().empty()) spec->RefreshPanelSpec(false);
    // A missing root node is thrown so that it ends in the same single "disabled" item as any
    // other failure.
    if (spec->GetRootNode() == nullptr) throw Exception(String(model_texts::kSErrorPanelDisabled));
    AddCpsNodeToTree(tree, nullptr, spec->GetRootNode(), &FShared.ImageList1);
  } catch (const std::exception&) {
    tree->clear();
    new QTreeWidgetItem(tree, QStringList(ToQString(model_texts::kSErrorPanelDisabled)));
  }
  // OnPanelRecovered is called only on the change from a failed refresh to a good one. A failing
  // refresh followed by two good ones calls it once.
  const bool ok = spec != nullptr && spec->GetInitOK() && spec->GetRefreshOk();
  if (panel.ovpLastRefreshHadError && ok) OnPanelRecovered();
  panel.ovpLastRefreshHadError = !ok;
}

void TCustomPanels::LoadDynamicConfig(TcpsNode* cpsNode, QTreeWidgetItem* tNode) {
  // The node's configuration file is read again, with its errors going to the node's
  // ConfigFileErrors.
  cpsNode->Refresh(true, cpsNode->ConfigFileErrors);
  // The old child items are detached and deleted before the children are built from the node's
  // current Nodes.
  qDeleteAll(tNode->takeChildren());
  for (const auto& child : cpsNode->Nodes) AddCpsNodeToTree(tNode->treeWidget(), tNode, child.get(), &FShared.ImageList1);
}

QTreeWidgetItem* TCustomPanels::ActiveTreeViewSelectedNode() const {
  return SelectedNodeOf(ActiveTreeView());
}

TcpsNode* TCustomPanels::SelectedCpsNode() const { return CpsNodeOf(ActiveTreeViewSelectedNode()); }

const TcpsMenuItem* TCustomPanels::SelectedMenuEntry(int32_t AMenuIndex) const {
  const TcpsNode* cps = SelectedCpsNode();
  // Null when there is no selection, or when the index lies outside the node's MenuItems.
  if (cps == nullptr || AMenuIndex < 0 || static_cast<size_t>(AMenuIndex) >= cps->MenuItems.size()) return nullptr;
  return &cps->MenuItems[static_cast<size_t>(AMenuIndex)];
}

void TCustomPanels::SelectFirstActiveTreeNode() {
  QTreeWidget* tree = ActiveTreeView();
  if (tree != nullptr && tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

void TCustomPanels::RefreshActiveTreeView() {
  // A node is selected first because RefreshCustomPanelClick does nothing without one; its menu
  // index is not used.
  SelectFirstActiveTreeNode();
  RefreshCustomPanelClick(-1);
}

void TCustomPanels::RebuildActiveTree(bool AElementsKept) {
  QTreeWidget* tree = ActiveTreeView();
  // Only panels above kLocalPanel are rebuilt this way.
  if (tree == nullptr || FShared.FOVPanelIndex <= kLocalPanel) return;
  // The caption path, and with AElementsKept the element position, are taken before the refresh
  // destroys the items.
  String path = NodeCaptionPath(ActiveTreeViewSelectedNode());
  const TcpsNode* cps = AElementsKept ? SelectedCpsNode() : nullptr;
  const TOrvaneXmlDoc* doc = cps != nullptr && cps->NodeConfigFileNode != nullptr ? cps->NodeConfigFileDoc : nullptr;
  const TElementPosition position = doc != nullptr ? ElementPosition(cps->NodeConfigFileNode) : TElementPosition();
  // The nodes open before stay open.
  std::vector<String> opened;
  // A generic lambda that passes itself in, to recurse over every item.
  const auto collect = [&opened](const auto& self, const QTreeWidgetItem* ANode) -> void {
    if (ANode->isExpanded()) opened.push_back(NodeCaptionPath(ANode));
    for (int i = 0; i < ANode->childCount(); ++i) self(self, ANode->child(i));
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) collect(collect, tree->topLevelItem(i));
  RefreshCustomPanelTree(OVPanels(), FShared.FOVPanelIndex, true);
  // Dynamic configuration files on a path are loaded while the path is followed, so nodes below
  // them can be found again.
  const TDynamicConfigLoader loader = [this](TcpsNode* Cps, QTreeWidgetItem* Node) { LoadDynamicConfig(Cps, Node); };
  for (const String& open : opened) {
    bool allFound = false;
    QTreeWidgetItem* found = FindNodeByCaptionXPath(tree, open, allFound, loader);
    // A path of several captions is only expanded when every caption was found, so a partial match
    // does not open a different node.
    if (found != nullptr && (allFound || open.find(u'\t') == String::npos)) found->setExpanded(true);
  }
  // The node of the same element comes first. Its ancestors are expanded so that it is visible.
  if (QTreeWidgetItem* same = FindNodeByElementPosition(tree, doc, position)) {
    for (QTreeWidgetItem* above = same->parent(); above != nullptr; above = above->parent()) above->setExpanded(true);
    tree->setCurrentItem(same);
    return;
  }
  // A node gone with the content of its file gives way to its nearest ancestor still there.
  for (;;) {
    bool allFound = false;
    QTreeWidgetItem* found = FindNodeByCaptionXPath(tree, path, allFound, loader);
    const size_t tab = path.rfind(u'\t');
    if (found != nullptr && (allFound || tab == String::npos)) {
      tree->setCurrentItem(found);
      return;
    }
    if (tab == String::npos) break;
    path.erase(tab);
  }
  SelectFirstActiveTreeNode();
}

void TCustomPanels::RefreshCustomPanelClick(int32_t AMenuIndex) {
  // AMenuIndex is not used. Nothing happens without a selected node.
  if (SelectedCpsNode() == nullptr) return;
  TOVPanel& panel = OVPanels().at(static_cast<size_t>(FShared.FOVPanelIndex));
  // A reread document no longer holds the elements the panel specification points to, so the
  // panel specification is made anew also when the file fails to load.
  if (panel.ovpXmlPanelSpec->HasChangedOnDisk()) {
    panel.ovpXmlPanelSpec->LoadFile();
    panel.ovpXmlPanelSpecExpanded = false;
    InitCustomPanelSpec(FShared.FOVPanelIndex);
  }
  // RefreshOnly false: the configuration files are reloaded, whether or not the panel file was.
  RefreshCustomPanelTree(OVPanels(), FShared.FOVPanelIndex, false);
  SelectFirstActiveTreeNode();
}

// The specification is made anew from the document as it is held; the panel file is not read again
// here.
void TCustomPanels::RefreshAfterErrorClick(int32_t AMenuIndex) { InitCustomPanelSpec(FShared.FOVPanelIndex); }

void TCustomPanels::ExpandAllClick(int32_t AMenuIndex) { ExpandOrCollapseAll(true); }

void TCustomPanels::CollapseAllClick(int32_t AMenuIndex) { ExpandOrCollapseAll(false); }

void TCustomPanels::ExpandOrCollapseAll(bool AExpand) {
  QTreeWidget* tree = ActiveTreeView();
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  if (node == nullptr) return;
  // Repaints are held off while every node below is changed, and the window is told afterwards.
  // The menu entries depend on whether the node is expanded.
  tree->setUpdatesEnabled(false);
  SetExpandedBelow(node, AExpand);
  tree->setUpdatesEnabled(true);
  OnTreeViewChange(tree, node);
}

void TCustomPanels::SettingFileClick(int32_t AMenuIndex) {
  const TcpsMenuItem* entry = SelectedMenuEntry(AMenuIndex);
  if (entry == nullptr) return;
  TConfigGroup* group = SelectedCpsNode()->ConfigGroup.get();
  // The settings that give the file: its own path, else its folder and its name.
  std::vector<String> ids;
  if (!entry->misettingIDForFileSpec.empty()) ids.push_back(entry->misettingIDForFileSpec);
  else
    for (const String& id : {entry->miSettingIDForFolder, entry->miSettingIDForFilename})
      if (!id.empty()) ids.push_back(id);
  if (ids.empty()) {
    ShowMessage(Format(kSMenuItemNamesNoSetting, {entry->miCaption}));
    return;
  }
  // Every setting must exist before any is checked for a value, so each message names the first
  // failing setting of its kind.
  for (const String& id : ids)
    if (group == nullptr || group->FindSettingByID(id) == nullptr) {
      ShowMessage(Format(kSMenuItemSettingNotFound, {entry->miCaption, id}));
      return;
    }
  // A setting without a value shows a text in its place, which names no file.
  for (const String& id : ids)
    if (group->FindSettingByID(id)->GetRawValue().empty()) {
      ShowMessage(Format(kSMenuItemSettingEmpty, {entry->miCaption, id}));
      return;
    }
  const String folder = group->SettingByID(entry->miSettingIDForFolder);
  const String name = group->SettingByID(entry->miSettingIDForFilename);
  String file;
  if (!entry->misettingIDForFileSpec.empty()) file = group->SettingByID(entry->misettingIDForFileSpec);
  else if (!folder.empty()) file = folder + (folder.back() == u'/' ? u"" : u"/") + name;
  else file = name;
  ShellFileAction(entry->miAction, file);
}

void TCustomPanels::ConfigFileSpecsIndexFileClick(int32_t AMenuIndex) {
  const TcpsMenuItem* entry = SelectedMenuEntry(AMenuIndex);
  if (entry == nullptr) return;
  const TOVCustomPanelSpec* spec = OVPanels().at(static_cast<size_t>(FShared.FOVPanelIndex)).ovpCustomPanelSpec.get();
  const int32_t index = SelectedCpsNode()->NodeConfigFileSpecsIndex;
  // The node's index into the specification's configuration file specifications must lie inside
  // them, else nothing opens.
  if (spec == nullptr || index < 0 || static_cast<size_t>(index) >= spec->GetConfigFileSpecs().size()) return;
  ShellFileAction(entry->miAction, spec->GetConfigFileSpecs()[static_cast<size_t>(index)].cfFileSpec);
}

void TCustomPanels::ShellFileAction(TmiAction AAction, const String& AFile) {
  // A file that resolved to nothing names no target.
  if (AFile.empty()) return;
  switch (AAction) {
    case TmiAction::miaEditSettingFile:
    case TmiAction::miaEditConfigFileSpecsIndexFile: EditInShell(AFile); break;
    case TmiAction::miaViewSettingFile:
    case TmiAction::miaViewConfigFileSpecsIndexFile: OpenInShell(AFile); break;
    // The three open-folder actions fall here, with the folder part of the file.
    default: OpenFolderInShell(ExtractFilePath(AFile)); break;
  }
}

void TCustomPanels::OpenFolderInShell(const String& Folder) {
  String folder = Folder;
  // A lone "/" is kept, so the root folder is still opened.
  if (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  OpenInShell(folder);
}

void TCustomPanels::PanelLinkClick(QWidget* Sender) {
  const intptr_t tag = GetControlTag(Sender);
  // For example, Tag 305 gives panel 3, link 5.
  const intptr_t panelIndex = tag / 100;
  const int link = static_cast<int>(tag % 100);
  const TOVPanelArray& panels = OVPanels();
  if (panelIndex < 0 || static_cast<size_t>(panelIndex) >= panels.size()) return;
  const TOVCustomPanelSpec* spec = panels[static_cast<size_t>(panelIndex)].ovpCustomPanelSpec.get();
  if (spec == nullptr || link >= spec->GetConfigManagerLinks().GetCount()) return;
  // The value of the link entry is what is opened.
  ShellOpen(spec->GetConfigManagerLinks().GetValueFromIndex(link), String(), SW_SHOWNORMAL);
}

void TCustomPanels::CustomPanelTreeViewChange(QTreeWidgetItem* Node) {
  OnResetDetailTitle();

  TcpsNode* cps = CpsNodeOf(Node);
  if (cps != nullptr) {
    // Each item's handler carries its position i, which SelectedMenuEntry looks up in the selected
    // node's MenuItems.
    const std::vector<TCustomMenuEntry> entries = CustomPanelMenuEntries(*cps, Node->isExpanded());
    for (size_t i = 0; i < entries.size(); ++i)
      OnAddActionMenuItem(entries[i].Caption, CustomMenuHandler(entries[i].Action, static_cast<int32_t>(i)),
                          entries[i].Enabled);
    // A dynamic configuration file is loaded the first time its node is selected; the load runs
    // through Guarded.
    if (cps->NodeType == TcpsNodeType::ntDynamicConfigFile && cps->ConfigFileStatus == TConfigFileStatus::cfsNotLoaded)
      Guarded([&] { LoadDynamicConfig(cps, Node); });
  }
  OnShowNodeDetail();
  // The flag is consumed on the first selection after an add, so add mode opens only once.
  if (FAutoEnterEditMode) {
    FAutoEnterEditMode = false;
    OnStartAddMode();
  }
}

void TCustomPanels::RefreshCustomMenuStates() {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  const TcpsNode* cps = CpsNodeOf(node);
  if (cps == nullptr) return;
  // The same entries are worked out again; the window ignores the result when their count differs
  // from its items.
  const std::vector<TCustomMenuEntry> entries = CustomPanelMenuEntries(*cps, node->isExpanded());
  std::vector<bool> enabled;
  for (const TCustomMenuEntry& entry : entries) enabled.push_back(entry.Enabled);
  OnEnableActionMenuItems(enabled);
}

TCustomPanels::TMenuClickEvent TCustomPanels::CustomMenuHandler(TmiAction AAction, int32_t AMenuIndex) {
  void (TCustomPanels::*handler)(int32_t) = nullptr;
  switch (AAction) {
    // miaNone gives an empty handler: the item does nothing when clicked.
    case TmiAction::miaNone: return nullptr;
    case TmiAction::miaRefresh: handler = &TCustomPanels::RefreshCustomPanelClick; break;
    case TmiAction::miaEditSettingFile:
    case TmiAction::miaViewSettingFile:
    case TmiAction::miaOpenSettingFolder: handler = &TCustomPanels::SettingFileClick; break;
    case TmiAction::miaExpandAll: handler = &TCustomPanels::ExpandAllClick; break;
    case TmiAction::miaCollapseAll: handler = &TCustomPanels::CollapseAllClick; break;
    case TmiAction::miaRefreshAfterError: handler = &TCustomPanels::RefreshAfterErrorClick; break;
    case TmiAction::miaAddXmlNode:
    case TmiAction::miaDuplicateXmlNode: handler = &TCustomPanels::AddOrDuplicateXmlNodeClick; break;
    case TmiAction::miaRenameXmlNodeIdentifier: handler = &TCustomPanels::RenameXmlNodeIdentifierClick; break;
    case TmiAction::miaDeleteXmlNodeIfEmpty: handler = &TCustomPanels::DeleteXmlNodeIfEmptyClick; break;
    case TmiAction::miaEditConfigFileSpecsIndexFile:
    case TmiAction::miaViewConfigFileSpecsIndexFile:
    case TmiAction::miaOpenConfigFileSpecsIndexFileFolder:
      handler = &TCustomPanels::ConfigFileSpecsIndexFileClick;
      break;
  }
  // The menu index is bound when the item is made, and this panel object must outlive the item.
  return [this, handler, AMenuIndex](QAction*) { (this->*handler)(AMenuIndex); };
}

}  // namespace vrd
