// Members of the custom panels that the setting page calls. Their bodies come with the custom
// panels' files, which take them over from here.
#include "admin/app/MainWindow.h"

namespace vrd {

void TfmMain::PanelLinkClick(QWidget* Sender) {}
void TfmMain::RefreshActiveTreeView() {}
void TfmMain::SelectNodeByCaptionXPath(QTreeWidget* ATreeView, const String& APath, bool ExpandReqd) {}

}  // namespace vrd
