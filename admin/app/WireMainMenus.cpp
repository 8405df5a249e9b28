// The menus' events: what their items do in the rest of the window.
#include "admin/app/MainWindow.h"

namespace vrd {

void TfmMain::WireMainMenus() {
  TMainMenus& menus = *FMainMenus;
  menus.OnGetPanels = [this]() -> TOVPanelArray& { return FOVPanels; };
  menus.OnPanelOpen = [this](int32_t AIndex) { OVPanelOpen(AIndex); };
  menus.OnPanelHide = [this](int32_t AIndex) { OVPanelHide(AIndex); };
  menus.OnDetailPanelToggleVisible = [this](QAction* ASender) { DetailPanelToggleVisible(ASender); };
  menus.OnSetFontSize = [this](QAction* ASender) { SetFontSizeClick(ASender); };
  menus.OnIncreaseFontSize = [this] { IncreaseFontSize1Click(); };
  menus.OnDecreaseFontSize = [this] { DecreaseFontSize1Click(); };
}

}  // namespace vrd
