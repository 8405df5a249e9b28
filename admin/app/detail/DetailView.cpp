// The detail view of the node selected in a built-in tree: a global-settings, context or
// keybox file shown as a tree of its elements, and what selecting one of them offers.
#include "veredav/admin/app/detail/DetailView.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/detail/DetailTree.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::app_texts;

namespace vrd {

TDetailView::TDetailView(TWindowShared& AShared) : FShared(AShared) {}

void TDetailView::CreateControls(TPanel* AParent) {
  tviewDetail = new QTreeWidget(AParent);
  tviewDetail->setObjectName(QStringLiteral("tviewDetail"));
  SetupDetailTree(tviewDetail, FShared.ImageList1);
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
    FRefusedLine = nullptr;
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
        load(listed, kSRootOVKeybox, [this](QTreeWidget* ATree, TOrvaneXmlDoc& ADocument, const TImageList& AImages) {
          const int64_t lines = KeyboxDetailLineCount(ADocument);
          const int64_t budget = FLineBudget ? *FLineBudget : DetailLineBudget();
          if (lines <= budget) {
            FillKeyboxDetailTree(ATree, ADocument, AImages);
            return;
          }
          // Too large to show: the line says so and offers the file's own actions.
          FOVKeyedFileError = Format(kSKeyboxTooLarge, {IntToStr(lines), IntToStr(budget)});
          FRefusedLine = AddErrorLine(ATree, FOVKeyedFileError);
        });
        if (FRefusedLine != nullptr) {
          // Its memory goes back at once.
          FShared.FOV->DeactivateAllKeys();
          FOVKeyedFile = nullptr;
        }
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
  // The first line is the only one: every line expanded in one layout of the view, which
  // tells no one of each line it expands.
  if (tviewDetail->topLevelItemCount() == 1) {
    const QSignalBlocker blocker(tviewDetail);
    tviewDetail->expandAll();
  } else {
    ExpandWithDescendants(tviewDetail->topLevelItem(0));
  }
  tviewDetail->show();
}

void TDetailView::tviewDetailChange(QTreeWidgetItem* ANode) {
  TWideXmlNode* element = ANode != nullptr ? TreeChildXmlNode(ANode) : nullptr;
  TTreeActionItems items;
  if (element != nullptr && FOVKeyedFile != nullptr) items = DetailTreeActionItems(element, *FOVKeyedFile);
  if (ANode != nullptr && ANode == FRefusedLine) {
    AddItem(items, kSEditOVKeybox, TTreeAction::taEditSelectedFile);
    AddItem(items, kSViewOVKeybox, TTreeAction::taViewSelectedFile);
  }
  OnDetailMenuItems(items);
}

void TDetailView::tviewDetailContextPopup(const QPoint& APos) {
  QTreeWidgetItem* node = tviewDetail->itemAt(APos);
  if (node == nullptr) return;
  tviewDetail->setCurrentItem(node);
  if (DetailTagHasPopup(TreeChildXmlNode(node)) || node == FRefusedLine) OnPopupMenu(tviewDetail->viewport()->mapToGlobal(APos));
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

namespace vrd {

namespace {

// A line's share of memory with room to spare: its item and the view's state of it, and the
// copies that expanding and selecting make for a while.
constexpr int64_t kBytesPerDetailLine = 2048;

// A "Name: N kB" figure of a /proc file, in bytes; -1 when it has none.
int64_t ProcKilobytes(const char* AFile, std::string_view AName) {
  std::ifstream in(AFile);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(AName) && line.size() > AName.size() && line[AName.size()] == ':')
      return std::strtoll(line.c_str() + AName.size() + 1, nullptr, 10) * 1024;
  return -1;
}

}  // namespace

int64_t DetailLineBudget() {
  int64_t available = ProcKilobytes("/proc/meminfo", "MemAvailable");
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const int64_t used = ProcKilobytes("/proc/self/status", "VmSize");
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(limit.rlim_cur) - std::max<int64_t>(used, 0), 0);
    available = available < 0 ? left : std::min(available, left);
  }
  // Unknown: no limit of ours.
  if (available < 0) return INT64_MAX;
  return available / kBytesPerDetailLine;
}

}  // namespace vrd
