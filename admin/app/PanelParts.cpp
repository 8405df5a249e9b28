// The collapsible panels of the window and the small controls its parts are built from.
#include "veredav/admin/app/PanelParts.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QScrollArea>
#include <QTreeWidget>
#include <QWindow>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/ControlTag.h"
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

// A picture stretched over the whole control, as a label with scaled contents draws it; the
// stretched picture is made once for each size and kept for every control that shows the same
// picture at that size (the title bars are many and alike), where each label would make its
// own.
class TStretchedImage : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* AEvent) override {
    if (!hasScaledContents() || pixmap().isNull()) {
      QLabel::paintEvent(AEvent);
      return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QSize size = room.size() * devicePixelRatio();
    const QString key = QStringLiteral("vrd-stretched/%1/%2x%3@%4")
                            .arg(pixmap().cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio());
    QPixmap stretched;
    if (!QPixmapCache::find(key, &stretched)) {
      stretched = QPixmap::fromImage(pixmap().toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      stretched.setDevicePixelRatio(devicePixelRatio());
      QPixmapCache::insert(key, stretched);
    }
    if (!isEnabled()) {
      QStyleOption option;
      option.initFrom(this);
      stretched = style()->generatedIconPixmap(QIcon::Disabled, stretched, &option);
    }
    style()->drawItemPixmap(&painter, room, QStyle::visualAlignment(QGuiApplication::layoutDirection(), alignment()),
                            stretched);
  }
};

}  // namespace

QLabel* MakeLabel(QWidget* AParent, const QString& AName, const QString& AText, int32_t ALeft, int32_t ATop) {
  auto* label = new QLabel(AText, AParent);
  // Labels carry texts of files and panels, never markup.
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(AName);
  label->move(S(ALeft), S(ATop));
  label->adjustSize();
  return label;
}

QLabel* MakeImage(QWidget* AParent, const QString& AName, const QPixmap& APicture) {
  auto* image = new TStretchedImage(AParent);
  image->setObjectName(AName);
  image->setPixmap(APicture);
  image->setScaledContents(true);
  image->resize(APicture.size());
  return image;
}

QLineEdit* MakeReadOnlyEdit(QWidget* AParent, const QString& AName, int32_t ALeft, int32_t ATop, int32_t AWidth) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(AName);
  edit->setReadOnly(true);
  edit->setGeometry(S(ALeft), S(ATop), S(AWidth), S(19));
  return edit;
}

TSpeedButton* MakeButton(QWidget* AParent, const QString& AName, const String& ACaption, int32_t ALeft, int32_t ATop,
                         int32_t AWidth) {
  auto* button = new TSpeedButton(AParent, AName, ToQString(ACaption));
  button->setGeometry(S(ALeft), S(ATop), S(AWidth), S(22));
  button->SetDesignSize(button->size());
  return button;
}

// A scroll box filling its parent, with a plain panel to hold its controls.
QScrollArea* MakeScrollBox(QWidget* AParent, const QString& AName, int32_t AContentWidth, int32_t AContentHeight) {
  auto* box = new QScrollArea(AParent);
  box->setObjectName(AName);
  box->setFrameShape(QFrame::NoFrame);
  auto* content = new TPanel(nullptr, AName + QStringLiteral("_Content"));
  content->resize(S(AContentWidth), S(AContentHeight));
  box->setWidget(content);
  box->setWidgetResizable(false);
  SetAlign(box, TAlign::alClient);
  return box;
}


