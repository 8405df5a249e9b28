#pragma once
// The common settings of the window's tree views.
#include <QTreeWidget>

#include "veredav/admin/app/Pictures.h"

namespace vrd {

// No border, the image list's pictures, an indent of S(21), read only, a pop-up menu asked for
// by a right click that first selects the node under the mouse. With AKeepSelectionVisible
// the selection keeps its colour while the tree has no focus. While the tree has the focus a
// frame in the highlight colour shows it. A collapse that hides the selected node selects the
// collapsed node. The current node stays selected: a click beside the nodes leaves it so.
void SetupTreeView(QTreeView* ATree, const TImageList& AImages, bool AKeepSelectionVisible);

// The selected node of ATree; null when there is no tree or no selection.
inline QTreeWidgetItem* SelectedNodeOf(const QTreeWidget* ATree) {
  return ATree != nullptr ? ATree->currentItem() : nullptr;
}

}  // namespace vrd
