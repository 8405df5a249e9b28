// The small controls the window's parts are built from.
#include "veredav/admin/app/PanelParts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QScrollArea>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

namespace {

int32_t S(int32_t N) { return ScaleForDpi(N); }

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


}  // namespace vrd
