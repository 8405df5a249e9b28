// The accordion of left-hand panels: opening, closing and hiding panels, dragging a title
// bar's resize strip, spreading a change of the window's height, the splitter latch and the
// window's font size; the side's controls and the panels' title-bar events.
#include "veredav/admin/app/accordion/Accordion.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/PanelParts.h"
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

// Scales a size given for the base DPI to the screen's. The latch's 5 by 50 and the splitter's
// width of 5 in InitControls are used unscaled.
int32_t S(int32_t N) { return ScaleForDpi(N); }

}  // namespace

// Only keeps the window's shared state; nothing is built until CreateControls and
// CreateSplitterLatch run.
TAccordion::TAccordion(TWindowShared& AShared) : FShared(AShared) {}

// ---- Creation -------------------------------------------------------------------------------

TOVPanel TAccordion::CreatePanel(const QString& ASuffix, const String& ATitle, int32_t AMinHeight) {
  TOVPanel record;
  record.ovpName = ATitle;
  // The panel's object name drops the suffix's first character and the title bar's keeps it:
  // "_OVRoot" gives "paOVRoot" and "paTitleBar_OVRoot".
  auto* panel = new TCollapsiblePanel(paLHS, QStringLiteral("pa") + ASuffix.mid(1), QStringLiteral("paTitleBar") + ASuffix,
                                      ASuffix, 338);
  SetControlHeight(panel, S(200));
  SetControlHeight(panel->Extra(), S(kExtraHeight));
  SetControlColor(panel->Extra(), clWindow);
  record.ovpPanelTreeView = new QTreeWidget(panel->Content());
  SetupTreeView(record.ovpPanelTreeView, FShared.ImageList1, true);
  SetAlign(record.ovpPanelTreeView, TAlign::alClient);
  panel->SetTitle(ATitle);
  panel->SetMinHeight(S(AMinHeight));
  // The last open height starts at the minimum, so a first opening gives the panel its minimum
  // height.
  panel->SetLastOpenHeight(S(AMinHeight));
  record.ovpPanel = panel;
  return record;
}

std::pair<QTreeWidget*, QTreeWidget*> TAccordion::CreateControls(TPanel* AParent) {
  paLHS = new TPanel(AParent, QStringLiteral("paLHS"));
  paLHS->resize(S(338), S(800));
  paLHS->setMinimumWidth(S(113));
  SetControlColor(paLHS, kSideColor);
  SetAlign(paLHS, TAlign::alLeft);
  // The stack reads the panel count and the panels through these lambdas, so panels added to
  // FOVPanels later are seen without telling it.
  FStack = std::make_unique<TPanelStack>(
      paLHS, [this] { return static_cast<int32_t>(FOVPanels.size()); }, [this](int32_t I) { return &PanelAt(I); });
  FStack->OnOpenChanged = [this](int32_t I, bool AOpen) {
    // Only an open panel's tree is reached by Tab. Closing either of the first two panels also
    // hides the detail title.
    SetTreeTabStop(I, AOpen);
    if (!AOpen && I <= 1) OnShowDetailTitle(false);
  };
  const QString suffixes[] = {QStringLiteral("_OVRoot"), QStringLiteral("_OVLocal")};
  // Only the two built-in panels are made here; their records are filled later by BuiltInPanel.
  for (int32_t i = 0; i < 2; ++i) {
    TOVPanel made = CreatePanel(suffixes[i]);
    FBuiltIn[i] = made.ovpPanel;
    FBuiltInTree[i] = made.ovpPanelTreeView;
  }

  Splitter1 = new TSplitter(AParent, QStringLiteral("Splitter1"), paLHS);
  Splitter1->resize(S(3), S(800));
  SetControlColor(Splitter1, kSplitterColor);
  SetAlign(Splitter1, TAlign::alLeft);
  Splitter1->OnMoved = Guard([this] { Splitter1Moved(); });
  return {FBuiltInTree[0], FBuiltInTree[1]};
}

