// The menu actions of custom panel nodes that change a configuration file, and the
// selection of a node by its caption path.
#include <QTreeWidget>

#include "veredav/admin/app/custom/CustomPanelMessages.h"
#include "veredav/admin/app/CustomPanelTree.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/app/custom/CustomPanels.h"
#include "veredav/admin/app/TreePrompts.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/custom/XmlNodeEntry.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/model/PanelNode.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

TCaptionPaths CaptionPathsOf(const QTreeWidgetItem* Node) {
  const QTreeWidgetItem* parent = Node->parent();
  return {NodeCaptionPath(Node), NodeCaptionPath(parent), parent != nullptr ? NodeCaptionPath(parent->parent()) : String()};
}

}  // namespace

QTreeWidgetItem* TCustomPanels::SelectNodeByCaptionXPath(QTreeWidget* TreeView, const String& ANodeCaptionXPath,
                                                         bool ExpandReqd, bool& bAllCaptionsFound) {
  QTreeWidgetItem* found = FindNodeByCaptionXPath(TreeView, ANodeCaptionXPath, bAllCaptionsFound,
                                                  [this](TcpsNode* Cps, QTreeWidgetItem* Node) {
                                                    LoadDynamicConfig(Cps, Node);
                                                  });
  if (found != nullptr) {
    TreeView->setCurrentItem(found);
    if (ExpandReqd) found->setExpanded(true);
  }
  return found;
}

void TCustomPanels::SelectNodeByCaptionXPath(QTreeWidget* ATreeView, const String& APath, bool ExpandReqd) {
  bool allFound = false;
  SelectNodeByCaptionXPath(ATreeView, APath, ExpandReqd, allFound);
}

void TCustomPanels::FinishXmlNodeAction(const TXmlNodeActionResult& AResult, bool ExpandReqd) {
  if (!AResult.Message.empty()) ShowMessage(AResult.Message);
  if (AResult.RefreshReqd) RefreshActiveTreeView();
  SelectNodeByCaptionXPath(ActiveTreeView(), AResult.Path, ExpandReqd);
}

void TCustomPanels::AddOrDuplicateXmlNodeClick(int32_t AMenuIndex) {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  const TcpsMenuItem* entry = SelectedMenuEntry(AMenuIndex);
  if (entry == nullptr) return;
  const TcpsNode& cps = *SelectedCpsNode();
  const bool duplicate = entry->miAction == TmiAction::miaDuplicateXmlNode;
  if (!duplicate && !node->isExpanded()) node->setExpanded(true);

  FShared.FPAramListHints->Clear();
  FShared.FParamList->Clear();
  TAddOrDuplicateForm form;
  String error;
  if (!BuildAddOrDuplicateForm(cps, *entry, duplicate, *FShared.FParamList, *FShared.FPAramListHints, form, error)) {
    ShowMessage(error);
    return;
  }
  if (FShared.AskParams(form.MainCaption, entry->miCaption, *FShared.FParamList, FShared.FPAramListHints.get()) != TfmParams::mrOk) return;

  const TXmlNodeActionResult result =
      AddOrDuplicateXmlNode(cps, entry->miActionData, form, *FShared.FParamList, CaptionPathsOf(node));
  // The tree's nodes, cps and entry included, are made anew from here on.
  if (!result.Message.empty()) ShowMessage(result.Message);
  if (result.RefreshReqd) RefreshActiveTreeView();
  FAutoEnterEditMode = result.Added;
  QTreeWidget* tree = ActiveTreeView();
  bool allFound = false;
  QTreeWidgetItem* found = FindNodeByCaptionXPath(
      tree, result.Path, allFound, [this](TcpsNode* Cps, QTreeWidgetItem* Node) { LoadDynamicConfig(Cps, Node); });
  if (!allFound) FAutoEnterEditMode = false;
  // The path names the new node by its caption, which an earlier row may show too: the
  // node selected is the one showing the new element.
  if (allFound && found != nullptr) {
    if (QTreeWidgetItem* added = FindNodeByElementPosition(tree, result.AddedNodeDoc, result.AddedNodePosition)) found = added;
  }
  if (found != nullptr) tree->setCurrentItem(found);
}

void TCustomPanels::RenameXmlNodeIdentifierClick(int32_t AMenuIndex) {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  const TcpsMenuItem* entry = SelectedMenuEntry(AMenuIndex);
  if (entry == nullptr) return;
  const TmiActionData& ad = entry->miActionData;
  String old;
  TWideXmlNode* target = RenameTarget(ad, old);
  if (target == nullptr) return;
  BuildRenameForm(ad, old, *FShared.FParamList);
  if (FShared.AskParams(kSRenameCaption, entry->miCaption, *FShared.FParamList, nullptr) != TfmParams::mrOk) return;
  const String value = FShared.FParamList->GetCount() > 0 ? FShared.FParamList->GetValueFromIndex(0) : String();
  FinishXmlNodeAction(RenameXmlNodeIdentifier(target, ad, old, value, CaptionPathsOf(node)), false);
}

void TCustomPanels::DeleteXmlNodeIfEmptyClick(int32_t AMenuIndex) {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  const TcpsMenuItem* entry = SelectedMenuEntry(AMenuIndex);
  if (entry == nullptr) return;
  if (!FShared.AskYesNo(DeleteConfirmationText(*entry, TreeNodeCaption(node)))) return;
  FinishXmlNodeAction(DeleteXmlNodeIfEmpty(*entry, CaptionPathsOf(node)), true);
}

}  // namespace vrd
