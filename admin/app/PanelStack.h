#pragma once
// A stack of collapsible panels sharing the height of the side they stand on, and the rules by
// which their heights change: a panel opened takes height from the other open panels without
// pushing any below its minimum, closing them where needed; one closed gives the height it
// frees to a neighbour; a resize strip dragged moves height between two open panels; a change
// of the side's height is shared by the open panels. The detail panels follow the simpler
// rules of a stack whose height is the sum of its visible panels.
//
// The stack holds no panels of its own: it reaches them through the functions it is given, in
// their order from the top, so that it never disagrees with their owner.
#include <cstdint>
#include <functional>

class QWidget;

namespace vrd {

class TCollapsiblePanel;

class TPanelStack {
 public:
  using TCount = std::function<int32_t()>;
  using TPanelAt = std::function<TCollapsiblePanel*(int32_t I)>;
  // ASide: the control whose height the panels share (not owned).
  TPanelStack(QWidget* ASide, TCount ACount, TPanelAt APanelAt);

  int32_t Count() const { return FCount(); }
  TCollapsiblePanel& Panel(int32_t I) const { return *FPanelAt(I); }
  // The index of APanel; -1 when it is not in the stack.
  int32_t IndexOf(const TCollapsiblePanel* APanel) const;
  // The height of a closed panel: its title bar.
  int32_t ClosedHeight() const { return FClosedHeight; }
  void SetClosedHeight(int32_t AHeight) { FClosedHeight = AHeight; }

  // The nearest open panel after (before) I; -1 when there is none.
  int32_t NextOpenPanelDown(int32_t I) const;
  int32_t NextOpenPanelUp(int32_t I) const;
  int32_t CountOpenPanelsBelow(int32_t I) const;
  int32_t CountOpenPanelsAbove(int32_t I) const;
  int32_t CountOpenPanels() const;
  int32_t SumOfPanelHeights() const;
  int32_t ClosedHeightIfVisible(int32_t I) const;
  bool FitsAtMinHeight(int32_t I) const;
  bool FitsAtLastOpenHeight(int32_t I) const;

  // ---- The accordion's rules ------------------------------------------------------------------
  // Panel I closed (or hidden); with ARedistribute the nearest open panel below it (above it
  // for the last) takes the height it frees.
  void ClosePanel(int32_t I, bool AHide, bool ARedistribute);
  // Panel I opened, the others giving way; false when it does not fit at its minimum.
  bool OpenPanel(int32_t I);
  // Every panel at its planned height and visibility; an open one remembers its height as its
  // last open height.
  void ApplyHeights();
  // The resize strip of panel I pressed at screen y AY, dragged to AY, released.
  void BeginDrag(int32_t I, int32_t AY);
  void DragTo(int32_t AY);
  void EndDrag() { FDragValid = false; }
  // A drag of panel I's resize strip would move height: an open panel stands above it, and
  // it or one below it is open.
  bool CanDrag(int32_t I) const;

  // ---- The detail panels' rules ---------------------------------------------------------------
  // Panel I open at its minimum height, or closed to its title bar.
  void SetPanelOpenAtMinimum(int32_t I, bool AOpen);
  // The visible panels aligned afresh in index order, so that they stand in that order.
  void Restack();
  // The sum of the visible panels' heights.
  int32_t VisibleHeight() const;

  // Panel I opened or closed by the rules above (not by ShowOpen alone).
  std::function<void(int32_t I, bool AOpen)> OnOpenChanged;

 private:
  // The open panels below I (ADown) or above it give up AExcess.
  void TakeExcess(int32_t I, bool ADown, int32_t& AExcess);

  QWidget* FSide;
  TCount FCount;
  TPanelAt FPanelAt;
  int32_t FClosedHeight = 0;
  int32_t FDragAbove = -1;
  int32_t FDragBelow = -1;
  bool FDragValid = false;
  int32_t FDragY = 0;
};

}  // namespace vrd
