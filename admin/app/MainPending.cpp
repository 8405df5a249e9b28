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

void TfmMain::ConnectSettingPageEvents() {}
void TfmMain::ContextDropDownChange(TOVButtonedComboBox* Sender) {}
void TfmMain::DrawContextDropDownItem(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index, const QRect& Rect,
                                      TOwnerDrawState State) {}
void TfmMain::SelectSettingRow(int32_t Row) {}
void TfmMain::HighlightSettingRow(int32_t Row) {}
void TfmMain::ShowSettingDetail(QWidget* Sender) {}
void TfmMain::UnhighlightLastSettingRow() {}
void TfmMain::OverridesGridSelectCell(int32_t ACol, int32_t ARow, bool& CanSelect) {}

}  // namespace vrd
