// The height rules of a stack of collapsible panels.
#include "veredav/admin/app/PanelStack.h"

#include <QWidget>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

TPanelStack::TPanelStack(QWidget* ASide, TCount ACount, TPanelAt APanelAt)
    : FSide(ASide), FCount(std::move(ACount)), FPanelAt(std::move(APanelAt)) {}

int32_t TPanelStack::IndexOf(const TCollapsiblePanel* APanel) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FPanelAt(i) == APanel) return i;
  return -1;
}

int32_t TPanelStack::NextOpenPanelDown(int32_t I) const {
  for (int32_t j = I + 1; j < Count(); ++j)
    if (Panel(j).IsOpen()) return j;
  return -1;
}

int32_t TPanelStack::NextOpenPanelUp(int32_t I) const {
  for (int32_t j = I - 1; j >= 0; --j)
    if (Panel(j).IsOpen()) return j;
  return -1;
}

int32_t TPanelStack::CountOpenPanelsBelow(int32_t I) const {
  int32_t count = 0;
  for (int32_t j = I + 1; j < Count(); ++j) count += Panel(j).IsOpen() ? 1 : 0;
  return count;
}

int32_t TPanelStack::CountOpenPanelsAbove(int32_t I) const {
  int32_t count = 0;
  for (int32_t j = 0; j < I; ++j) count += Panel(j).IsOpen() ? 1 : 0;
  return count;
}

int32_t TPanelStack::CountOpenPanels() const { return CountOpenPanelsAbove(Count()); }

int32_t TPanelStack::SumOfPanelHeights() const {
  int32_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i) sum += Panel(i).PlannedHeight();
  return sum;
}

int32_t TPanelStack::ClosedHeightIfVisible(int32_t I) const { return Panel(I).isHidden() ? 0 : FClosedHeight; }

bool TPanelStack::FitsAtMinHeight(int32_t I) const {
  int32_t total = Panel(I).MinHeight();
  for (int32_t j = 0; j < Count(); ++j)
    if (j != I) total += ClosedHeightIfVisible(j);
  return total <= FSide->height();
}

bool TPanelStack::FitsAtLastOpenHeight(int32_t I) const {
  int32_t total = Panel(I).LastOpenHeight();
  for (int32_t j = 0; j < Count(); ++j) {
    if (j == I) continue;
    const TCollapsiblePanel& other = Panel(j);
    total += other.IsOpen() ? other.MinHeight() : ClosedHeightIfVisible(j);
  }
  return total <= FSide->height();
}

// ---- The accordion's rules --------------------------------------------------------------------

void TPanelStack::ClosePanel(int32_t I, bool AHide, bool ARedistribute) {
  TCollapsiblePanel& panel = Panel(I);
  panel.ShowOpen(false);
  panel.SetPlannedHeight(AHide ? 0 : FClosedHeight);
  panel.setVisible(!AHide);
  SetAlign(&Panel(Count() - 1), TAlign::alTop);
  if (OnOpenChanged) OnOpenChanged(I, false);
  if (!ARedistribute) return;
  const int32_t excess = SumOfPanelHeights() - FSide->height();
  if (excess >= 0 || Count() < 2) return;
  const bool last = I == Count() - 1;
  const int32_t neighbour = last ? NextOpenPanelUp(I) : NextOpenPanelDown(I);
  if (neighbour >= 0) Panel(neighbour).SetPlannedHeight(Panel(neighbour).PlannedHeight() - excess);
}

bool TPanelStack::OpenPanel(int32_t I) {
  if (!FitsAtMinHeight(I)) return false;
  TCollapsiblePanel& panel = Panel(I);
  panel.ShowOpen(true);
  panel.SetPlannedHeight(FitsAtLastOpenHeight(I) ? panel.LastOpenHeight() : panel.MinHeight());
  panel.setVisible(true);
  if (OnOpenChanged) OnOpenChanged(I, true);
  SetAlign(&Panel(Count() - 1), TAlign::alClient);

  int32_t excess = SumOfPanelHeights() - FSide->height();
  if (excess < 0) {
    panel.SetPlannedHeight(panel.PlannedHeight() - excess);
  } else {
    TakeExcess(I, true, excess);
    TakeExcess(I, false, excess);
    if (excess > 0) {
      for (int32_t j = 0; j < Count(); ++j) {
        TCollapsiblePanel& other = Panel(j);
        if (j == I || !other.IsOpen()) continue;
        excess -= other.PlannedHeight() - FClosedHeight;
        ClosePanel(j, false, false);
        if (excess <= 0) break;
      }
      if (excess < 0) panel.SetHeight(panel.PlannedHeight() - excess);
    }
  }
  return true;
}

