// The actions behind the items of the branch and local-keybox trees: branches, sub-branches,
// global-settings, context and keybox files, the local folder, and files handed to the
// desktop. The setup component does the work; its LastError is shown when it fails, and the
// active tree is rebuilt when it succeeds.
#include <QApplication>
#include <QTreeWidget>
#include <unistd.h>

#include <cerrno>

#include "veredav/Source/map/FileRoutines.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/TreePrompts.h"
#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

// Callers pass the setup call's result straight in, so the error read here is the one that call
// left; a failure leaves the tree as it was.
void TBranchTrees::RefreshAfterSetup(bool ASucceeded) {
  if (ASucceeded) OnPopulateActiveTreeView();
  else FShared.ShowTreeMessage(FShared.FOVSetup->GetLastError());
}

bool TBranchTrees::RefuseGoneFolder(const String& AWhat) {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  // With no selection there is nothing to check, so the create goes ahead.
  if (node == nullptr) return false;
  const auto exists = [this](const QTreeWidgetItem* ANode) {
    return DirectoryExists(Utf16ToUtf8(TreeNodeFolder(ANode)));
  };
  if (exists(node)) return false;
  String folder = TreeNodeFolder(node);
  // The trailing "/" is cut for the message only, e.g. "/data/a/" is shown as "/data/a".
  if (!folder.empty() && folder.back() == u'/') folder.pop_back();
  FShared.ShowTreeMessage(Format(kSFolderGone, {AWhat, folder}));
  QTreeWidgetItem* above = node->parent();
  while (above != nullptr && above->parent() != nullptr && !exists(above)) above = above->parent();
  if (above != nullptr) ActiveTreeView()->setCurrentItem(above);
  // The rebuild finds the selection again by the current item's captions, so the folder chosen
  // above is the one left selected.
  OnPopulateActiveTreeView();
  return true;
}

String TBranchTrees::SelectedNodeFile() {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  if (node == nullptr) return {};
  const String relative = NodeRelativePath(node);
  // The root folder ends with "/", so e.g. root "/r/", relative "a" and caption "k.xml" give
  // "/r/a/k.xml"; an empty relative path puts the caption straight after the root.
  return ActivePanelRootFolder() + (relative.empty() ? String() : relative + u"/") + node->text(0).toStdU16String();
}

void TBranchTrees::CreateOrvaneBranchClick() {
  String name;
  if (!FShared.AskTreeParam(kSParamOrvaneBranch, 40, kSMainCaptionCreate, kSTitleCreateOrvaneBranch, name)) return;
  RefreshAfterSetup(FShared.FOVSetup->CreateOVBranch(name, false));
}

void TBranchTrees::CreateSubBranchClick() {
  String name;
  if (!FShared.AskTreeParam(kSParamSubBranch, 40, kSMainCaptionCreate, kSTitleCreateSubBranch, name)) return;
  // The new name is what the refusal message names; the path is built from the branch tree's
  // current item, e.g. "a" + "/" + "new" gives "a/new".
  if (RefuseGoneFolder(name)) return;
  RefreshAfterSetup(FShared.FOVSetup->CreateOVBranch(NodeRelativePath(tviewOVBranch->currentItem()) + u"/" + name, false));
}

void TBranchTrees::CreateOVGlobalClick() {
  String context;
  if (!FShared.AskTreeParam(kSParamDefaultContext, 20, kSMainCaptionCreate, kSCreateOVGlobal, context)) return;
  RefreshAfterSetup(FShared.FOVSetup->CreateOVGlobalFile(context));
}

void TBranchTrees::CreateOVContextClick() {
  String context;
  if (!FShared.AskTreeParam(kSParamDefaultContext, 20, kSMainCaptionCreate, kSCreateOVContext, context)) return;
  if (RefuseGoneFolder(kSContextFileName)) return;
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  // The create call is given only the location kind, so the branch or local folder of the node is
  // set on the setup component just before it.
  if (FShared.FOVPanelIndex == kCentralPanel) {
    FShared.FOVSetup->SetOrvaneBranch(NodeRelativePath(node));
    RefreshAfterSetup(FShared.FOVSetup->CreateOVContextFile(TContextLocation::clBranch, context));
  } else {
    FShared.FOVSetup->SetLocalKeyboxPath(TreeNodeFolder(node));
    RefreshAfterSetup(FShared.FOVSetup->CreateOVContextFile(TContextLocation::clLocal, context));
  }
}

void TBranchTrees::CreateOVKeyboxClick() {
  if (RefuseGoneFolder(kSKeyboxFileName)) return;
  FShared.FOVSetup->SetOrvaneBranch(NodeRelativePath(ActiveTreeViewSelectedNode()));
  RefreshAfterSetup(FShared.FOVSetup->CreateOVKeybox(TKeyboxLocation::klBranch, false));
}

void TBranchTrees::CreateLocalKeyboxClick() {
  String prefix;
  if (!FShared.AskTreeParam(kSParamFilenamePrefix, 30, kSMainCaptionCreate, kSTitleCreateLocalKeybox, prefix)) return;
  // The refusal names the file that would be made, the prefix followed by the keybox file name.
  if (RefuseGoneFolder(prefix + kSKeyboxFileName)) return;
  FShared.FOVSetup->SetLocalKeyboxPath(TreeNodeFolder(ActiveTreeViewSelectedNode()));
  FShared.FOVSetup->SetLocalKeyboxPrefix(prefix);
  RefreshAfterSetup(FShared.FOVSetup->CreateOVKeybox(TKeyboxLocation::klLocal, false));
}

