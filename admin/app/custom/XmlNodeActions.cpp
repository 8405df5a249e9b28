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
  // The tree's nodes, the selected node's TcpsNode and its menu entries included, are made
  // anew from here on.
  if (!AResult.Message.empty()) ShowMessage(AResult.Message);
  if (AResult.RefreshReqd) RefreshActiveTreeView();
  QTreeWidget* tree = ActiveTreeView();
  // The row is the one that shows the element the action wrote or met, whatever its caption:
  // a caption need not hold the identifier, and an earlier row may show the same one. Only
  // where no row shows it is the caption path looked up.
  QTreeWidgetItem* found = FindNodeByElementPosition(tree, AResult.LandOnDoc, AResult.LandOnPosition);
  bool allFound = found != nullptr;
  if (found == nullptr)
    found = FindNodeByCaptionXPath(tree, AResult.Path, allFound,
                                   [this](TcpsNode* Cps, QTreeWidgetItem* Node) { LoadDynamicConfig(Cps, Node); });
  FAutoEnterEditMode = AResult.Added && allFound;
  if (found == nullptr) return;
  // The rows of a list rebuilt stand collapsed: the one landed on is shown.
  for (QTreeWidgetItem* above = found->parent(); above != nullptr; above = above->parent()) above->setExpanded(true);
  tree->setCurrentItem(found);
  tree->scrollToItem(found);
  if (ExpandReqd) found->setExpanded(true);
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
  FinishXmlNodeAction(AddOrDuplicateXmlNode(cps, entry->miActionData, form, *FShared.FParamList, CaptionPathsOf(node)),
                      false);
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
