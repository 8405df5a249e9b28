// The accordion of left-hand panels: opening, closing and hiding panels, dragging a title
// bar's resize strip, spreading a change of the window's height, the splitter latch and the
// window's font size; the side's controls and the panels' title-bar events.
#include "veredav/admin/app/accordion/Accordion.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>
#include <tuple>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/Splitter.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

namespace {

constexpr TColor kSideColor = 13160660;
constexpr TColor kSplitterColor = 10000536;

int32_t S(int32_t N) { return ScaleForDpi(N); }

// The screen y of a point AY below the top of AControl.
int32_t ScreenY(const QWidget* AControl, int32_t AY) { return AControl->mapToGlobal(QPoint(0, 0)).y() + AY; }

}  // namespace

TAccordion::TAccordion(TWindowShared& AShared) : FShared(AShared) {}

// ---- Creation -------------------------------------------------------------------------------

TPanelParts TAccordion::CreateBuiltInPanel(const QString& ASuffix) {
  TPanelParts parts =
      CreatePanelParts(paLHS, QStringLiteral("pa") + ASuffix.mid(1), QStringLiteral("paTitleBar") + ASuffix, ASuffix, 338);
  SetControlHeight(parts.Main, S(200));
  SetControlHeight(parts.Extra, S(kExtraHeight));
  SetControlColor(parts.Extra, clWindow);
  parts.Tree = new QTreeWidget(parts.Content);
  SetupTreeView(parts.Tree, FShared.ImageList1, true);
  SetAlign(parts.Tree, TAlign::alClient);
  return parts;
}

std::pair<QTreeWidget*, QTreeWidget*> TAccordion::CreateControls(TPanel* AParent) {
  paLHS = new TPanel(AParent, QStringLiteral("paLHS"));
  paLHS->resize(S(338), S(800));
  paLHS->setMinimumWidth(S(113));
  SetControlColor(paLHS, kSideColor);
  SetAlign(paLHS, TAlign::alLeft);
  QTreeWidget* branchTree = nullptr;
  QTreeWidget* localTree = nullptr;
  std::tie(paOVRoot, paTitleBar_OVRoot, imgTitleBar_OVRoot, imgArrowRight_OVRoot, imgArrowDown_OVRoot, laTitle_OVRoot,
           laMouseOver_OVRoot, paDetail_OVRoot, paExtra_OVRoot, branchTree) =
      CreateBuiltInPanel(QStringLiteral("_OVRoot")).Values();
  std::tie(paOVLocal, paTitleBar_OVLocal, imgTitleBar_OVLocal, imgArrowRight_OVLocal, imgArrowDown_OVLocal,
           laTitle_OVLocal, laMouseOver_OVLocal, paDetail_OVLocal, paExtra_OVLocal, localTree) =
      CreateBuiltInPanel(QStringLiteral("_OVLocal")).Values();

  Splitter1 = new TSplitter(AParent, QStringLiteral("Splitter1"), paLHS);
  Splitter1->resize(S(3), S(800));
  SetControlColor(Splitter1, kSplitterColor);
  SetAlign(Splitter1, TAlign::alLeft);
  Splitter1->OnMoved = Guard([this] { Splitter1Moved(); });
  return {branchTree, localTree};
}

void TAccordion::CreateSplitterLatch(TPanel* AParent) {
  imgSplitterLatch = MakeImage(AParent, QStringLiteral("imgSplitterLatch"), SplitterLatchPicture(QSize(5, 50), false));
  imgSplitterLatchOn = MakeImage(AParent, QStringLiteral("imgSplitterLatchOn"), SplitterLatchPicture(QSize(5, 50), true));
  imgSplitterLatchOn->hide();
  laImgSplitterLatchOn = MakeLabel(AParent, QStringLiteral("laImgSplitterLatchOn"), QStringLiteral("laImgSplitterLatchOn"), 0, 0);
  laImgSplitterLatchOn->setCursor(Qt::PointingHandCursor);
  laImgSplitterLatchOn->hide();
  imgSplitterLatch->setMouseTracking(true);
  TControlEvents::Of(imgSplitterLatch).OnMouseMove = [this](QWidget*, const TMouseArgs&) { imgSplitterLatchMouseMove(); };
  TControlEvents::Of(laImgSplitterLatchOn).OnClick = [this](QWidget*) { imgSplitterLatchClick(); };
  TControlEvents::Of(laImgSplitterLatchOn).OnMouseLeave = [this](QWidget*) { laImgSplitterLatchOnMouseLeave(); };
}

