// A collapsible panel of the window: its title bar, its look open and closed, and the events
// of its title bar.
#include "veredav/admin/app/CollapsiblePanel.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/PanelParts.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

namespace {

int32_t S(int32_t N) { return ScaleForDpi(N); }

void SetBold(QLabel* ALabel, bool ABold) {
  QFont font = ALabel->font();
  font.setBold(ABold);
  ALabel->setFont(font);
  ALabel->adjustSize();
}

void SetUnderline(QLabel* ALabel, bool AUnderline) {
  QFont font = ALabel->font();
  if (font.underline() == AUnderline) return;
  font.setUnderline(AUnderline);
  ALabel->setFont(font);
}

// A window that a dialog blocks hears nothing more of the pointer, so a title underlined then
// would never hear that the pointer left it: the underline goes when the title's window gives
// the activation away (to the dialog).
// Nor is the title always told when the pointer leaves it: after a dialog answered with a key,
// the pointer resting over the title, the title hears the pointer enter but not leave again.
// So once the pointer has entered the title its window's own pointer moves are watched too,
// and while the title is underlined one off the title takes the underline away.
class TTitleUnderlineReset : public QObject {
 public:
  explicit TTitleUnderlineReset(QLabel* ATitle) : QObject(ATitle), FTitle(ATitle) { ATitle->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched == FTitle) {
      if (AEvent->type() == QEvent::WindowDeactivate) SetUnderline(FTitle, false);
      if (AEvent->type() == QEvent::Enter) WatchWindow();
    } else if (AWatched == FWindow && FTitle->font().underline()) {
      if (AEvent->type() == QEvent::Leave) SetUnderline(FTitle, false);
      if (AEvent->type() == QEvent::MouseMove) {
        const QPoint at = FTitle->mapFromGlobal(static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
        if (!FTitle->rect().contains(at)) SetUnderline(FTitle, false);
      }
    }
    return false;
  }

 private:
  void WatchWindow() {
    QWindow* window = FTitle->window()->windowHandle();
    if (window == FWindow) return;
    if (FWindow != nullptr) FWindow->removeEventFilter(this);
    FWindow = window;
    if (FWindow != nullptr) FWindow->installEventFilter(this);
  }

  QLabel* FTitle;
  QPointer<QWindow> FWindow;  // the title's window, once the pointer has entered the title
};

// The screen y of a point AY below the top of AControl.
int ScreenY(const QWidget* AControl, int32_t AY) { return AControl->mapToGlobal(QPoint(0, 0)).y() + AY; }

}  // namespace