void TAccordion::CreateSplitterLatch(TPanel* AParent) {
  // The plain latch is always shown. The lit image and the transparent label over it appear only
  // while the mouse is on the latch, and the label takes the click and the leave.
  imgSplitterLatch = MakeImage(AParent, QStringLiteral("imgSplitterLatch"), SplitterLatchPicture(QSize(5, 50), false));
  imgSplitterLatchOn = MakeImage(AParent, QStringLiteral("imgSplitterLatchOn"), SplitterLatchPicture(QSize(5, 50), true));
  imgSplitterLatchOn->hide();
  laImgSplitterLatchOn = MakeLabel(AParent, QStringLiteral("laImgSplitterLatchOn"), QStringLiteral("laImgSplitterLatchOn"), 0, 0);
  laImgSplitterLatchOn->setCursor(Qt::PointingHandCursor);
  laImgSplitterLatchOn->hide();
  // Mouse tracking makes the plain latch report moves without a pressed button, and those moves
  // are what show the lit latch.
  imgSplitterLatch->setMouseTracking(true);
  TControlEvents::Of(imgSplitterLatch).OnMouseMove = [this](QWidget*, const TMouseArgs&) { imgSplitterLatchMouseMove(); };
  TControlEvents::Of(laImgSplitterLatchOn).OnClick = [this](QWidget*) { imgSplitterLatchClick(); };
  TControlEvents::Of(laImgSplitterLatchOn).OnMouseLeave = [this](QWidget*) { laImgSplitterLatchOnMouseLeave(); };
}

TOVPanel TAccordion::BuiltInPanel(int32_t AIndex, const String& ATitle) const {
  TOVPanel record;
  record.ovpName = ATitle;
  // AIndex must be 0 or 1. Each call resets the title and both heights to S(200), whatever the
  // panel had before.
  record.ovpPanel = FBuiltIn[AIndex];
  record.ovpPanelTreeView = FBuiltInTree[AIndex];
  record.ovpPanel->SetTitle(ATitle);
  record.ovpPanel->SetMinHeight(S(200));
  record.ovpPanel->SetLastOpenHeight(S(200));
  return record;
}

void TAccordion::ScaleImages() {
  for (TCollapsiblePanel* panel : {FBuiltIn[1], FBuiltIn[0]}) panel->ScaleArrows();
}

void TAccordion::InitControls() {
  // A closed panel is as tall as a title bar. This must follow CreateControls and
  // CreateSplitterLatch, since it uses their controls.
  FStack->SetClosedHeight(FBuiltIn[0]->TitleBarHeight());
  laImgSplitterLatchOn->clear();
  laImgSplitterLatchOn->resize(5, 50);
  SetControlWidth(Splitter1, 5);
  imgSplitterLatch->resize(Splitter1->width(), imgSplitterLatch->height());
  PositionSplitterLatch();
}

// FormResize measures each change of height from the value kept here.
void TAccordion::RecordFormHeight() { FLastFormHeight = FShared.FWindow->height(); }

void TAccordion::InitOVPanel(int32_t I) {
  TOVPanel& record = FOVPanels[static_cast<size_t>(I)];
  TCollapsiblePanel& panel = *record.ovpPanel;
  panel.PlaceArrows();
  // Every panel starts closed at the closed height, out of the tab order, and visible.
  panel.ShowOpen(false);
  panel.FitResizeStrip(FStack->ClosedHeight());
  SetTreeTabStop(I, false);
  // The tree's Tag is its panel's index: the window finds the panel of a tree by it.
  SetControlTag(record.ovpPanelTreeView, I);
  panel.setVisible(true);
  panel.SetPlannedHeight(FStack->ClosedHeight());
  WireTitleBar(I);
  // A custom panel built already keeps what its build found: its document is expanded.
  if (record.ovpCustomPanelSpec == nullptr) {
    record.ovpXmlPanelSpecExpanded = false;
    record.ovpLastRefreshHadError = false;
  }
}

