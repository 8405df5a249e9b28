#pragma once
// The built-in items of the Action menu and the tree pop-up: what a selected node of the
// branch or local-keybox tree, or a line of the detail tree, offers.
#include <vector>

#include "veredav/admin/app/Pictures.h"
#include "veredav/platform/Strings.h"

class QTreeWidgetItem;

namespace vrd {

// The window's handler behind an item; taSeparator for the line "-".
enum class TTreeAction {
  taSeparator,
  // Branch, file and keybox actions.
  taCreateOrvaneBranch,
  taCreateSubBranch,
  taCreateOVGlobal,
  taCreateOVContext,
  taCreateOVKeybox,
  taCreateLocalKeybox,
  taDeleteBranch,
  taDeleteSubBranch,
  taDeleteOVGlobal,
  taDeleteOVContext,
  taDeleteOVKeybox,
  taSelectLocalFolder,
  taEditSelectedFile,
  taViewSelectedFile,
  // Detail tree actions.
  taEditGlobalSettings,
  taEditContext,
  taAddVariablesNode,
  taAddKeyGroupsNode,
  taAddVarNode,
  taEditNodeProperties,
  taDeleteVariablesNode,
  taDeleteVar,
  taAddKeyGroup,
  taDeleteKeyGroup,
  taAddKey2File,
  taAddKey2Folder,
  taAddKey2Value,
  taEditKeyedFile,
  taViewKeyedFile,
  taDeleteKeyEntry,
};

struct TTreeActionItem {
  String Caption;
  TTreeAction Action = TTreeAction::taSeparator;
  bool Enabled = true;
};
using TTreeActionItems = std::vector<TTreeActionItem>;

// Appends an item; a separator is always enabled.
void AddItem(TTreeActionItems& AItems, const char16_t* ACaption, TTreeAction AAction, bool AEnabled = true);
void AddSeparator(TTreeActionItems& AItems);
// The pair of items that hand a file to the desktop to edit and to view, then a separator.
void AddEditViewItems(TTreeActionItems& AItems, const char16_t* AEditCaption, TTreeAction AEdit,
                      const char16_t* AViewCaption, TTreeAction AView);

inline constexpr int kNoImage = -1;

// The node's image index in the window's image list (kept with the node), and its picture.
void SetNodeImage(QTreeWidgetItem* ANode, int AImageIndex, const TImageList& AImages);
// -1 when the node has none.
int NodeImage(const QTreeWidgetItem* ANode);
// The data role of the image index, beside the one that the node kind or the XML element takes.
inline constexpr int kImageIndexRole = Qt::UserRole + 1;

}  // namespace vrd
