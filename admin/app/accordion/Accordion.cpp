// The accordion of left-hand panels: opening, closing and hiding panels, dragging a title
// bar's resize strip, spreading a change of the window's height, the splitter latch and the
// window's font size.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

#include "admin/app/AlignPanel.h"
#include "admin/app/ControlEvents.h"
#include "admin/app/MainWindow.h"
#include "admin/app/Splitter.h"
#include "admin/controls/ControlTag.h"
#include "admin/model/ScreenScaling.h"

namespace vrd {

namespace {

// The screen y of a point AY below the top of AControl.
int32_t ScreenY(const QWidget* AControl, int32_t AY) { return AControl->mapToGlobal(QPoint(0, 0)).y() + AY; }

}  // namespace

void TfmMain::WireTitleBar(const TOVPanel& APanel, bool ADetailPanel) {
  TControlEvents& text = TControlEvents::Of(APanel.ovpPanelTitleText);
  TControlEvents& right = TControlEvents::Of(APanel.ovpPanelTitleArrowRight);
  TControlEvents& down = TControlEvents::Of(APanel.ovpPanelTitleArrowDown);
  if (ADetailPanel) {
    text.OnClick = [this](QWidget* ASender) { DetailPanelTitleTextClick(ASender); };
    text.OnMouseEnter = [this](QWidget* ASender) { DetailPanelTitleMouseEnter(ASender); };
    text.OnMouseLeave = [this](QWidget* ASender) { DetailPanelTitleMouseLeave(ASender); };
    right.OnClick = [this](QWidget* ASender) { DetailPanelTitleArrowRightClick(ASender); };
    down.OnClick = [this](QWidget* ASender) { DetailPanelTitleArrowDownClick(ASender); };
    return;
  }
  text.OnClick = [this](QWidget* ASender) { OVPanelTitleTextClick(ASender); };
  text.OnMouseEnter = [this](QWidget* ASender) { OVPanelTitleMouseEnter(ASender); };
  text.OnMouseLeave = [this](QWidget* ASender) { OVPanelTitleMouseLeave(ASender); };
  right.OnClick = [this](QWidget* ASender) { OVPanelTitleArrowRightClick(ASender); };
  down.OnClick = [this](QWidget* ASender) { OVPanelTitleArrowDownClick(ASender); };
  if (APanel.ovpPanelTitleResize == nullptr) return;
  TControlEvents& strip = TControlEvents::Of(APanel.ovpPanelTitleResize);
  strip.OnMouseDown = [this](QWidget* ASender, const TMouseArgs& AArgs) {
    OVPanelTitleResizeMouseDown(ASender, AArgs.Pos.y());
  };
  strip.OnMouseMove = [this](QWidget* ASender, const TMouseArgs& AArgs) {
    OVPanelTitleResizeMouseMove(ASender, AArgs.Pos.y());
  };
  strip.OnMouseUp = [this](QWidget* ASender, const TMouseArgs&) { OVPanelTitleResizeMouseUp(ASender); };
  strip.OnMouseEnter = [this](QWidget* ASender) { OVPanelTitleResizeMouseEnter(ASender); };
  strip.OnMouseLeave = [this](QWidget* ASender) { OVPanelTitleResizeMouseLeave(ASender); };
}

// ---- Quantities -----------------------------------------------------------------------------

int32_t TfmMain::PanelIndexOfSender(const QWidget* Sender) const {
  return static_cast<int32_t>(GetControlTag(Sender->parentWidget()->parentWidget()));
}

int32_t TfmMain::SumOfPanelHeights() const {
  int32_t sum = 0;
  for (const TOVPanel& panel : FOVPanels) sum += panel.ovpHeight;
  return sum;
}

int32_t TfmMain::ClosedHeightIfVisible(int32_t I) const {
  return FOVPanels[static_cast<size_t>(I)].ovpVisible ? FOVPanelClosedHeight : 0;
}

int32_t TfmMain::CountOpenPanelsBelow(int32_t I) const {
  int32_t count = 0;
  for (size_t j = static_cast<size_t>(I) + 1; j < FOVPanels.size(); ++j) count += FOVPanels[j].ovpOpen ? 1 : 0;
  return count;
}

int32_t TfmMain::CountOpenPanelsAbove(int32_t I) const {
  int32_t count = 0;
  for (int32_t j = 0; j < I; ++j) count += FOVPanels[static_cast<size_t>(j)].ovpOpen ? 1 : 0;
  return count;
}

int32_t TfmMain::NextOpenPanelDown(int32_t I) const {
  for (int32_t j = I + 1; j < static_cast<int32_t>(FOVPanels.size()); ++j)
    if (FOVPanels[static_cast<size_t>(j)].ovpOpen) return j;
  return -1;
}

int32_t TfmMain::NextOpenPanelUp(int32_t I) const {
  for (int32_t j = I - 1; j >= 0; --j)
    if (FOVPanels[static_cast<size_t>(j)].ovpOpen) return j;
  return -1;
}

bool TfmMain::FitsAtMinHeight(int32_t I) const {
  int32_t total = FOVPanels[static_cast<size_t>(I)].ovpMinHeight;
  for (int32_t j = 0; j < static_cast<int32_t>(FOVPanels.size()); ++j)
    if (j != I) total += ClosedHeightIfVisible(j);
  return total <= paLHS->height();
}

bool TfmMain::FitsAtLastOpenHeight(int32_t I) const {
  int32_t total = FOVPanels[static_cast<size_t>(I)].ovpLastOpenHeight;
  for (int32_t j = 0; j < static_cast<int32_t>(FOVPanels.size()); ++j) {
    if (j == I) continue;
    const TOVPanel& other = FOVPanels[static_cast<size_t>(j)];
    total += other.ovpOpen ? other.ovpMinHeight : ClosedHeightIfVisible(j);
  }
  return total <= paLHS->height();
}

// ---- Open, close, hide ----------------------------------------------------------------------

void TfmMain::ClosePanelCore(int32_t I, bool Hide, bool Redistribute) {
  TOVPanel& panel = FOVPanels[static_cast<size_t>(I)];
  ShowPanelOpen(panel, false);
  panel.ovpHeight = Hide ? 0 : FOVPanelClosedHeight;
  panel.ovpVisible = !Hide;
  panel.ovpOpen = false;
  SetTreeTabStop(panel, false);
  SetAlign(FOVPanels.back().ovpPanelMain, TAlign::alTop);
  if (I <= 1) paDetailTitle->hide();
  if (!Redistribute) return;
  const int32_t excess = SumOfPanelHeights() - paLHS->height();
  if (excess >= 0 || FOVPanels.size() < 2) return;
  const bool last = I == static_cast<int32_t>(FOVPanels.size()) - 1;
  const int32_t neighbour = last ? NextOpenPanelUp(I) : NextOpenPanelDown(I);
  if (neighbour >= 0) FOVPanels[static_cast<size_t>(neighbour)].ovpHeight -= excess;
}

void TfmMain::OpenPanelCore(int32_t I, bool AShowSelection) {
  if (!FitsAtMinHeight(I)) return;
  TOVPanel& panel = FOVPanels[static_cast<size_t>(I)];
  ShowPanelOpen(panel, true);
  panel.ovpHeight = FitsAtLastOpenHeight(I) ? panel.ovpLastOpenHeight : panel.ovpMinHeight;
  panel.ovpOpen = true;
  panel.ovpVisible = true;
  SetTreeTabStop(panel, true);
  SetAlign(FOVPanels.back().ovpPanelMain, TAlign::alClient);

  int32_t excess = SumOfPanelHeights() - paLHS->height();
  if (excess < 0) {
    panel.ovpHeight -= excess;
  } else {
    TakeExcess(I, true, excess);
    TakeExcess(I, false, excess);
    if (excess > 0) {
      for (int32_t j = 0; j < static_cast<int32_t>(FOVPanels.size()); ++j) {
        TOVPanel& other = FOVPanels[static_cast<size_t>(j)];
        if (j == I || !other.ovpOpen) continue;
        excess -= other.ovpHeight - FOVPanelClosedHeight;
        ClosePanelCore(j, false, false);
        if (excess <= 0) break;
      }
      if (excess < 0) SetPanelHeight(panel, panel.ovpHeight - excess);
    }
  }
  if (AShowSelection && I == FShared.FOVPanelIndex && panel.ovpPanelTreeView != nullptr)
    OVPanelTreeViewChange(panel.ovpPanelTreeView, panel.ovpPanelTreeView->currentItem());
}

// The open panels below I (ADown) or above it, nearest first, give up the excess in equal
// shares, the last of them whatever is still missing. One that would fall below its minimum
// is closed when it stands below, and kept at its minimum when it stands above; the rest then
// share what is still missing.
void TfmMain::TakeExcess(int32_t I, bool ADown, int32_t& Excess) {
  const auto next = [&](int32_t J) { return ADown ? NextOpenPanelDown(J) : NextOpenPanelUp(J); };
  const auto count = [&](int32_t J) { return ADown ? CountOpenPanelsBelow(J) : CountOpenPanelsAbove(J); };
  if (count(I) == 0) return;
  int32_t share = Excess / count(I);
  for (int32_t j = next(I); j >= 0;) {
    TOVPanel& other = FOVPanels[static_cast<size_t>(j)];
    const int32_t after = next(j);
    if (other.ovpHeight - share < other.ovpMinHeight) {
      if (ADown) {
        Excess -= other.ovpHeight - FOVPanelClosedHeight;
        ClosePanelCore(j, false, false);
      } else {
        Excess -= other.ovpHeight - other.ovpMinHeight;
        other.ovpHeight = other.ovpMinHeight;
      }
      if (after >= 0) share = Excess / count(j);
    } else {
      const int32_t taken = after < 0 ? Excess : share;
      other.ovpHeight -= taken;
      Excess -= taken;
    }
    j = after;
  }
}

void TfmMain::OVPanelOpen(int32_t Index) {
  std::erase(FPanelsClosedByShrink, Index);
  FOVPanelOpenClose = Index;
  FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprOpen;
  ApplyPanelOpenCloseRequest();
}

void TfmMain::OVPanelClose(int32_t Index) {
  std::erase(FPanelsClosedByShrink, Index);
  if (Index == FShared.FOVPanelIndex) HideDetail();
  FOVPanelOpenClose = Index;
  FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprClose;
  ApplyPanelOpenCloseRequest();
}

void TfmMain::OVPanelHide(int32_t Index) {
  std::erase(FPanelsClosedByShrink, Index);
  if (Index == FShared.FOVPanelIndex) HideDetail();
  FOVPanelOpenClose = Index;
  FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprHide;
  ApplyPanelOpenCloseRequest();
}

void TfmMain::ApplyPanelOpenCloseRequest() {
  QWidget* focused = QApplication::focusWidget();
  const bool hidingFocus = FOVPanelOpenCloseRequest == TOVPanelOpenCloseRequest::ovprHide && focused != nullptr &&
                           FOVPanels[static_cast<size_t>(FOVPanelOpenClose)].ovpPanelMain->isAncestorOf(focused);
  switch (FOVPanelOpenCloseRequest) {
    case TOVPanelOpenCloseRequest::ovprNone:
      return;
    case TOVPanelOpenCloseRequest::ovprOpen:
      OpenPanelCore(FOVPanelOpenClose);
      break;
    case TOVPanelOpenCloseRequest::ovprClose:
      ClosePanelCore(FOVPanelOpenClose, false, true);
      break;
    case TOVPanelOpenCloseRequest::ovprHide:
      ClosePanelCore(FOVPanelOpenClose, true, true);
      break;
  }
  ApplyPanelHeights();
  // The focus goes to the nearest open panel's tree.
  if (!hidingFocus) return;
  int32_t next = NextOpenPanelDown(FOVPanelOpenClose);
  if (next < 0) next = NextOpenPanelUp(FOVPanelOpenClose);
  if (next >= 0 && FOVPanels[static_cast<size_t>(next)].ovpPanelTreeView != nullptr)
    FOVPanels[static_cast<size_t>(next)].ovpPanelTreeView->setFocus(Qt::OtherFocusReason);
}

void TfmMain::ApplyPanelHeights() {
  for (TOVPanel& panel : FOVPanels) {
    if (panel.ovpOpen) panel.ovpLastOpenHeight = panel.ovpHeight;
    SetControlHeight(panel.ovpPanelMain, panel.ovpHeight);
    // A hidden panel is out of the window: its tree takes neither clicks nor keys.
    panel.ovpPanelMain->setVisible(panel.ovpVisible);
  }
}

// In index order, each at its last open height when that fits beside the others at their
// minimum; the detail area stays as it is.
void TfmMain::ReopenPanelsClosedByShrink() {
  std::sort(FPanelsClosedByShrink.begin(), FPanelsClosedByShrink.end());
  for (size_t k = 0; k < FPanelsClosedByShrink.size();) {
    const int32_t i = FPanelsClosedByShrink[k];
    const TOVPanel& panel = FOVPanels[static_cast<size_t>(i)];
    if (panel.ovpOpen || !panel.ovpVisible) {
      FPanelsClosedByShrink.erase(FPanelsClosedByShrink.begin() + static_cast<std::ptrdiff_t>(k));
    } else if (FitsAtLastOpenHeight(i)) {
      OpenPanelCore(i, false);
      ApplyPanelHeights();
      FPanelsClosedByShrink.erase(FPanelsClosedByShrink.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      ++k;
    }
  }
}

// ---- Title-bar events -----------------------------------------------------------------------

void TfmMain::OVPanelTitleMouseEnter(QWidget* Sender) {
  UnderlineTitle(FOVPanels[static_cast<size_t>(PanelIndexOfSender(Sender))], true);
}

void TfmMain::OVPanelTitleMouseLeave(QWidget* Sender) {
  UnderlineTitle(FOVPanels[static_cast<size_t>(PanelIndexOfSender(Sender))], false);
}

void TfmMain::OVPanelTitleArrowRightClick(QWidget* Sender) { OVPanelOpen(PanelIndexOfSender(Sender)); }

void TfmMain::OVPanelTitleArrowDownClick(QWidget* Sender) { OVPanelClose(PanelIndexOfSender(Sender)); }

void TfmMain::OVPanelTitleTextClick(QWidget* Sender) {
  const int32_t index = PanelIndexOfSender(Sender);
  if (FOVPanels[static_cast<size_t>(index)].ovpOpen) OVPanelClose(index);
  else OVPanelOpen(index);
}

void TfmMain::OVPanelTitleResizeMouseDown(QWidget* Sender, int32_t Y) {
  FOVPanelDrag = PanelIndexOfSender(Sender);
  FOVPanelDragAbove = NextOpenPanelUp(FOVPanelDrag);
  FOVPanelDragBelow = FOVPanels[static_cast<size_t>(FOVPanelDrag)].ovpOpen ? FOVPanelDrag : NextOpenPanelDown(FOVPanelDrag);
  FOVPanelDragValid = FOVPanelDragAbove >= 0 && FOVPanelDragBelow >= 0;
  FOVPanelDragY = ScreenY(Sender, Y);
}

void TfmMain::OVPanelTitleResizeMouseMove(QWidget* Sender, int32_t Y) {
  if (!FOVPanelDragValid) return;
  const int32_t y = ScreenY(Sender, Y);
  const int32_t d = FOVPanelDragY - y;
  if (d != 0) {
    TOVPanel& above = FOVPanels[static_cast<size_t>(FOVPanelDragAbove)];
    TOVPanel& below = FOVPanels[static_cast<size_t>(FOVPanelDragBelow)];
    const bool allowed = d < 0 ? below.ovpHeight + d >= below.ovpMinHeight : above.ovpHeight - d >= above.ovpMinHeight;
    if (allowed) {
      SetPanelHeight(below, below.ovpHeight + d);
      SetPanelHeight(above, above.ovpHeight - d);
    }
  }
  FOVPanelDragY = y;
}

void TfmMain::OVPanelTitleResizeMouseUp(QWidget* Sender) { FOVPanelDragValid = false; }

void TfmMain::OVPanelTitleResizeMouseEnter(QWidget* Sender) {
  const int32_t index = PanelIndexOfSender(Sender);
  if (NextOpenPanelUp(index) >= 0 && (FOVPanels[static_cast<size_t>(index)].ovpOpen || NextOpenPanelDown(index) >= 0)) {
    Sender->setCursor(Qt::SizeVerCursor);
    FOVPanelDragCursorValid = true;
  }
}

void TfmMain::OVPanelTitleResizeMouseLeave(QWidget* Sender) {
  Sender->unsetCursor();
  FOVPanelDragCursorValid = false;
}

// ---- Window events --------------------------------------------------------------------------

void TfmMain::FormResize() {
  if (FShared.FOVPanelIndex <= 1) CentreDetailTitle();
  const int32_t delta = height() - FLastFormHeight;
  int32_t n = 0;
  for (const TOVPanel& panel : FOVPanels) n += panel.ovpOpen ? 1 : 0;
  if (n == 0 && (delta <= 0 || FPanelsClosedByShrink.empty())) return;
  if (n > 0) {
    const int32_t share = delta / n;
    // The detail area stays as it is, its title too.
    const bool titleShown = !paDetailTitle->isHidden();
    bool closed = false;
    for (int32_t i = 0; i < static_cast<int32_t>(FOVPanels.size()); ++i) {
      const TOVPanel& panel = FOVPanels[static_cast<size_t>(i)];
      if (panel.ovpOpen && panel.ovpHeight + share < panel.ovpMinHeight) {
        FOVPanelOpenClose = i;
        FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprClose;
        ApplyPanelOpenCloseRequest();
        FPanelsClosedByShrink.push_back(i);
        closed = true;
      }
    }
    paDetailTitle->setVisible(titleShown);
    if (!closed) {
      for (size_t i = 0; i < FOVPanels.size(); ++i) {
        TOVPanel& panel = FOVPanels[i];
        if (!panel.ovpOpen) continue;
        const bool last = i + 1 == FOVPanels.size();
        SetPanelHeight(panel, panel.ovpHeight + share + (last ? delta - n * share : 0));
      }
    }
  }
  if (delta > 0) ReopenPanelsClosedByShrink();
  FLastFormHeight = height();
}

void TfmMain::Splitter1Moved() {
  FSideWidth = paLHS->width();
  if (FShared.FOVPanelIndex <= 1) CentreDetailTitle();
  PositionSplitterLatch();
}

void TfmMain::CentreDetailTitle() {
  QFont font = laDetailTitle->font();
  font.setBold(false);
  font.setPointSize(10);
  laDetailTitle->setFont(font);
  laDetailTitle->adjustSize();
  laDetailTitle->move(std::max((paDetailTitle->width() - laDetailTitle->width()) / 2, ScaleForDpi(1)),
                      laDetailTitle->y());
}

// ---- Splitter latch -------------------------------------------------------------------------

void TfmMain::PositionSplitterLatch() {
  imgSplitterLatch->move(Splitter1->x(), Splitter1->height() / 2 - 25);
  imgSplitterLatch->raise();
}

void TfmMain::imgSplitterLatchMouseMove() {
  for (QWidget* latch : {static_cast<QWidget*>(imgSplitterLatchOn), static_cast<QWidget*>(laImgSplitterLatchOn)}) {
    latch->move(imgSplitterLatch->pos());
    latch->show();
    latch->raise();
  }
}

void TfmMain::laImgSplitterLatchOnMouseLeave() {
  imgSplitterLatchOn->hide();
  laImgSplitterLatchOn->hide();
}

void TfmMain::imgSplitterLatchClick() {
  paLHS->setVisible(paLHS->isHidden());
  // The lit latch stands where the latch was; the mouse that clicked it has not left it yet.
  laImgSplitterLatchOnMouseLeave();
  PositionSplitterLatch();
}

// ---- Font size ------------------------------------------------------------------------------

int32_t TfmMain::FontSize() const { return font().pointSize(); }

// The View > "Font" item of the new size is the one ticked.
void TfmMain::SetFontSize(int32_t ASize) {
  QFont bigger = font();
  bigger.setPointSize(ASize);
  setFont(bigger);
  for (QAction* item : FontSizeItems) item->setChecked(GetControlTag(item) == ASize);
}

void TfmMain::SetFontSizeClick(QAction* Sender) {
  const auto size = static_cast<int32_t>(GetControlTag(Sender));
  if (size > 14) return;
  SetFontSize(size);
  ShowOVNodeDetail();
}

void TfmMain::IncreaseFontSize1Click() {
  if (FontSize() < 14) SetFontSize(FontSize() + 1);
  ShowOVNodeDetail();
}

void TfmMain::DecreaseFontSize1Click() {
  if (FontSize() > 8) SetFontSize(FontSize() - 1);
  ShowOVNodeDetail();
}

}  // namespace vrd
