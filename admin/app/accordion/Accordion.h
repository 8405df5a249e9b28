#pragma once
// The accordion of left-hand panels. It owns the left-hand side (paLHS) with the panels of the
// two built-in panels (their trees are made here but belong to the trees' owner), the panel
// records of every left-hand panel and the stack that holds their height rules, the splitter
// beside the side and its latch, and the window's font size. It shows: panels opened, closed and hidden, a title bar's resize strip
// dragged, a change of the window's height spread over the open panels, the side shown and
// hidden by the latch.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "veredav/admin/app/OVPanel.h"
#include "veredav/admin/app/PanelStack.h"
#include "veredav/admin/app/WindowShared.h"

class QAction;
class QLabel;
class QString;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vrd {

class TCollapsiblePanel;
class TPanel;
class TSplitter;

class TAccordion {
 public:
  explicit TAccordion(TWindowShared& AShared);

  // ---- Creation -----------------------------------------------------------------------------
  // The side below AParent with the two built-in panels, and the splitter after it; the trees
  // of the branch panel and of the local-keybox panel.
  std::pair<QTreeWidget*, QTreeWidget*> CreateControls(TPanel* AParent);
  // The splitter latch, standing over the splitter in AParent.
  void CreateSplitterLatch(TPanel* AParent);
  // The record of a panel on the side, with its tree, titled ATitle; custom panels are built
  // on it too. AMinHeight in design pixels; ASuffix ends the names of its controls.
  TOVPanel CreatePanel(const QString& ASuffix, const String& ATitle = String(), int32_t AMinHeight = 0);
  // The record of built-in panel 0 (the branches) or 1 (the local keyboxes), titled ATitle.
  TOVPanel BuiltInPanel(int32_t AIndex, const String& ATitle) const;
  // The arrows of the built-in panels scaled to their pictures.
  void ScaleImages();
  // The closed height taken from a title bar; the splitter and its latch sized and placed.
  void InitControls();
  // Panel I closed and visible, its tree out of the tab order and its title bar wired.
  void InitOVPanel(int32_t I);
  // The window's height as the last resize left it.
  void RecordFormHeight();

  TOVPanelArray& Get_OVPanels() { return FOVPanels; }
  const TOVPanelArray& Get_OVPanels() const { return FOVPanels; }
  int32_t Get_OVPanelClosedHeight() const { return FStack->ClosedHeight(); }
  // Narrows the side, down to its minimum, while the rest of its parent lacks ARoom beside the
  // splitter, and widens it again, up to the width it was given, once the room is back.
  void KeepSideRoom(int32_t ARoom);
  // The side enabled or disabled, with the panels on it.
  void SetSideEnabled(bool AEnabled);
  // The narrowest the side and its splitter get.
  int32_t SideMinWidth() const;
  // The width the splitter leaves to the rest of its parent as it is dragged.
  void SetRoomToKeep(std::function<int32_t()> ARoom);

  // ---- Left-hand panels -----------------------------------------------------------------------
  int32_t NextOpenPanelDown(int32_t I) const;
  int32_t NextOpenPanelUp(int32_t I) const;
  void OVPanelOpen(int32_t Index);
  void OVPanelClose(int32_t Index);
  void OVPanelHide(int32_t Index);
  void ApplyPanelOpenCloseRequest();

  // Title-bar events of panel Index; Y is the pointer's screen y.
  void OVPanelTitleTextClick(int32_t Index);
  void OVPanelTitleResizeMouseDown(int32_t Index, int32_t Y);
  void OVPanelTitleResizeMouseMove(int32_t Y);
  void OVPanelTitleResizeMouseEnter(int32_t Index);
  void OVPanelTitleResizeMouseLeave(int32_t Index);

  void FormResize();
  void Splitter1Moved();
  void PositionSplitterLatch();
  void imgSplitterLatchMouseMove();
  void imgSplitterLatchClick();
  void laImgSplitterLatchOnMouseLeave();
  // View > "Font" items (their Tag is the size) and the items of PopupMenu2.
  void SetFontSizeClick(QAction* Sender);
  void IncreaseFontSize1Click();
  void DecreaseFontSize1Click();

  // ---- Events the window sets ---------------------------------------------------------------
  // The detail area hidden and the Action menu emptied: the active panel closes or goes.
  std::function<void()> OnHideDetail;
  // The detail title centred again: the side changed or the window did.
  std::function<void()> OnCentreDetailTitle;
  // Whether the detail title is shown, and showing or hiding it.
  std::function<bool()> OnGetDetailTitleShown;
  std::function<void(bool AShown)> OnShowDetailTitle;
  // The selection of a left-hand tree shown, as when it changes.
  std::function<void(QTreeWidget* ATree, QTreeWidgetItem* ANode)> OnPanelTreeViewChange;
  // The window's font has size ASize now.
  std::function<void(int32_t ASize)> OnFontSizeSet;
  // The selected node's detail shown again, after a font size was chosen.
  std::function<void()> OnShowNodeDetail;

 private:
  friend struct TfmMainInspector;  // tests

  // ---- Controls: Qt children of the window ----------------------------------------------------
  TPanel* paLHS = nullptr;
  TSplitter* Splitter1 = nullptr;
  QLabel* imgSplitterLatch = nullptr;
  QLabel* imgSplitterLatchOn = nullptr;
  QLabel* laImgSplitterLatchOn = nullptr;

  TCollapsiblePanel& PanelAt(int32_t I) const { return *FOVPanels[static_cast<size_t>(I)].ovpPanel; }
  void WireTitleBar(int32_t I);
  // Panel I's tree in the tab order or out of it.
  void SetTreeTabStop(int32_t I, bool ATabStop);
  // The close or hide request for panel Index carried out.
  void CloseOrHidePanel(int32_t Index, TOVPanelOpenCloseRequest ARequest);
  // AShowSelection: the active panel's selection is shown once it is open.
  void OpenPanelCore(int32_t I, bool AShowSelection = true);
  // The panels a shrinking window closed, opened again as far as the side has room for them.
  void ReopenPanelsClosedByShrink();
  // After a resize the panels fit the side again: open panels other than the active one give
  // up height down to their minimum, then close (last first); the active panel, which holds
  // the selection, then shrinks as far as its title bar, so every visible title bar and the
  // active panel stay in sight.
  void FitPanelsToSide();
  int32_t FontSize() const;
  void SetFontSize(int32_t ASize);
  void ShowDetailAtFontSize();

  // The window's own state: the active panel, the tree pictures, the window.
  TWindowShared& FShared;
  TOVPanelArray FOVPanels;
  // The height rules of the panels on paLHS; made with the side.
  std::unique_ptr<TPanelStack> FStack;
  int32_t FOVPanelOpenClose = -1;
  TOVPanelOpenCloseRequest FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprNone;
  // The built-in panels, children of paLHS.
  TCollapsiblePanel* FBuiltIn[2] = {nullptr, nullptr};
  QTreeWidget* FBuiltInTree[2] = {nullptr, nullptr};
  int32_t FLastFormHeight = 0;
  // The panels a shrinking window closed and no request has touched since.
  std::vector<int32_t> FPanelsClosedByShrink;
  // The width the left-hand side was given (0 until known); a narrow window takes from it
  // only while it lacks the room.
  int32_t FSideWidth = 0;
};

}  // namespace vrd
