#pragma once
// The tool's one window. On the left an accordion of collapsible panels (the branches below
// the root, the local keyboxes, one panel per custom panel named on the command line); on the
// right the detail title, the detail tree or the setting property page, and below it the
// stack of detail panels; the menus with the fixed items and the Action menu, which the
// selection in a tree fills and the tree pop-up menu mirrors.
//
// The window is composed of parts, each owning its controls and its state:
//   menus/      TMainMenus     the menu bar, the Action menu and its pop-up twin, View's
//                              panel list and font items, the window title
//   accordion/  TAccordion     the left-hand panels: title bars, opening, closing, dragging,
//                              the splitter and its latch, the window's font size
//   branches/   TBranchTrees   the branch and local-keybox trees and their actions
//   detail/     TDetailView    the detail tree, the document it shows and its element edits
//   custom/     TCustomPanels  the custom panels: their trees, menus and XML-node actions
//   setting/    TSettingPage   the setting page, its Change mode and save, the detail panels
// A part knows no other part: what it needs of the rest it asks through its On... events,
// which the window sets (MainWiring.cpp). The window itself builds the parts and lays out
// their controls (MainLayout.cpp), owns what they share (TWindowShared: the maps, the active
// panel, the dialogs), and passes the left-hand trees' events to the part of their panel
// (PanelTrees.cpp).
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/platform/Strings.h"

class QFrame;
class QLabel;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vrd {

class TAccordion;
class TBranchTrees;
class TCustomPanels;
class TDetailView;
class TMainMenus;
class TPanel;
class TSettingPage;
class TSettingPageHost;

class TfmMain : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs its creation handler for the command-line arguments (without
  // the program's name): custom panels are loaded and their errors shown now.
  explicit TfmMain(const std::vector<String>& AArguments, QWidget* AParent = nullptr);
  // The destruction handler.
  ~TfmMain() override;

  // The parameter dialog, given by the main routine or made by AMake when it is first asked
  // for; not owned (it is one of the window's Qt children).
  void SetParamsDialog(TfmParams* ADialog) { FShared.FParamsDialog = ADialog; }
  void SetParamsDialogMaker(std::function<TfmParams*()> AMake) { FShared.FMakeParamsDialog = std::move(AMake); }
  TfmParams* GetParamsDialog() const { return FShared.ParamsDialog(); }

  // The parts.
  TMainMenus& MainMenus() { return *FMainMenus; }
  TAccordion& Accordion() { return *FAccordion; }
  TBranchTrees& BranchTrees() { return *FBranchTrees; }
  TDetailView& DetailView() { return *FDetailView; }
  TCustomPanels& CustomPanels() { return *FCustomPanels; }
  TSettingPage& SettingPage() { return *FSettingPage; }

  // ---- What the window does across its parts (MainWindow.cpp) ---------------------------
  // Reads the environment variable afresh.
  bool OrvanixEnvVarExists();
  // The index of the active left-hand panel.
  int32_t Get_OVPanelIndex() const { return FShared.FOVPanelIndex; }
  // The tree of the active panel and its selected node (null when none).
  QTreeWidget* ActiveTreeView() const;
  QTreeWidgetItem* ActiveTreeViewSelectedNode() const;
  // The detail area emptied (the page's Change mode ended), or given to the setting page.
  void HideDetail();
  void UnHideDetail(bool AllowDetailPanels);
  // The detail title in its plain look, centred over the detail area.
  void CentreDetailTitle();

  // ---- The left-hand trees' events, passed to the part of their panel (PanelTrees.cpp) ---
  // The active panel's tree built again: a built-in tree from the folders, a custom panel's
  // from its panel specification with its files reloaded.
  void PopulateActiveTreeView();
  void OVPanelTreeViewChange(QTreeWidget* Sender, QTreeWidgetItem* Node);
  void OVPanelTreeViewEnter(QTreeWidget* Sender);
  void OVPanelTreeViewContextPopup(QTreeWidget* Sender, const QPoint& MousePos);
  // A mouse button pressed in a left-hand tree, which gives it the focus: the menus become its
  // own also when the window was not active and no focus event came.
  void OVPanelTreeViewMouseDown(QTreeWidget* Sender);
  // The tree views' mouse-down handler with OVPanelTreeViewMouseDown run first.
  void WatchTreeMouseDown(QTreeWidget* ATree);

  // ---- The window's own controls: its Qt children, freed with it -------------------------
  TPanel* Panel1;
  QFrame* Bevel1;
  TPanel* Panel7;
  QStatusBar* StatusBar1;
  TPanel* Panel2;  // the left-hand side, the splitter and the right-hand side
  TPanel* Panel4;  // the right-hand side
  TPanel* paDetailTitle;
  QLabel* laDetailTitle;
  QLabel* Image1;  // the right-hand side's background

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  // Keys that no control took: Escape leaves Change mode as Cancel does, Shift+F10 asks the
  // focused control for its pop-up menu as the Menu key does.
  void keyPressEvent(QKeyEvent* AEvent) override;
  // A page in Change or Add mode asks before the window closes, which would drop what was typed.
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  friend struct TfmMainInspector;  // tests

  // ---- Creation (MainWindow.cpp, MainLayout.cpp, MainWiring.cpp) -------------------------
  // The setting page's host: what it asks of the window's parts.
  std::unique_ptr<TSettingPageHost> MakePageHost();
  void FormCreate(const std::vector<String>& AArguments);
  void FormDestroy();
  // The controls of the window and of its parts, as the window lays them out.
  void CreateControls();
  void ScaleImages();
  // The left-hand panels for the command-line arguments: the built-in ones and the custom
  // panels of the branches named.
  void InitOVPanels(const std::vector<String>& AArguments);
  // Realigns the client area now, also while the window is not shown.
  void RealignClient();
  // The parts' events, set once all of them and their controls exist.
  void WireParts();
  // A custom panel's detail title: bold, large and empty until its page fills it.
  void ResetDetailTitle();

  // ---- The built-in trees' menu items (PanelTrees.cpp) -----------------------------------
  void AddTreeActionItems(const TTreeActionItems& AItems);
  void RunTreeAction(TTreeAction AAction);

  // ---- State ------------------------------------------------------------------------------
  // What the parts share; made first, since each part is given it.
  TWindowShared FShared;
  std::unique_ptr<TMainMenus> FMainMenus;
  std::unique_ptr<TAccordion> FAccordion;
  std::unique_ptr<TBranchTrees> FBranchTrees;
  std::unique_ptr<TDetailView> FDetailView;
  std::unique_ptr<TCustomPanels> FCustomPanels;
  // What the setting page asks of the window; made with the window's controls.
  std::unique_ptr<TSettingPageHost> FPageHost;
  TSettingPage* FSettingPage = nullptr;  // child of Panel4
  // The setting page's signals connected to the parts that answer them.
  void WireSettingPage();
};

}  // namespace vrd
