/*
 * Builds the menu item lists by appending caption, action and enabled flag, and keeps a node's
 * image index in its own data role beside the icon so it can be read back.
 */
#include "veredav/admin/app/TreeActionItems.h"

#include <QTreeWidgetItem>
#include <QVariant>

#include "veredav/admin/app/TreeTexts.h"

using namespace vrd::app_texts;

namespace vrd {

void AddItem(TTreeActionItems& AItems, const char16_t* ACaption, TTreeAction AAction, bool AEnabled) {
  AItems.push_back({ACaption, AAction, AEnabled});
}

// Added with the default enabled flag, so a separator is always enabled.
void AddSeparator(TTreeActionItems& AItems) { AddItem(AItems, kSSeparator, TTreeAction::taSeparator); }

void AddEditViewItems(TTreeActionItems& AItems, const char16_t* AEditCaption, TTreeAction AEdit,
                      const char16_t* AViewCaption, TTreeAction AView) {
  AddItem(AItems, AEditCaption, AEdit);
  AddItem(AItems, AViewCaption, AView);
  AddSeparator(AItems);
}

void SetNodeImage(QTreeWidgetItem* ANode, int AImageIndex, const TImageList& AImages) {
  ANode->setData(0, kImageIndexRole, AImageIndex);
  ANode->setIcon(0, AImages.GetIcon(AImageIndex));
}

// A node never given an image has no data in this role, so it reads as kNoImage (-1).
int NodeImage(const QTreeWidgetItem* ANode) {
  const QVariant index = ANode->data(0, kImageIndexRole);
  return index.isValid() ? index.toInt() : kNoImage;
}

}  // namespace vrd
