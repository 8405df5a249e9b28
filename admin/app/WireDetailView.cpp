// The detail view's events, set by the window: what the view needs of the detail title, the
// setting page, the menus and the left-hand trees.
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "admin/app/AlignPanel.h"
#include "admin/app/MainWindow.h"
#include "admin/app/detail/DetailView.h"

namespace vrd {

// Sets what the detail view calls back into; FDetailView must exist before this runs.
void TfmMain::WireDetailView() {
  TDetailView& view = *FDetailView;
  // A custom detail has no tree title, so the title bar goes and the active panel's custom detail
  // is shown in display mode.
  view.OnShowCustomDetail = [this] {
    paDetailTitle->hide();
    DisplayCustomDetail(FShared.FOVPanelIndex, TCustomDetailMode::cdmDisplay);
  };
  // The tree detail brings back the title bar that a custom detail hid, and hides paSequence.
  view.OnShowTreeDetail = [this] {
    paDetailTitle->show();
    paSequence->hide();
  };
  view.OnSetDetailTitle = [this](const String& ATitle) {
    // A space is appended to the title, and the title is centred again because its width has
    // changed.
    laDetailTitle->setText(QString::fromStdU16String(ATitle + u" "));
    CentreDetailTitle();
  };
  view.OnGetSelectedNode = [this] { return ActiveTreeViewSelectedNode(); };
  view.OnGetNodeFolder = [this](const QTreeWidgetItem* ANode) { return TreeNodeFolder(ANode); };
  view.OnPopulateActiveTree = [this] { PopulateActiveTreeView(); };
  // The action menu is rebuilt rather than extended: its old items are cleared first, and
  // FMenuTree records the detail's tree as the one the items were made for.
  view.OnDetailMenuItems = [this](const TTreeActionItems& AItems) {
    ClearActionMenuItems();
    AddTreeActionItems(AItems);
    FMenuTree = FDetailView->tviewDetail;
  };
  // AGlobalPos is already in screen coordinates, as QMenu::popup expects.
  view.OnPopupMenu = [this](const QPoint& AGlobalPos) { PopupMenu1->popup(AGlobalPos); };
}

// ---- forwarder, goes after the merge: what other topics call ----------------------------

void TfmMain::ShowOVNodeDetail() { FDetailView->ShowOVNodeDetail(); }

// Like every forwarder below, this only passes the call on to the detail view, which must exist by
// then.
TKeyboxLocation TfmMain::KeyboxLocationOfSelection() { return FDetailView->KeyboxLocationOfSelection(); }

void TfmMain::EditGlobalSettingsClick() { FDetailView->EditGlobalSettingsClick(); }

void TfmMain::EditContextClick() { FDetailView->EditContextClick(); }

void TfmMain::AddVariablesNodeClick() { FDetailView->AddVariablesNodeClick(); }

void TfmMain::AddKeyGroupsNodeClick() { FDetailView->AddKeyGroupsNodeClick(); }

void TfmMain::AddVarNodeClick() { FDetailView->AddVarNodeClick(); }

void TfmMain::DeleteVariablesNodeClick() { FDetailView->DeleteVariablesNodeClick(); }

void TfmMain::DeleteVarClick() { FDetailView->DeleteVarClick(); }

void TfmMain::AddKeyGroupClick() { FDetailView->AddKeyGroupClick(); }

void TfmMain::DeleteKeyGroupClick() { FDetailView->DeleteKeyGroupClick(); }

void TfmMain::AddKey2FileClick() { FDetailView->AddKey2FileClick(); }

void TfmMain::AddKey2FolderClick() { FDetailView->AddKey2FolderClick(); }

void TfmMain::AddKey2ValueClick() { FDetailView->AddKey2ValueClick(); }

void TfmMain::DeleteKeyEntryClick() { FDetailView->DeleteKeyEntryClick(); }

void TfmMain::EditNodePropertiesClick() { FDetailView->EditNodePropertiesClick(); }

void TfmMain::EditKeyedFileClick() { FDetailView->EditKeyedFileClick(); }

void TfmMain::ViewKeyedFileClick() { FDetailView->ViewKeyedFileClick(); }

}  // namespace vrd