TCollapsiblePanel::TCollapsiblePanel(QWidget* AParent, const QString& AMainName, const QString& ATitleBarName,
                                     const QString& ASuffix, int32_t AWidth)
    : TPanel(AParent, AMainName) {
  resize(S(AWidth), S(kTitleBarHeight));
  SetAlign(this, TAlign::alTop);
  FTitleBar = new TPanel(this, ATitleBarName);
  FTitleBar->resize(S(AWidth), S(kTitleBarHeight));
  SetAlign(FTitleBar, TAlign::alTop);
  FTitleImage = MakeImage(FTitleBar, QStringLiteral("imgTitleBar") + ASuffix, TitleBarPicture(kTitleBarHeight));
  SetAlign(FTitleImage, TAlign::alClient);
  FArrowRight = MakeImage(FTitleBar, QStringLiteral("imgArrowRight") + ASuffix, ArrowRightPicture(kArrowSize));
  FArrowDown = MakeImage(FTitleBar, QStringLiteral("imgArrowDown") + ASuffix, ArrowDownPicture(kArrowSize));
  FArrowRight->move(S(13), S((kTitleBarHeight - kArrowSize) / 2));
  FArrowDown->move(S(10), S((kTitleBarHeight - kArrowSize) / 2));
  FArrowDown->hide();
  FTitle = MakeLabel(FTitleBar, QStringLiteral("laTitle") + ASuffix, QString(), kTitleTextLeft, 4);
  new TTitleUnderlineReset(FTitle);
  FResize = MakeLabel(FTitleBar, QStringLiteral("laMouseOver") + ASuffix, QString(), AWidth - 40, 0);
  FContent = new TPanel(this, QStringLiteral("paDetail") + ASuffix);
  SetAlign(FContent, TAlign::alClient);
  FExtra = new TPanel(FContent, QStringLiteral("paExtra") + ASuffix);
  FExtra->resize(S(AWidth), S(2));
  SetAlign(FExtra, TAlign::alTop);

  TControlEvents& text = TControlEvents::Of(FTitle);
  text.OnClick = [this](QWidget*) { emit TitleClicked(); };
  text.OnMouseEnter = [this](QWidget*) { Underline(true); };
  text.OnMouseLeave = [this](QWidget*) { Underline(false); };
  TControlEvents::Of(FArrowRight).OnClick = [this](QWidget*) { emit OpenClicked(); };
  TControlEvents::Of(FArrowDown).OnClick = [this](QWidget*) { emit CloseClicked(); };
  TControlEvents& strip = TControlEvents::Of(FResize);
  strip.OnMouseDown = [this](QWidget* ASender, const TMouseArgs& AArgs) {
    emit ResizePressed(ScreenY(ASender, AArgs.Pos.y()));
  };
  strip.OnMouseMove = [this](QWidget* ASender, const TMouseArgs& AArgs) {
    emit ResizeMoved(ScreenY(ASender, AArgs.Pos.y()));
  };
  strip.OnMouseUp = [this](QWidget*, const TMouseArgs&) { emit ResizeReleased(); };
  strip.OnMouseEnter = [this](QWidget*) { emit ResizeEntered(); };
  strip.OnMouseLeave = [this](QWidget*) { emit ResizeLeft(); };
}

void TCollapsiblePanel::SetTitle(const String& ATitle) {
  FTitle->setText(ToQString(ATitle));
  FTitle->adjustSize();
}

QString TCollapsiblePanel::Title() const { return FTitle->text(); }

int32_t TCollapsiblePanel::TitleBarHeight() const { return FTitleBar->height(); }

void TCollapsiblePanel::FitResizeStrip(int32_t AHeight) {
  FResize->clear();
  const QRect title = FTitle->geometry();
  FResize->setGeometry(title.left() + title.width(), 0, FTitleBar->width() - (title.left() + title.width()), AHeight);
}

void TCollapsiblePanel::PlaceArrows() {
  FArrowRight->move(S(13), FArrowRight->y());
  FArrowDown->move(S(10), FArrowDown->y());
  FArrowRight->show();
}

void TCollapsiblePanel::ScaleArrows() {
  for (QLabel* arrow : {FArrowRight, FArrowDown}) arrow->resize(S(arrow->pixmap().width()), S(arrow->pixmap().height()));
}

void TCollapsiblePanel::ShowOpen(bool AOpen) {
  FOpen = AOpen;
  FArrowRight->setVisible(!AOpen);
  FArrowDown->setVisible(AOpen);
  SetBold(FTitle, AOpen);
}

void TCollapsiblePanel::SetHeight(int32_t AHeight) {
  FPlannedHeight = AHeight;
  FLastOpenHeight = AHeight;
  SetControlHeight(this, AHeight);
}

void TCollapsiblePanel::SetResizeCursor(bool AResizing) {
  if (AResizing) FResize->setCursor(Qt::SizeVerCursor);
  else FResize->unsetCursor();
}

void TCollapsiblePanel::Underline(bool AUnderline) {
  // An enter reported while a dialog blocks the window is stale: the pointer is the dialog's.
  const QWidget* modal = QApplication::activeModalWidget();
  const bool blocked = modal != nullptr && modal != FTitle->window();
  SetUnderline(FTitle, AUnderline && !blocked);
}

}  // namespace vrd
