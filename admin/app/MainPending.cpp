// Behaviours of the window that the start-up already calls and that come in their own files:
// the trees of the built-in panels, the detail tree, custom panels and the setting page. Each
// body stays empty until its file takes it over.
#include "admin/app/MainWindow.h"

namespace vrd {

void TfmMain::PopulateActiveTreeView() {}
void TfmMain::OVPanelTreeViewChange(QTreeWidget* Sender, QTreeWidgetItem* Node) {}
void TfmMain::OVPanelTreeViewEnter(QTreeWidget* Sender) {}
void TfmMain::OVPanelTreeViewContextPopup(QTreeWidget* Sender, const QPoint& MousePos) {}

void TfmMain::FillNodeSpecs() {}
void TfmMain::ShowOVNodeDetail() {}

void TfmMain::CreateCustomPanel(TOVPanel& Panel, QWidget* AOwner, TOrvaneXmlDoc* XmlPanelSpec, int32_t& Index) {
  Index = -1;
}
void TfmMain::InitCustomPanelSpec(int32_t Index) {}

}  // namespace vrd