TPanelParts TAccordion::BuiltInPanel(int32_t AIndex, QTreeWidget* ATree) const {
  if (AIndex == 0)
    return {paOVRoot,        paTitleBar_OVRoot, imgTitleBar_OVRoot, imgArrowRight_OVRoot, imgArrowDown_OVRoot,
            laTitle_OVRoot,  laMouseOver_OVRoot, paDetail_OVRoot,   paExtra_OVRoot,       ATree};
  return {paOVLocal,       paTitleBar_OVLocal, imgTitleBar_OVLocal, imgArrowRight_OVLocal, imgArrowDown_OVLocal,
          laTitle_OVLocal, laMouseOver_OVLocal, paDetail_OVLocal,   paExtra_OVLocal,       ATree};
}

void TAccordion::InitControls() {
  FOVPanelClosedHeight = paTitleBar_OVRoot->height();
  laImgSplitterLatchOn->clear();
  laImgSplitterLatchOn->resize(5, 50);
  SetControlWidth(Splitter1, 5);
  imgSplitterLatch->resize(Splitter1->width(), imgSplitterLatch->height());
  PositionSplitterLatch();
}

void TAccordion::RecordFormHeight() { FLastFormHeight = FShared.FWindow->height(); }

void TAccordion::InitOVPanel(int32_t I) {
  TOVPanel& panel = FOVPanels[static_cast<size_t>(I)];
  SetControlTag(panel.ovpPanelMain, I);
  panel.ovpPanelTitleArrowRight->move(S(13), panel.ovpPanelTitleArrowRight->y());
  panel.ovpPanelTitleArrowDown->move(S(10), panel.ovpPanelTitleArrowDown->y());
  panel.ovpPanelTitleArrowRight->show();
  if (QLabel* resize = panel.ovpPanelTitleResize) {
    resize->clear();
    const QRect title = panel.ovpPanelTitleText->geometry();
    resize->setGeometry(title.left() + title.width(), 0, panel.ovpPanelTitle->width() - (title.left() + title.width()),
                        FOVPanelClosedHeight);
  }
  panel.ovpOpen = false;
  SetTreeTabStop(panel, false);
  SetControlTag(panel.ovpPanelTreeView, I);
  panel.ovpVisible = true;
  panel.ovpHeight = FOVPanelClosedHeight;
  WireTitleBar(panel);
  // A custom panel built already keeps what its build found: its document is expanded.
  if (panel.ovpCustomPanelSpec == nullptr) {
    panel.ovpXmlPanelSpecExpanded = false;
    panel.ovpLastRefreshHadError = false;
  }
}

