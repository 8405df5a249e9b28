#include "admin/app/TreeViews.h"

#include <QHeaderView>

#include "admin/app/ControlEvents.h"
#include "admin/model/ScreenScaling.h"

namespace vrd {

void SetupTreeView(QTreeWidget* ATree, const TImageList& AImages, bool AKeepSelectionVisible) {
  ATree->setHeaderHidden(true);
  ATree->setColumnCount(1);
  ATree->setFrameShape(QFrame::NoFrame);
  ATree->setIconSize(QSize(AImages.GetWidth(), AImages.GetHeight()));
  ATree->setIndentation(ScaleForDpi(21));
  ATree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ATree->setContextMenuPolicy(Qt::CustomContextMenu);
  if (AKeepSelectionVisible) {
    QPalette palette = ATree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ATree->setPalette(palette);
  }
  TControlEvents::Of(ATree->viewport()).OnMouseDown = [ATree](QWidget*, const TMouseArgs& AArgs) {
    if (AArgs.Button != Qt::RightButton) return;
    if (QTreeWidgetItem* node = ATree->itemAt(AArgs.Pos)) ATree->setCurrentItem(node);
  };
}

}  // namespace vrd