TPanelParts CreatePanelParts(TPanel* AParent, const QString& AMainName, const QString& ATitleBarName,
                             const QString& ASuffix, int32_t AWidth) {
  TPanelParts parts;
  parts.Main = new TPanel(AParent, AMainName);
  parts.Main->resize(S(AWidth), S(kTitleBarHeight));
  SetAlign(parts.Main, TAlign::alTop);
  parts.TitleBar = new TPanel(parts.Main, ATitleBarName);
  parts.TitleBar->resize(S(AWidth), S(kTitleBarHeight));
  SetAlign(parts.TitleBar, TAlign::alTop);
  parts.TitleImage =
      MakeImage(parts.TitleBar, QStringLiteral("imgTitleBar") + ASuffix, TitleBarPicture(kTitleBarHeight));
  SetAlign(parts.TitleImage, TAlign::alClient);
  parts.ArrowRight = MakeImage(parts.TitleBar, QStringLiteral("imgArrowRight") + ASuffix, ArrowRightPicture(kArrowSize));
  parts.ArrowDown = MakeImage(parts.TitleBar, QStringLiteral("imgArrowDown") + ASuffix, ArrowDownPicture(kArrowSize));
  parts.ArrowRight->move(S(13), S((kTitleBarHeight - kArrowSize) / 2));
  parts.ArrowDown->move(S(10), S((kTitleBarHeight - kArrowSize) / 2));
  parts.ArrowDown->hide();
  parts.Title = MakeLabel(parts.TitleBar, QStringLiteral("laTitle") + ASuffix, QString(), kTitleTextLeft, 4);
  new TTitleUnderlineReset(parts.Title);
  parts.Resize = MakeLabel(parts.TitleBar, QStringLiteral("laMouseOver") + ASuffix, QString(), AWidth - 40, 0);
  parts.Content = new TPanel(parts.Main, QStringLiteral("paDetail") + ASuffix);
  SetAlign(parts.Content, TAlign::alClient);
  parts.Extra = new TPanel(parts.Content, QStringLiteral("paExtra") + ASuffix);
  parts.Extra->resize(S(AWidth), S(2));
  SetAlign(parts.Extra, TAlign::alTop);
  return parts;
}

TOVPanel NewPanelRecord(const String& AName, const TPanelParts& AParts, int32_t AMinHeight) {
  TOVPanel panel;
  panel.ovpName = AName;
  panel.ovpPanelMain = AParts.Main;
  panel.ovpPanelTitle = AParts.TitleBar;
  panel.ovpPanelTitleImage = AParts.TitleImage;
  panel.ovpPanelTitleArrowRight = AParts.ArrowRight;
  panel.ovpPanelTitleArrowDown = AParts.ArrowDown;
  panel.ovpPanelTitleText = AParts.Title;
  panel.ovpPanelTitleResize = AParts.Resize;
  panel.ovpPanelContent = AParts.Content;
  panel.ovpPanelExtra = AParts.Extra;
  panel.ovpPanelTreeView = AParts.Tree;
  panel.ovpLastOpenHeight = S(AMinHeight);
  panel.ovpMinHeight = S(AMinHeight);
  AParts.Title->setText(ToQString(AName));
  AParts.Title->adjustSize();
  return panel;
}

void ShowPanelOpen(const TOVPanel& APanel, bool AOpen) {
  APanel.ovpPanelTitleArrowRight->setVisible(!AOpen);
  APanel.ovpPanelTitleArrowDown->setVisible(AOpen);
  SetBold(APanel.ovpPanelTitleText, AOpen);
}

void UnderlineTitle(const TOVPanel& APanel, bool AUnderline) {
  // An enter reported while a dialog blocks the window is stale: the pointer is the dialog's.
  const QWidget* modal = QApplication::activeModalWidget();
  const bool blocked = modal != nullptr && modal != APanel.ovpPanelTitleText->window();
  SetUnderline(APanel.ovpPanelTitleText, AUnderline && !blocked);
}

void SetTreeTabStop(const TOVPanel& APanel, bool ATabStop) {
  if (APanel.ovpPanelTreeView != nullptr) APanel.ovpPanelTreeView->setFocusPolicy(ATabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

int32_t PanelIndexOfSender(const QWidget* Sender) {
  return static_cast<int32_t>(GetControlTag(Sender->parentWidget()->parentWidget()));
}

void SetPanelHeight(TOVPanel& APanel, int32_t AHeight) {
  APanel.ovpHeight = AHeight;
  APanel.ovpLastOpenHeight = AHeight;
  SetControlHeight(APanel.ovpPanelMain, AHeight);
}

}  // namespace vrd
