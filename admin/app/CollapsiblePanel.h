#pragma once
// A collapsible panel of the window: a title bar (picture, right and down arrows, title text
// and a resize strip) over a content area whose top is an extra strip. It is open (title bar
// and content) or closed (title bar alone); hidden is the widget's own visibility.
//
// The panel keeps its height as its stack plans it, its minimum height and the height it had
// when it was last open; a stack (TPanelStack) decides the heights. The title bar's controls
// are the panel's own: the title is underlined while the pointer is over it, and the panel
// tells its stack of clicks and drags through its signals.
#include <cstdint>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/platform/Strings.h"

class QLabel;

namespace vrd {

class TCollapsiblePanel : public TPanel {
  Q_OBJECT

 public:
  // A closed panel AWidth design pixels wide, aligned to the top of AParent. Its title bar is
  // named ATitleBarName; ASuffix ends the names of its other controls.
  TCollapsiblePanel(QWidget* AParent, const QString& AMainName, const QString& ATitleBarName, const QString& ASuffix,
                    int32_t AWidth);

  // The area below the title bar, and the strip at its top.
  TPanel* Content() const { return FContent; }
  TPanel* Extra() const { return FExtra; }

  void SetTitle(const String& ATitle);
  QString Title() const;
  // The height of the title bar: the height of the panel closed.
  int32_t TitleBarHeight() const;
  // The resize strip fills the title bar from the title's end, as high as AHeight.
  void FitResizeStrip(int32_t AHeight);
  // The right arrow shown at its design place, the down arrow beside it.
  void PlaceArrows();
  // The arrows scaled to their pictures.
  void ScaleArrows();

  // Open or closed: the arrows and the bold title show it.
  bool IsOpen() const { return FOpen; }
  void ShowOpen(bool AOpen);
  // The height the stack plans for the panel (0 while hidden), the least it has open and the
  // height it had when it was last open.
  int32_t PlannedHeight() const { return FPlannedHeight; }
  void SetPlannedHeight(int32_t AHeight) { FPlannedHeight = AHeight; }
  int32_t MinHeight() const { return FMinHeight; }
  void SetMinHeight(int32_t AHeight) { FMinHeight = AHeight; }
  int32_t LastOpenHeight() const { return FLastOpenHeight; }
  void SetLastOpenHeight(int32_t AHeight) { FLastOpenHeight = AHeight; }
  // The planned height given to the widget; the panel remembers it as its last open height.
  void SetHeight(int32_t AHeight);
  // The resize strip shows the vertical resize cursor, or none.
  void SetResizeCursor(bool AResizing);

 signals:
  void TitleClicked();
  // The right arrow (shown while closed) and the down arrow (shown while open) clicked.
  void OpenClicked();
  void CloseClicked();
  // The resize strip pressed, dragged and released; AScreenY is the pointer's screen y.
  void ResizePressed(int AScreenY);
  void ResizeMoved(int AScreenY);
  void ResizeReleased();
  void ResizeEntered();
  void ResizeLeft();

 private:
  void Underline(bool AUnderline);

  TPanel* FTitleBar;
  QLabel* FTitleImage;
  QLabel* FArrowRight;
  QLabel* FArrowDown;
  QLabel* FTitle;
  QLabel* FResize;
  TPanel* FContent;
  TPanel* FExtra;
  bool FOpen = false;
  int32_t FPlannedHeight = 0;
  int32_t FMinHeight = 0;
  int32_t FLastOpenHeight = 0;
};

}  // namespace vrd
