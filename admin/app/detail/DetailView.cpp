// The detail view of the node selected in a built-in tree: a global-settings, context or
// keybox file shown as a tree of its elements, and what selecting one of them offers.
#include "admin/app/detail/DetailView.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "Source/map/Orvanix.h"
#include "Source/map/OrvanixSetup.h"
#include "admin/app/AlignPanel.h"
#include "admin/app/BranchTree.h"
#include "admin/app/detail/DetailTree.h"
#include "admin/app/Guard.h"
#include "admin/app/TreeTexts.h"
#include "admin/app/TreeViews.h"
#include "admin/app/WindowShared.h"
#include "admin/controls/PanelRecord.h"
#include "platform/Format.h"

namespace vrd {

TDetailView::TDetailView(TWindowShared& AShared) : FShared(AShared) {}

void TDetailView::CreateControls(TPanel* AParent) {
  tviewDetail = new QTreeWidget(AParent);
  tviewDetail->setObjectName(QStringLiteral("tviewDetail"));
  SetupTreeView(tviewDetail, FShared.ImageList1, false);
  tviewDetail->hide();
  SetAlign(tviewDetail, TAlign::alClient);
}

void TDetailView::ConnectControls() {
  connect(tviewDetail, &QTreeWidget::currentItemChanged, this,
          Guard([this](QTreeWidgetItem* ANode, QTreeWidgetItem*) { tviewDetailChange(ANode); }));
  connect(tviewDetail, &QTreeWidget::customContextMenuRequested, this,
          Guard([this](const QPoint& APos) { tviewDetailContextPopup(APos); }));
}

void TDetailView::FillNodeSpecs() { FNodeSpecs = DetailNodeSpecs(); }

void TDetailView::ShowOVNodeDetail() {
  // A custom panel shows its node on the setting page.
  if (FShared.FOVPanelIndex > kLocalPanel) {
    OnShowCustomDetail();
    return;
  }
  OnShowTreeDetail();
  QTreeWidgetItem* node = OnGetSelectedNode();
  if (node == nullptr) {
    tviewDetail->hide();
    return;
  }
  String title;
  tviewDetail->setUpdatesEnabled(false);
  {
    // The lines point into the document that the deactivation frees.
    const QSignalBlocker blocker(tviewDetail);
    tviewDetail->clear();
    FShared.FOV->DeactivateAllKeys();
    FOVKeyedFile = nullptr;
    // The error belongs to the file shown: none is carried over from the last one.
    FOVKeyedFileError.clear();
    const String relative = NodeRelativePath(node);
    const String folder = OnGetNodeFolder(node);
    const String owner =
        FShared.FOVPanelIndex == kCentralPanel ? Format(kSOwnerBranch, {relative}) : String(kSOwnerLocalFolder);
    // The file listed: its name was recognised ignoring case.
    const String listed = folder + node->text(0).toStdU16String();
    const auto load = [&](const String& AFileName, const char16_t* ARoot, auto AFill) {
      FOVKeyedFile = FShared.FOV->ActivateTempKeyDoc(AFileName, ARoot);
      FOVKeyedFileError = FShared.FOV->GetKeyLastError();
      if (FOVKeyedFile != nullptr) AFill(tviewDetail, *FOVKeyedFile, FShared.ImageList1);
      else AddErrorLine(tviewDetail, FOVKeyedFileError);
    };
    switch (TreeNodeKind(node)) {
      case nkGlobalFile:
        title = kSTitleGlobalSettingsFile;
        if (!relative.empty()) {
          FOVKeyedFileError = kSGlobalOnlyInRoot;
          AddErrorLine(tviewDetail, FOVKeyedFileError);
        } else {
          load(listed, kSRootOVGlobalSettings, FillGlobalSettingsDetailTree);
        }
        break;
      case nkContextFile:
        title = kSTitleContextFileFor + owner;
        load(listed, kSRootOVContext, FillContextDetailTree);
        break;
      case nkKeyboxFile:
        title = kSTitleKeyboxFor + owner;
        load(listed, kSRootOVKeybox, FillKeyboxDetailTree);
        break;
      default:
        break;
    }
  }
  OnSetDetailTitle(title);
  tviewDetail->setUpdatesEnabled(true);
  if (tviewDetail->topLevelItemCount() == 0) {
    tviewDetail->hide();
    return;
  }
  ExpandWithDescendants(tviewDetail->topLevelItem(0));
  tviewDetail->show();
}

void TDetailView::tviewDetailChange(QTreeWidgetItem* ANode) {
  TWideXmlNode* element = ANode != nullptr ? TreeChildXmlNode(ANode) : nullptr;
  TTreeActionItems items;
  if (element != nullptr && FOVKeyedFile != nullptr) items = DetailTreeActionItems(element, *FOVKeyedFile);
  OnDetailMenuItems(items);
}

void TDetailView::tviewDetailContextPopup(const QPoint& APos) {
  QTreeWidgetItem* node = tviewDetail->itemAt(APos);
  if (node == nullptr) return;
  tviewDetail->setCurrentItem(node);
  if (DetailTagHasPopup(TreeChildXmlNode(node))) OnPopupMenu(tviewDetail->viewport()->mapToGlobal(APos));
}

void TDetailView::SelectDetailNodeByXPath(const String& AXPath) {
  if (FOVKeyedFile == nullptr) return;
  TWideXmlNode* element = FOVKeyedFile->ONode(nullptr, {AXPath}, TContextUsage::cxNone, false);
  if (QTreeWidgetItem* line = DetailLineOfElement(tviewDetail, element)) tviewDetail->setCurrentItem(line);
}

TKeyboxLocation TDetailView::KeyboxLocationOfSelection() {
  QTreeWidgetItem* node = OnGetSelectedNode();
  if (FShared.FOVPanelIndex == kCentralPanel) {
    FShared.FOVSetup->SetOrvaneBranch(NodeRelativePath(node));
    return TKeyboxLocation::klBranch;
  }
  if (FShared.FOVPanelIndex == kLocalPanel) {
    FShared.FOVSetup->SetLocalKeyboxPath(OnGetNodeFolder(node));
    const String caption = node != nullptr ? node->text(0).toStdU16String() : String();
    const size_t keybox = std::char_traits<char16_t>::length(kSKeyboxFileName);
    FShared.FOVSetup->SetLocalKeyboxPrefix(caption.substr(0, caption.size() > keybox ? caption.size() - keybox : 0));
    return TKeyboxLocation::klLocal;
  }
  return TKeyboxLocation::klBranch;
}

}  // namespace vrd