// The connections have paLHS as their context: wired again, a panel drops its earlier ones.
void TAccordion::WireTitleBar(int32_t I) {
  // The index is looked up at each event rather than fixed at I, so a panel that changes place
  // still reports its current one. The disconnect removes only connections to paLHS, the context
  // of those below.
  TCollapsiblePanel* panel = &PanelAt(I);
  QObject::disconnect(panel, nullptr, paLHS, nullptr);
  const auto index = [this, panel] { return FStack->IndexOf(panel); };
  QObject::connect(panel, &TCollapsiblePanel::TitleClicked, paLHS, Guard([this, index] { OVPanelTitleTextClick(index()); }));
  QObject::connect(panel, &TCollapsiblePanel::OpenClicked, paLHS, Guard([this, index] { OVPanelOpen(index()); }));
  QObject::connect(panel, &TCollapsiblePanel::CloseClicked, paLHS, Guard([this, index] { OVPanelClose(index()); }));
  QObject::connect(panel, &TCollapsiblePanel::ResizePressed, paLHS,
                   Guard([this, index](int AY) { OVPanelTitleResizeMouseDown(index(), AY); }));
  QObject::connect(panel, &TCollapsiblePanel::ResizeMoved, paLHS, Guard([this](int AY) { OVPanelTitleResizeMouseMove(AY); }));
  QObject::connect(panel, &TCollapsiblePanel::ResizeReleased, paLHS, [this] { FStack->EndDrag(); });
  QObject::connect(panel, &TCollapsiblePanel::ResizeEntered, paLHS,
                   Guard([this, index] { OVPanelTitleResizeMouseEnter(index()); }));
  QObject::connect(panel, &TCollapsiblePanel::ResizeLeft, paLHS,
                   Guard([this, index] { OVPanelTitleResizeMouseLeave(index()); }));
}