// The open panels below I (ADown) or above it, nearest first, give up the excess in equal
// shares, the last of them whatever is still missing. One that would fall below its minimum
// is closed when it stands below, and kept at its minimum when it stands above; the rest then
// share what is still missing.
void TPanelStack::TakeExcess(int32_t I, bool ADown, int32_t& AExcess) {
  const auto next = [&](int32_t J) { return ADown ? NextOpenPanelDown(J) : NextOpenPanelUp(J); };
  const auto count = [&](int32_t J) { return ADown ? CountOpenPanelsBelow(J) : CountOpenPanelsAbove(J); };
  if (count(I) == 0) return;
  int32_t share = AExcess / count(I);
  for (int32_t j = next(I); j >= 0;) {
    TCollapsiblePanel& other = Panel(j);
    const int32_t after = next(j);
    if (other.PlannedHeight() - share < other.MinHeight()) {
      if (ADown) {
        AExcess -= other.PlannedHeight() - FClosedHeight;
        ClosePanel(j, false, false);
      } else {
        AExcess -= other.PlannedHeight() - other.MinHeight();
        other.SetPlannedHeight(other.MinHeight());
      }
      if (after >= 0) share = AExcess / count(j);
    } else {
      const int32_t taken = after < 0 ? AExcess : share;
      other.SetPlannedHeight(other.PlannedHeight() - taken);
      AExcess -= taken;
    }
    j = after;
  }
}

void TPanelStack::ApplyHeights() {
  for (int32_t i = 0; i < Count(); ++i) {
    TCollapsiblePanel& panel = Panel(i);
    if (panel.IsOpen()) panel.SetLastOpenHeight(panel.PlannedHeight());
    SetControlHeight(&panel, panel.PlannedHeight());
  }
}

void TPanelStack::BeginDrag(int32_t I, int32_t AY) {
  FDragAbove = NextOpenPanelUp(I);
  FDragBelow = Panel(I).IsOpen() ? I : NextOpenPanelDown(I);
  FDragValid = FDragAbove >= 0 && FDragBelow >= 0;
  FDragY = AY;
}

void TPanelStack::DragTo(int32_t AY) {
  if (!FDragValid) return;
  const int32_t d = FDragY - AY;
  if (d != 0) {
    TCollapsiblePanel& above = Panel(FDragAbove);
    TCollapsiblePanel& below = Panel(FDragBelow);
    const bool allowed =
        d < 0 ? below.PlannedHeight() + d >= below.MinHeight() : above.PlannedHeight() - d >= above.MinHeight();
    if (allowed) {
      below.SetHeight(below.PlannedHeight() + d);
      above.SetHeight(above.PlannedHeight() - d);
    }
  }
  FDragY = AY;
}

bool TPanelStack::CanDrag(int32_t I) const {
  return NextOpenPanelUp(I) >= 0 && (Panel(I).IsOpen() || NextOpenPanelDown(I) >= 0);
}

// ---- The detail panels' rules -----------------------------------------------------------------

void TPanelStack::SetPanelOpenAtMinimum(int32_t I, bool AOpen) {
  TCollapsiblePanel& panel = Panel(I);
  panel.ShowOpen(AOpen);
  if (OnOpenChanged) OnOpenChanged(I, AOpen);
  panel.SetHeight(AOpen ? panel.MinHeight() : FClosedHeight);
}

void TPanelStack::Restack() {
  for (int32_t i = 0; i < Count(); ++i)
    if (!Panel(i).isHidden()) SetAlign(&Panel(i), TAlign::alNone);
  int32_t top = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    TCollapsiblePanel& panel = Panel(i);
    if (panel.isHidden()) continue;
    panel.move(panel.x(), top);
    SetAlign(&panel, TAlign::alTop);
    top += panel.height() + ScaleForDpi(1);
  }
}

int32_t TPanelStack::VisibleHeight() const {
  int32_t height = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Panel(i).isHidden()) height += Panel(i).height();
  return height;
}

}  // namespace vrd
