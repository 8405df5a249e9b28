#pragma once
// The window's menus and its title. Owns the menu bar's menus (File, Action, View with
// "Configuration for", "Setting Detail" and "Font", Help), the tree pop-up menu that mirrors
// the Action menu and the font-size pop-up, the items the Action menu and View >
// "Configuration for" are filled with, and which tree filled the Action menu. Shows the
// window's title for the active panel. What the items do beyond the menus themselves (the
// detail panels, the font size, opening and hiding a panel) it asks through its events.
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "veredav/admin/app/OVPanel.h"
#include "veredav/platform/Strings.h"

class QAction;
class QMainWindow;
class QMenu;
class QTreeView;
class QTreeWidget;

namespace vrd {

class TfmVERedavAbout;
struct TWindowShared;

class TMainMenus {
 public:
  using TMenuClickEvent = std::function<void(QAction* Sender)>;

  // The menus go into AWindow's menu bar; AWindow is their parent, its title the one shown.
  TMainMenus(TWindowShared& AShared, QMainWindow* AWindow);
  ~TMainMenus();

  // The about box, given or made by AMake when Help > About first shows it; not owned (a Qt
  // child of the window).
  void SetAboutBox(TfmVERedavAbout* AAboutBox) { FAboutBox = AAboutBox; }
  void SetAboutBoxMaker(std::function<TfmVERedavAbout*()> AMake) { FMakeAboutBox = std::move(AMake); }

  // The menu bar and the pop-up menus.
  void CreateMenus();
  // Where the menus stand in the bar and in View, once the bar is complete.
  void RecordMenuPositions();
  void SetApplicationTitle();
  void PopulatePanelsMenu();
  void ClearPanelsMenuItems();
  // One item in the Action menu and its twin in the tree pop-up menu; the caption "-" makes a
  // separator.
  void AddActionMenuItem(const String& ACaption, TMenuClickEvent AOnClick, bool AEnabled);
  void ClearActionMenuItems();
  // The number of items in the Action menu (the pop-up has as many), and item AIndex of both
  // enabled or disabled.
  size_t ActionMenuItemCount() const { return FActionMenuItems.size(); }
  void EnableActionMenuItem(size_t AIndex, bool AEnabled);
  void EnableActionMenuTitle();
  // Frees the items taken out of their menus; for the window's tear-down.
  void FreeRetiredMenuItems();
  // The tree whose selection filled the Action menu and the pop-up; null when they are empty.
  QTreeView* MenuTree() const { return FMenuTree; }
  void SetMenuTree(QTreeView* ATree) { FMenuTree = ATree; }

  void Exit1Click();
  void About1Click();
  // An item of View > "Configuration for", its check mark already toggled by the click.
  void PanelsMenuItemClick(QAction* Sender);

  // The left-hand panels, which View > "Configuration for" lists and the title names.
  std::function<TOVPanelArray&()> OnGetPanels;
  // Opens panel Index, and hides it (View > "Configuration for").
  std::function<void(int32_t Index)> OnPanelOpen;
  std::function<void(int32_t Index)> OnPanelHide;
  // A View > "Setting Detail" item was chosen; its Tag is the detail panel's index.
  std::function<void(QAction* Sender)> OnDetailPanelToggleVisible;
  // A View > "Font" item was chosen; its Tag is the size.
  std::function<void(QAction* Sender)> OnSetFontSize;
  // The font-size pop-up's items.
  std::function<void()> OnIncreaseFontSize;
  std::function<void()> OnDecreaseFontSize;

  // ---- Controls: Qt children of the window ----------------------------------------------
  QMenu* File1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Action1 = nullptr;
  QMenu* View1 = nullptr;
  QMenu* ConfigurationFor1 = nullptr;
  QMenu* SettingDetail1 = nullptr;
  QAction* Hints1 = nullptr;
  QAction* Variables1 = nullptr;
  QAction* ConfigSource1 = nullptr;
  QAction* OverridesByContext1 = nullptr;
  QMenu* Font1 = nullptr;
  std::array<QAction*, 7> FontSizeItems{};  // 8 to 14 points
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QAction* LookForNewVersion1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* IncreaseFontSize1 = nullptr;
  QAction* DecreaseFontSize1 = nullptr;

 private:
  friend struct TfmMainInspector;  // tests

  void RetireMenuItems(std::vector<std::unique_ptr<QAction>>& AItems);

  TWindowShared& FShared;
  QMainWindow* FWindow;  // not owned
  std::vector<std::unique_ptr<QAction>> FActionMenuItems;
  std::vector<std::unique_ptr<QAction>> FPUMenuItems;
  std::vector<std::unique_ptr<QAction>> FPanelsMenuItems;
  // Items taken out of their menus and freed once control is back in the event loop: the
  // item being chosen may be the one whose click rebuilds its menu. Those still alive when
  // the window goes are freed with it.
  std::vector<QPointer<QAction>> FRetiredMenuItems;
  QTreeView* FMenuTree = nullptr;
  int32_t FMainMenuItemIndex_Action = -1;
  int32_t FMainMenuItemIndex_View = -1;
  int32_t FMainMenuItemIndex_Help = -1;
  int32_t FViewMenuItemIndex_ConfigurationFor = -1;
  int32_t FViewMenuItemIndex_SettingDetail = -1;
  TfmVERedavAbout* FAboutBox = nullptr;  // not owned
  std::function<TfmVERedavAbout*()> FMakeAboutBox;
};

}  // namespace vrd