void TAccordion::SetTreeTabStop(int32_t I, bool ATabStop) {
  // A closed panel's tree still takes the focus by a click, but not by Tab.
  if (QTreeWidget* tree = FOVPanels[static_cast<size_t>(I)].ovpPanelTreeView)
    tree->setFocusPolicy(ATabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

int32_t TAccordion::NextOpenPanelDown(int32_t I) const { return FStack->NextOpenPanelDown(I); }

int32_t TAccordion::NextOpenPanelUp(int32_t I) const { return FStack->NextOpenPanelUp(I); }

// ---- Open, close, hide ----------------------------------------------------------------------

void TAccordion::OpenPanelCore(int32_t I, bool AShowSelection) {
  // Nothing more happens when the stack does not open the panel. Only for the active panel, and
  // only when asked, is the window told of the tree's current node, so the detail follows the
  // selection.
  if (!FStack->OpenPanel(I)) return;
  const TOVPanel& panel = FOVPanels[static_cast<size_t>(I)];
  if (AShowSelection && I == FShared.FOVPanelIndex && panel.ovpPanelTreeView != nullptr)
    OnPanelTreeViewChange(panel.ovpPanelTreeView, panel.ovpPanelTreeView->currentItem());
}

void TAccordion::OVPanelOpen(int32_t Index) {
  // A panel the user opens, closes or hides leaves the list of panels closed by a shrink, so a
  // later growth of the window never reopens it on its own.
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
  // The detail is hidden only after the panel has gone and the focus has already moved.
  if (Index == FShared.FOVPanelIndex) OnHideDetail();
}

void TAccordion::ApplyPanelOpenCloseRequest() {
  QWidget* focused = QApplication::focusWidget();
  // This is read before the panel changes. Only a hide of the panel holding the focus moves the
  // focus afterwards; a close leaves it where it is.
  const bool hidingFocus = FOVPanelOpenCloseRequest == TOVPanelOpenCloseRequest::ovprHide && focused != nullptr &&
                           PanelAt(FOVPanelOpenClose).isAncestorOf(focused);
  switch (FOVPanelOpenCloseRequest) {
    case TOVPanelOpenCloseRequest::ovprNone:
      return;
    case TOVPanelOpenCloseRequest::ovprOpen:
      OpenPanelCore(FOVPanelOpenClose);
      break;
    case TOVPanelOpenCloseRequest::ovprClose:
      FStack->ClosePanel(FOVPanelOpenClose, false, true);
      break;
    case TOVPanelOpenCloseRequest::ovprHide:
      FStack->ClosePanel(FOVPanelOpenClose, true, true);
      break;
  }
  // Each request ends with the stack applying the heights it has planned.
  FStack->ApplyHeights();
  // The focus goes to the nearest open panel's tree.
  if (!hidingFocus) return;
  int32_t next = NextOpenPanelDown(FOVPanelOpenClose);
  if (next < 0) next = NextOpenPanelUp(FOVPanelOpenClose);
  if (next >= 0 && FOVPanels[static_cast<size_t>(next)].ovpPanelTreeView != nullptr)
    FOVPanels[static_cast<size_t>(next)].ovpPanelTreeView->setFocus(Qt::OtherFocusReason);
}

// In index order, each at its last open height when that fits beside the others at their
// minimum; the detail area stays as it is.
void TAccordion::ReopenPanelsClosedByShrink() {
  // Sorted so that lower indexes get their room first. Example: with the list {3, 1}, where panel
  // 1 fits and panel 3 does not, panel 1 is opened and dropped and panel 3 stays for a later
  // growth.
  std::sort(FPanelsClosedByShrink.begin(), FPanelsClosedByShrink.end());
  // k advances only past a panel that stays in the list, since erasing moves the next entry into
  // place k. Panels opened or hidden in the meantime simply leave the list.
  for (size_t k = 0; k < FPanelsClosedByShrink.size();) {
    const int32_t i = FPanelsClosedByShrink[k];
    const TCollapsiblePanel& panel = PanelAt(i);
    if (panel.IsOpen() || panel.isHidden()) {
      FPanelsClosedByShrink.erase(FPanelsClosedByShrink.begin() + static_cast<std::ptrdiff_t>(k));
    } else if (FStack->FitsAtLastOpenHeight(i)) {
      OpenPanelCore(i, false);
      // Heights are applied after each opening, so the next fit test sees the room that is left.
      FStack->ApplyHeights();
      FPanelsClosedByShrink.erase(FPanelsClosedByShrink.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      ++k;
    }
  }
}

// ---- Title-bar events -----------------------------------------------------------------------

void TAccordion::OVPanelTitleTextClick(int32_t Index) {
  if (PanelAt(Index).IsOpen()) OVPanelClose(Index);
  else OVPanelOpen(Index);
}

// The stack tracks the dragged panel itself, so moves and the release need only the Y.
void TAccordion::OVPanelTitleResizeMouseDown(int32_t Index, int32_t Y) { FStack->BeginDrag(Index, Y); }

void TAccordion::OVPanelTitleResizeMouseMove(int32_t Y) { FStack->DragTo(Y); }

void TAccordion::OVPanelTitleResizeMouseEnter(int32_t Index) {
  // The resize cursor is shown only where the stack would allow a drag.
  if (FStack->CanDrag(Index)) PanelAt(Index).SetResizeCursor(true);
}

void TAccordion::OVPanelTitleResizeMouseLeave(int32_t Index) { PanelAt(Index).SetResizeCursor(false); }

// ---- Window events --------------------------------------------------------------------------

void TAccordion::FormResize() {
  if (FShared.FOVPanelIndex <= 1) OnCentreDetailTitle();
  // The change since the last recorded height: going from 600 to 640 gives 40.
  const int32_t delta = FShared.FWindow->height() - FLastFormHeight;
  const int32_t n = FStack->CountOpenPanels();
  // When nothing is open and the window has not grown, or no panel waits to reopen, this returns
  // without recording the new height. The next resize then measures from the older one.
  if (n == 0 && (delta <= 0 || FPanelsClosedByShrink.empty())) return;
  if (n > 0) {
    // Integer division truncates toward zero, and the rest goes to the last panel of the list when
    // it is open. Example: a growth of 10 over three open panels, the last one included, gives 3,
    // 3 and 4; a shrink of 10 gives -3, -3 and -4.
    const int32_t share = delta / n;
    // The detail area stays as it is, its title too.
    const bool titleShown = OnGetDetailTitleShown();
    bool closed = false;
    for (int32_t i = 0; i < static_cast<int32_t>(FOVPanels.size()); ++i) {
      const TCollapsiblePanel& panel = PanelAt(i);
      // The active panel holds the selection: it shrinks instead (FitPanelsToSide).
      if (panel.IsOpen() && panel.PlannedHeight() + share < panel.MinHeight() && i != FShared.FOVPanelIndex) {
        FOVPanelOpenClose = i;
        FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprClose;
        ApplyPanelOpenCloseRequest();
        FPanelsClosedByShrink.push_back(i);
        closed = true;
      }
    }
    OnShowDetailTitle(titleShown);
    // The share is spread only when no panel was closed; otherwise FitPanelsToSide settles the
    // heights.
    if (!closed) {
      for (size_t i = 0; i < FOVPanels.size(); ++i) {
        TCollapsiblePanel& panel = PanelAt(static_cast<int32_t>(i));
        if (!panel.IsOpen()) continue;
        const bool last = i + 1 == FOVPanels.size();
        panel.SetHeight(panel.PlannedHeight() + share + (last ? delta - n * share : 0));
      }
    }
  }
  // Only a growth tries to reopen the panels closed by a shrink.
  if (delta > 0) ReopenPanelsClosedByShrink();
  FitPanelsToSide();
  FLastFormHeight = FShared.FWindow->height();
}

void TAccordion::FitPanelsToSide() {
  const int32_t active = FShared.FOVPanelIndex;
  // The active panel is kept only when its index lies within FOVPanels and the panel is open.
  TCollapsiblePanel* kept =
      active >= 0 && active < static_cast<int32_t>(FOVPanels.size()) && PanelAt(active).IsOpen() ? &PanelAt(active)
                                                                                                   : nullptr;
  // The active panel first claims its minimum; the others make room for it.
  const bool claims = kept != nullptr && kept->PlannedHeight() < kept->MinHeight();
  if (claims) kept->SetPlannedHeight(kept->MinHeight());
  // A positive excess means the panels need more than the side has; a negative one means there is
  // room to spare.
  int32_t excess = FStack->SumOfPanelHeights() - paLHS->height();
  // Returns only when the panels fill the side exactly and the active panel already had its
  // minimum.
  if (excess == 0 && !claims) return;
  const bool titleShown = OnGetDetailTitleShown();
  // From the bottom up, each other open panel first gives what it has above its minimum and then
  // closes, giving back its height down to the title bar. Example: 50 missing, a panel at 180 with
  // minimum 150 and title bar 24 gives 30, and closing it frees 126, leaving -106.
  for (int32_t j = static_cast<int32_t>(FOVPanels.size()) - 1; j >= 0 && excess > 0; --j) {
    TCollapsiblePanel& panel = PanelAt(j);
    if (!panel.IsOpen() || &panel == kept) continue;
    const int32_t taken = std::min(excess, std::max(0, panel.PlannedHeight() - panel.MinHeight()));
    panel.SetPlannedHeight(panel.PlannedHeight() - taken);
    excess -= taken;
    if (excess <= 0) break;
    excess -= panel.PlannedHeight() - FStack->ClosedHeight();
    FStack->ClosePanel(j, false, false);
    FPanelsClosedByShrink.push_back(j);
  }
  // What is still missing comes from the active panel, down to its title bar; room to spare
  // goes to it.
  if (kept != nullptr) kept->SetPlannedHeight(std::max(FStack->ClosedHeight(), kept->PlannedHeight() - excess));
  OnShowDetailTitle(titleShown);
  FStack->ApplyHeights();
}

void TAccordion::Splitter1Moved() {
  // The width the user chose, which KeepSideRoom returns to when there is room.
  FSideWidth = paLHS->width();
  if (FShared.FOVPanelIndex <= 1) OnCentreDetailTitle();
  PositionSplitterLatch();
}

// ---- Splitter latch -------------------------------------------------------------------------

void TAccordion::SetSideEnabled(bool AEnabled) { paLHS->setEnabled(AEnabled); }

int32_t TAccordion::SideMinWidth() const { return paLHS->minimumWidth() + Splitter1->width(); }

void TAccordion::SetRoomToKeep(std::function<int32_t()> ARoom) { Splitter1->RoomToKeep = std::move(ARoom); }

void TAccordion::KeepSideRoom(int32_t ARoom) {
  if (paLHS->isHidden()) return;
  // Without a chosen width, the current width counts as chosen.
  if (FSideWidth <= 0) FSideWidth = paLHS->width();
  // Example: a parent of 1000, a splitter of 5 and ARoom 600 give room 395. A chosen width of 338
  // stays, one of 500 becomes 395, and neither goes under the minimum width.
  const int32_t room = paLHS->parentWidget()->width() - Splitter1->width() - ARoom;
  const int32_t width = std::max(paLHS->minimumWidth(), std::min(FSideWidth, room));
  if (width == paLHS->width()) return;
  SetControlWidth(paLHS, width);
  PositionSplitterLatch();
}

void TAccordion::PositionSplitterLatch() {
  // Centred vertically on the splitter, since 25 is half the latch's height of 50.
  imgSplitterLatch->move(Splitter1->x(), Splitter1->height() / 2 - 25);
  imgSplitterLatch->raise();
}

void TAccordion::imgSplitterLatchMouseMove() {
  // Both the lit image and the label over it take the plain latch's place, above the other
  // controls.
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
  // Only the point size changes; the window's other font settings are kept.
  QFont bigger = FShared.FWindow->font();
  bigger.setPointSize(ASize);
  FShared.FWindow->setFont(bigger);
  OnFontSizeSet(ASize);
}

// The detail of the active panel rebuilt at the new size; a panel closed or hidden keeps its
// detail out of view until it is opened again.
void TAccordion::ShowDetailAtFontSize() {
  const int32_t active = FShared.FOVPanelIndex;
  // The active index is checked against FOVPanels before its panel is looked at, and an index
  // outside the list shows the detail anyway.
  if (active >= 0 && active < static_cast<int32_t>(FOVPanels.size()) && !PanelAt(active).IsOpen())
    return;
  OnShowNodeDetail();
}

void TAccordion::SetFontSizeClick(QAction* Sender) {
  const auto size = static_cast<int32_t>(GetControlTag(Sender));
  // Sizes above 14 are ignored, the same top as in IncreaseFontSize1Click.
  if (size > 14) return;
  SetFontSize(size);
  ShowDetailAtFontSize();
}

void TAccordion::IncreaseFontSize1Click() {
  // Steps stay within 8 to 14, and the detail is rebuilt even when the size is already at a limit.
  if (FontSize() < 14) SetFontSize(FontSize() + 1);
  ShowDetailAtFontSize();
}

void TAccordion::DecreaseFontSize1Click() {
  if (FontSize() > 8) SetFontSize(FontSize() - 1);
  ShowDetailAtFontSize();
}

}  // namespace vrd