void TAccordion::WireTitleBar(const TOVPanel& APanel) {
  TControlEvents& text = TControlEvents::Of(APanel.ovpPanelTitleText);
  TControlEvents& right = TControlEvents::Of(APanel.ovpPanelTitleArrowRight);
  TControlEvents& down = TControlEvents::Of(APanel.ovpPanelTitleArrowDown);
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

int32_t TAccordion::SumOfPanelHeights() const {
  int32_t sum = 0;
  for (const TOVPanel& panel : FOVPanels) sum += panel.ovpHeight;
  return sum;
}

int32_t TAccordion::ClosedHeightIfVisible(int32_t I) const {
  return FOVPanels[static_cast<size_t>(I)].ovpVisible ? FOVPanelClosedHeight : 0;
}

int32_t TAccordion::CountOpenPanelsBelow(int32_t I) const {
  int32_t count = 0;
  for (size_t j = static_cast<size_t>(I) + 1; j < FOVPanels.size(); ++j) count += FOVPanels[j].ovpOpen ? 1 : 0;
  return count;
}

int32_t TAccordion::CountOpenPanelsAbove(int32_t I) const {
  int32_t count = 0;
  for (int32_t j = 0; j < I; ++j) count += FOVPanels[static_cast<size_t>(j)].ovpOpen ? 1 : 0;
  return count;
}

int32_t TAccordion::NextOpenPanelDown(int32_t I) const {
  for (int32_t j = I + 1; j < static_cast<int32_t>(FOVPanels.size()); ++j)
    if (FOVPanels[static_cast<size_t>(j)].ovpOpen) return j;
  return -1;
}

int32_t TAccordion::NextOpenPanelUp(int32_t I) const {
  for (int32_t j = I - 1; j >= 0; --j)
    if (FOVPanels[static_cast<size_t>(j)].ovpOpen) return j;
  return -1;
}

bool TAccordion::FitsAtMinHeight(int32_t I) const {
  int32_t total = FOVPanels[static_cast<size_t>(I)].ovpMinHeight;
  for (int32_t j = 0; j < static_cast<int32_t>(FOVPanels.size()); ++j)
    if (j != I) total += ClosedHeightIfVisible(j);
  return total <= paLHS->height();
}

bool TAccordion::FitsAtLastOpenHeight(int32_t I) const {
  int32_t total = FOVPanels[static_cast<size_t>(I)].ovpLastOpenHeight;
  for (int32_t j = 0; j < static_cast<int32_t>(FOVPanels.size()); ++j) {
    if (j == I) continue;
    const TOVPanel& other = FOVPanels[static_cast<size_t>(j)];
    total += other.ovpOpen ? other.ovpMinHeight : ClosedHeightIfVisible(j);
  }
  return total <= paLHS->height();
}

// ---- Open, close, hide ----------------------------------------------------------------------

void TAccordion::ClosePanelCore(int32_t I, bool Hide, bool Redistribute) {
  TOVPanel& panel = FOVPanels[static_cast<size_t>(I)];
  ShowPanelOpen(panel, false);
  panel.ovpHeight = Hide ? 0 : FOVPanelClosedHeight;
  panel.ovpVisible = !Hide;
  panel.ovpOpen = false;
  SetTreeTabStop(panel, false);
  SetAlign(FOVPanels.back().ovpPanelMain, TAlign::alTop);
  if (I <= 1) OnShowDetailTitle(false);
  if (!Redistribute) return;
  const int32_t excess = SumOfPanelHeights() - paLHS->height();
  if (excess >= 0 || FOVPanels.size() < 2) return;
  const bool last = I == static_cast<int32_t>(FOVPanels.size()) - 1;
  const int32_t neighbour = last ? NextOpenPanelUp(I) : NextOpenPanelDown(I);
  if (neighbour >= 0) FOVPanels[static_cast<size_t>(neighbour)].ovpHeight -= excess;
}

void TAccordion::OpenPanelCore(int32_t I, bool AShowSelection) {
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
    OnPanelTreeViewChange(panel.ovpPanelTreeView, panel.ovpPanelTreeView->currentItem());
}

// The open panels below I (ADown) or above it, nearest first, give up the excess in equal
// shares, the last of them whatever is still missing. One that would fall below its minimum
// is closed when it stands below, and kept at its minimum when it stands above; the rest then
// share what is still missing.
void TAccordion::TakeExcess(int32_t I, bool ADown, int32_t& Excess) {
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

void TAccordion::OVPanelOpen(int32_t Index) {
  std::erase(FPanelsClosedByShrink, Index);
  FOVPanelOpenClose = Index;
  FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprOpen;
  ApplyPanelOpenCloseRequest();
}

void TAccordion::OVPanelClose(int32_t Index) { CloseOrHidePanel(Index, TOVPanelOpenCloseRequest::ovprClose); }

void TAccordion::OVPanelHide(int32_t Index) { CloseOrHidePanel(Index, TOVPanelOpenCloseRequest::ovprHide); }

void TAccordion::CloseOrHidePanel(int32_t Index, TOVPanelOpenCloseRequest ARequest) {
  std::erase(FPanelsClosedByShrink, Index);
  // The active panel takes the detail of its selection and its commands along. The keys go
  // first to the nearest open panel's tree, which then shows its own selection, or nowhere:
  // the focus passed on by the detail on its way out would land back in the panel going.
  if (Index == FShared.FOVPanelIndex) {
    int32_t next = NextOpenPanelDown(Index);
    if (next < 0) next = NextOpenPanelUp(Index);
    QTreeWidget* tree = next >= 0 ? FOVPanels[static_cast<size_t>(next)].ovpPanelTreeView : nullptr;
    if (tree != nullptr) tree->setFocus(Qt::OtherFocusReason);
    else if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == paLHS->window())
      focused->clearFocus();
  }
  FOVPanelOpenClose = Index;
  FOVPanelOpenCloseRequest = ARequest;
  ApplyPanelOpenCloseRequest();
  if (Index == FShared.FOVPanelIndex) OnHideDetail();
}

void TAccordion::ApplyPanelOpenCloseRequest() {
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

void TAccordion::ApplyPanelHeights() {
  for (TOVPanel& panel : FOVPanels) {
    if (panel.ovpOpen) panel.ovpLastOpenHeight = panel.ovpHeight;
    SetControlHeight(panel.ovpPanelMain, panel.ovpHeight);
    // A hidden panel is out of the window: its tree takes neither clicks nor keys.
    panel.ovpPanelMain->setVisible(panel.ovpVisible);
  }
}

// In index order, each at its last open height when that fits beside the others at their
// minimum; the detail area stays as it is.
void TAccordion::ReopenPanelsClosedByShrink() {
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

void TAccordion::OVPanelTitleMouseEnter(QWidget* Sender) {
  UnderlineTitle(FOVPanels[static_cast<size_t>(PanelIndexOfSender(Sender))], true);
}

void TAccordion::OVPanelTitleMouseLeave(QWidget* Sender) {
  UnderlineTitle(FOVPanels[static_cast<size_t>(PanelIndexOfSender(Sender))], false);
}

void TAccordion::OVPanelTitleArrowRightClick(QWidget* Sender) { OVPanelOpen(PanelIndexOfSender(Sender)); }

void TAccordion::OVPanelTitleArrowDownClick(QWidget* Sender) { OVPanelClose(PanelIndexOfSender(Sender)); }

void TAccordion::OVPanelTitleTextClick(QWidget* Sender) {
  const int32_t index = PanelIndexOfSender(Sender);
  if (FOVPanels[static_cast<size_t>(index)].ovpOpen) OVPanelClose(index);
  else OVPanelOpen(index);
}

void TAccordion::OVPanelTitleResizeMouseDown(QWidget* Sender, int32_t Y) {
  FOVPanelDrag = PanelIndexOfSender(Sender);
  FOVPanelDragAbove = NextOpenPanelUp(FOVPanelDrag);
  FOVPanelDragBelow = FOVPanels[static_cast<size_t>(FOVPanelDrag)].ovpOpen ? FOVPanelDrag : NextOpenPanelDown(FOVPanelDrag);
  FOVPanelDragValid = FOVPanelDragAbove >= 0 && FOVPanelDragBelow >= 0;
  FOVPanelDragY = ScreenY(Sender, Y);
}

void TAccordion::OVPanelTitleResizeMouseMove(QWidget* Sender, int32_t Y) {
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

void TAccordion::OVPanelTitleResizeMouseUp(QWidget* Sender) { FOVPanelDragValid = false; }

void TAccordion::OVPanelTitleResizeMouseEnter(QWidget* Sender) {
  const int32_t index = PanelIndexOfSender(Sender);
  if (NextOpenPanelUp(index) >= 0 && (FOVPanels[static_cast<size_t>(index)].ovpOpen || NextOpenPanelDown(index) >= 0)) {
    Sender->setCursor(Qt::SizeVerCursor);
    FOVPanelDragCursorValid = true;
  }
}

void TAccordion::OVPanelTitleResizeMouseLeave(QWidget* Sender) {
  Sender->unsetCursor();
  FOVPanelDragCursorValid = false;
}

// ---- Window events --------------------------------------------------------------------------

void TAccordion::FormResize() {
  if (FShared.FOVPanelIndex <= 1) OnCentreDetailTitle();
  const int32_t delta = FShared.FWindow->height() - FLastFormHeight;
  int32_t n = 0;
  for (const TOVPanel& panel : FOVPanels) n += panel.ovpOpen ? 1 : 0;
  if (n == 0 && (delta <= 0 || FPanelsClosedByShrink.empty())) return;
  if (n > 0) {
    const int32_t share = delta / n;
    // The detail area stays as it is, its title too.
    const bool titleShown = OnGetDetailTitleShown();
    bool closed = false;
    for (int32_t i = 0; i < static_cast<int32_t>(FOVPanels.size()); ++i) {
      const TOVPanel& panel = FOVPanels[static_cast<size_t>(i)];
      // The active panel holds the selection: it shrinks instead (FitPanelsToSide).
      if (panel.ovpOpen && panel.ovpHeight + share < panel.ovpMinHeight && i != FShared.FOVPanelIndex) {
        FOVPanelOpenClose = i;
        FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprClose;
        ApplyPanelOpenCloseRequest();
        FPanelsClosedByShrink.push_back(i);
        closed = true;
      }
    }
    OnShowDetailTitle(titleShown);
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
  FitPanelsToSide();
  FLastFormHeight = FShared.FWindow->height();
}

void TAccordion::FitPanelsToSide() {
  const int32_t active = FShared.FOVPanelIndex;
  TOVPanel* kept = active >= 0 && active < static_cast<int32_t>(FOVPanels.size()) &&
                           FOVPanels[static_cast<size_t>(active)].ovpOpen
                       ? &FOVPanels[static_cast<size_t>(active)]
                       : nullptr;
  // The active panel first claims its minimum; the others make room for it.
  const bool claims = kept != nullptr && kept->ovpHeight < kept->ovpMinHeight;
  if (claims) kept->ovpHeight = kept->ovpMinHeight;
  int32_t excess = SumOfPanelHeights() - paLHS->height();
  if (excess == 0 && !claims) return;
  const bool titleShown = OnGetDetailTitleShown();
  for (int32_t j = static_cast<int32_t>(FOVPanels.size()) - 1; j >= 0 && excess > 0; --j) {
    TOVPanel& panel = FOVPanels[static_cast<size_t>(j)];
    if (!panel.ovpOpen || &panel == kept) continue;
    const int32_t taken = std::min(excess, std::max(0, panel.ovpHeight - panel.ovpMinHeight));
    panel.ovpHeight -= taken;
    excess -= taken;
    if (excess <= 0) break;
    excess -= panel.ovpHeight - FOVPanelClosedHeight;
    ClosePanelCore(j, false, false);
    FPanelsClosedByShrink.push_back(j);
  }
  // What is still missing comes from the active panel, down to its title bar; room to spare
  // goes to it.
  if (kept != nullptr) kept->ovpHeight = std::max(FOVPanelClosedHeight, kept->ovpHeight - excess);
  OnShowDetailTitle(titleShown);
  ApplyPanelHeights();
}

void TAccordion::Splitter1Moved() {
  FSideWidth = paLHS->width();
  if (FShared.FOVPanelIndex <= 1) OnCentreDetailTitle();
  PositionSplitterLatch();
}

// ---- Splitter latch -------------------------------------------------------------------------

void TAccordion::KeepSideRoom(int32_t ARoom) {
  if (paLHS->isHidden()) return;
  if (FSideWidth <= 0) FSideWidth = paLHS->width();
  const int32_t room = paLHS->parentWidget()->width() - Splitter1->width() - ARoom;
  const int32_t width = std::max(paLHS->minimumWidth(), std::min(FSideWidth, room));
  if (width == paLHS->width()) return;
  SetControlWidth(paLHS, width);
  PositionSplitterLatch();
}

void TAccordion::PositionSplitterLatch() {
  imgSplitterLatch->move(Splitter1->x(), Splitter1->height() / 2 - 25);
  imgSplitterLatch->raise();
}

void TAccordion::imgSplitterLatchMouseMove() {
  for (QWidget* latch : {static_cast<QWidget*>(imgSplitterLatchOn), static_cast<QWidget*>(laImgSplitterLatchOn)}) {
    latch->move(imgSplitterLatch->pos());
    latch->show();
    latch->raise();
  }
}

void TAccordion::laImgSplitterLatchOnMouseLeave() {
  imgSplitterLatchOn->hide();
  laImgSplitterLatchOn->hide();
}

void TAccordion::imgSplitterLatchClick() {
  paLHS->setVisible(paLHS->isHidden());
  // The lit latch stands where the latch was; the mouse that clicked it has not left it yet.
  laImgSplitterLatchOnMouseLeave();
  PositionSplitterLatch();
}

// ---- Font size ------------------------------------------------------------------------------

int32_t TAccordion::FontSize() const { return FShared.FWindow->font().pointSize(); }

// The window's font; the View > "Font" item of the new size is ticked.
void TAccordion::SetFontSize(int32_t ASize) {
  QFont bigger = FShared.FWindow->font();
  bigger.setPointSize(ASize);
  FShared.FWindow->setFont(bigger);
  OnFontSizeSet(ASize);
}

// The detail of the active panel rebuilt at the new size; a panel closed or hidden keeps its
// detail out of view until it is opened again.
void TAccordion::ShowDetailAtFontSize() {
  const int32_t active = FShared.FOVPanelIndex;
  if (active >= 0 && active < static_cast<int32_t>(FOVPanels.size()) && !FOVPanels[static_cast<size_t>(active)].ovpOpen)
    return;
  OnShowNodeDetail();
}

void TAccordion::SetFontSizeClick(QAction* Sender) {
  const auto size = static_cast<int32_t>(GetControlTag(Sender));
  if (size > 14) return;
  SetFontSize(size);
  ShowDetailAtFontSize();
}

void TAccordion::IncreaseFontSize1Click() {
  if (FontSize() < 14) SetFontSize(FontSize() + 1);
  ShowDetailAtFontSize();
}

void TAccordion::DecreaseFontSize1Click() {
  if (FontSize() > 8) SetFontSize(FontSize() - 1);
  ShowDetailAtFontSize();
}

}  // namespace vrd
