// What the accordion asks of the rest of the window and tells it.
#include <QAction>
#include <QTreeWidget>

#include "admin/app/AlignPanel.h"
#include "admin/app/MainWindow.h"
#include "admin/controls/ControlTag.h"

namespace vrd {

void TfmMain::WireAccordion() {
  TAccordion& accordion = *FAccordion;
  accordion.OnHideDetail = [this] { HideDetail(); };
  accordion.OnCentreDetailTitle = [this] { CentreDetailTitle(); };
  accordion.OnGetDetailTitleShown = [this] { return !paDetailTitle->isHidden(); };
  accordion.OnShowDetailTitle = [this](bool AShown) { paDetailTitle->setVisible(AShown); };
  accordion.OnPanelTreeViewChange = [this](QTreeWidget* ATree, QTreeWidgetItem* ANode) {
    OVPanelTreeViewChange(ATree, ANode);
  };
  // The View > "Font" item of the new size is the one ticked.
  accordion.OnFontSizeSet = [this](int32_t ASize) {
    for (QAction* item : FontSizeItems) item->setChecked(GetControlTag(item) == ASize);
  };
  accordion.OnShowNodeDetail = [this] { ShowOVNodeDetail(); };
}

}  // namespace vrd