// Both branch deletes share this; ADelete is a member-function pointer called on the setup
// component.
void TBranchTrees::DeleteBranchFolder(const char16_t* AQuestion, bool (TOrvanixSetup::*ADelete)(const String&)) {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  if (node == nullptr) return;
  const String branch = NodeRelativePath(node);
  if (!FShared.ConfirmTreeAction(Format(AQuestion, {branch}))) return;
  // On failure the tree is not rebuilt and the selection stays on the branch.
  if (!((*FShared.FOVSetup).*ADelete)(branch)) {
    FShared.ShowTreeMessage(FShared.FOVSetup->GetLastError());
    return;
  }
  // The parent becomes current before the rebuild, so the selection lands on the folder above the
  // one deleted.
  ActiveTreeView()->setCurrentItem(node->parent());
  OnPopulateActiveTreeView();
}

void TBranchTrees::DeleteBranchClick() { DeleteBranchFolder(kSConfirmDeleteBranch, &TOrvanixSetup::DeleteOVBranch); }

void TBranchTrees::DeleteSubBranchClick() {
  DeleteBranchFolder(kSConfirmDeleteSubBranch, &TOrvanixSetup::DeleteOVSubBranch);
}

void TBranchTrees::DeleteOVGlobalClick() {
  if (!FShared.ConfirmTreeAction(kSConfirmDeleteGlobal)) return;
  if (FShared.FOVPanelIndex == kCentralPanel) {
    RefreshAfterSetup(FShared.FOVSetup->DeleteOVGlobalFile());
    return;
  }
  // The setup component knows only the root folder's file; the local tree's node is a file of
  // the local folder, and that file is the one deleted.
  const String file = SelectedNodeFile();
  // A failed delete shows the file's path with the system's error text and leaves the tree
  // unchanged.
  if (!DeleteFile(Utf16ToUtf8(file))) {
    FShared.ShowTreeMessage(Format(kSUnableToDeleteLocalGlobal, {file, LastOSErrorText()}));
    return;
  }
  OnPopulateActiveTreeView();
}

void TBranchTrees::DeleteOVContextClick() {
  if (!FShared.ConfirmTreeAction(kSConfirmDeleteContext)) return;
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  if (FShared.FOVPanelIndex == kCentralPanel) {
    FShared.FOVSetup->SetOrvaneBranch(NodeRelativePath(node));
    RefreshAfterSetup(FShared.FOVSetup->DeleteOVContextFile(TContextLocation::clBranch));
  } else {
    FShared.FOVSetup->SetLocalKeyboxPath(TreeNodeFolder(node));
    RefreshAfterSetup(FShared.FOVSetup->DeleteOVContextFile(TContextLocation::clLocal));
  }
}

void TBranchTrees::DeleteOVKeyboxClick() {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  if (node == nullptr) return;
  // The local tree's keybox may carry a prefix before the keybox file name, so its node caption is
  // what the question names.
  const String name = FShared.FOVPanelIndex == kCentralPanel ? String(kSKeyboxFileName) : node->text(0).toStdU16String();
  if (!FShared.ConfirmTreeAction(Format(kSConfirmDeleteKeybox, {name}))) return;
  RefreshAfterSetup(FShared.FOVSetup->DeleteOVKeybox(OnKeyboxLocationOfSelection()));
}

void TBranchTrees::SelectLocalFolderClick() {
  // The dialog starts at the current local folder; when no folder comes back nothing changes.
  const std::optional<String> chosen = SelectFolderWithDialog(FShared.FWindow, FLocalKeyboxAdminRoot);
  if (!chosen) return;
  String folder = *chosen;
  // A "/" is appended so the folder has the trailing delimiter the root folders keep, and the root
  // check sees "/" however the dialog returned it; an empty result becomes "/" and is refused.
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  // The file-system root is what a drive root is elsewhere.
  if (folder == u"/") {
    FShared.ShowTreeMessage(Format(kSRootFolderRefused, {folder}));
    return;
  }
  FLocalKeyboxAdminRoot = folder;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Events are processed so the wait cursor shows before the rebuild, which may read many folders;
  // it is restored once that is done.
  QApplication::processEvents();
  OnPopulateActiveTreeView();
  QApplication::restoreOverrideCursor();
}

void TBranchTrees::HandSelectedFile(void (*AHand)(const String& FileName)) {
  const String file = SelectedNodeFile();
  if (file.empty()) return;
  // AHand is EditInShell or OpenInShell; nothing is handed when no node is selected.
  AHand(file);
  // A file deleted since the tree showed it is said to be missing; the tree then shows what
  // the folders hold now.
  if (!FileExists(Utf16ToUtf8(file))) OnPopulateActiveTreeView();
}

void TBranchTrees::EditSelectedFileClick() { HandSelectedFile(EditInShell); }

void TBranchTrees::ViewSelectedFileClick() { HandSelectedFile(OpenInShell); }

}  // namespace vrd
