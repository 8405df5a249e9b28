// The detail view of the node selected in a built-in tree: a global-settings, context or
// keybox file shown as a tree of its elements, and what selecting one of them offers.
#include "veredav/admin/app/detail/DetailView.h"

#include <QTreeView>
#include <QTreeWidgetItem>

#include <algorithm>
#include <string>
#include <string_view>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/detail/DetailModel.h"
#include "veredav/admin/app/detail/DetailTree.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Memory.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::app_texts;

namespace vrd {

TDetailView::TDetailView(TWindowShared& AShared) : FShared(AShared) {}

void TDetailView::CreateControls(TPanel* AParent) {
  tviewDetail = new QTreeView(AParent);
  tviewDetail->setObjectName(QStringLiteral("tviewDetail"));
  FModel = new TDetailTreeModel(FShared.ImageList1, tviewDetail);
  tviewDetail->setModel(FModel);
  SetupDetailTree(tviewDetail, FShared.ImageList1);
  tviewDetail->hide();
  SetAlign(tviewDetail, TAlign::alClient);
}

void TDetailView::ConnectControls() {
  connect(tviewDetail->selectionModel(), &QItemSelectionModel::currentChanged, this,
          Guard([this](const QModelIndex& ANode, const QModelIndex&) { tviewDetailChange(ANode); }));
  connect(tviewDetail, &QTreeView::customContextMenuRequested, this,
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
    // The lines point into the document that the deactivation frees. A reset of the model
    // tells no one of the selection it ends.
    const QSignalBlocker blocker(tviewDetail->selectionModel());
    FModel->SetLines({});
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
    TDetailLines lines;
    const auto load = [&](const String& AFileName, const char16_t* ARoot, auto AFill) {
      FOVKeyedFile = FShared.FOV->ActivateTempKeyDoc(AFileName, ARoot);
      FOVKeyedFileError = FShared.FOV->GetKeyLastError();
      if (FOVKeyedFile != nullptr) AFill(lines, *FOVKeyedFile);
      else SetErrorLine(lines, FOVKeyedFileError);
    };
    switch (TreeNodeKind(node)) {
      case nkGlobalFile:
        title = kSTitleGlobalSettingsFile;
        if (!relative.empty()) {
          FOVKeyedFileError = kSGlobalOnlyInRoot;
          SetErrorLine(lines, FOVKeyedFileError);
        } else {
          load(listed, kSRootOVGlobalSettings, FillGlobalSettingsDetailTree);
        }
        break;
      case nkContextFile:
        title = kSTitleContextFileFor + owner;
        load(listed, kSRootOVContext, FillContextDetailTree);
        break;
      case nkKeyboxFile: {
        title = kSTitleKeyboxFor + owner;
        bool refused = false;
        load(listed, kSRootOVKeybox, [&](TDetailLines& ALines, TOrvaneXmlDoc& ADocument) {
          const int64_t count = KeyboxDetailLineCount(ADocument);
          const int64_t budget = FLineBudget ? *FLineBudget : DetailLineBudget();
          if (count <= budget) {
            FillKeyboxDetailTree(ALines, ADocument);
            return;
          }
          // Too large to show: the line says so and offers the file's own actions.
          FOVKeyedFileError = Format(kSKeyboxTooLarge, {IntToStr(count), IntToStr(budget)});
          SetErrorLine(ALines, FOVKeyedFileError, TDetailLineKind::dlRefusal);
          refused = true;
        });
        if (refused) {
          // Its memory goes back at once.
          FShared.FOV->DeactivateAllKeys();
          FOVKeyedFile = nullptr;
        }
        break;
      }
      default:
        break;
    }
    FModel->SetLines(std::move(lines));
  }
  OnSetDetailTitle(title);
  tviewDetail->setUpdatesEnabled(true);
  if (FModel->rowCount() == 0) {
    tviewDetail->hide();
    return;
  }
  // The first line is the only one: every line expanded in one layout of the view, which
  // tells no one of each line it expands.
  {
    const QSignalBlocker blocker(tviewDetail);
    tviewDetail->expandAll();
  }
  tviewDetail->show();
}

void TDetailView::tviewDetailChange(const QModelIndex& ANode) {
  TWideXmlNode* element = FModel->ElementOf(ANode);
  TTreeActionItems items;
  if (element != nullptr && FOVKeyedFile != nullptr) items = DetailTreeActionItems(element, *FOVKeyedFile);
  if (FModel->KindOf(ANode) == TDetailLineKind::dlRefusal) {
    AddItem(items, kSEditOVKeybox, TTreeAction::taEditSelectedFile);
    AddItem(items, kSViewOVKeybox, TTreeAction::taViewSelectedFile);
  }
  OnDetailMenuItems(items);
}

void TDetailView::tviewDetailContextPopup(const QPoint& APos) {
  const QModelIndex node = tviewDetail->indexAt(APos);
  if (FModel->LineOf(node) < 0) return;
  tviewDetail->setCurrentIndex(node);
  if (DetailTagHasPopup(FModel->ElementOf(node)) || FModel->KindOf(node) == TDetailLineKind::dlRefusal)
    OnPopupMenu(tviewDetail->viewport()->mapToGlobal(APos));
}

void TDetailView::SelectDetailNodeByXPath(const String& AXPath) {
  if (FOVKeyedFile == nullptr) return;
  TWideXmlNode* element = FOVKeyedFile->ONode(nullptr, {AXPath}, TContextUsage::cxNone, false);
  const int32_t line = DetailLineOfElement(FModel->Lines(), element);
  if (line >= 0) tviewDetail->setCurrentIndex(FModel->IndexOfLine(line));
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

namespace vrd {

namespace {

// A line's share of memory with room to spare: its record in the model and the view's state
// of it (its place in the layout, and the expanded mark of a line with lines below), about 110
// to 150 bytes, and the copies that the view's growing lists make for a while.
constexpr int64_t kBytesPerDetailLine = 256;

}  // namespace

int64_t DetailLineBudget() {
  const int64_t available = AvailableMemory();
  // The model numbers its lines with 32 bits.
  constexpr int64_t kMostLines = INT32_MAX;
  // Unknown: no limit but the model's.
  if (available < 0) return kMostLines;
  return std::min(available / kBytesPerDetailLine, kMostLines);
}

}  // namespace vrd
