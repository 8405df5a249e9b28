/*
 * The window's pictures are painted with QPainter at run time, not loaded from files. Drawn gives
 * each picture a transparent, antialiased pixmap and runs a drawing function into it. The tree
 * images come from kImageDrawings in TImageIndex order and are drawn once by TImageList's
 * constructor. The title-bar background is kept in QPixmapCache per height. The arrows, the detail
 * background, the splitter latch and the product picture are drawn anew on each call.
 */
#include "veredav/admin/app/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <functional>

namespace vrd {

namespace {

using TDraw = std::function<void(QPainter&)>;

// The pixmap starts transparent, so whatever the drawing leaves untouched lets the control behind
// it show. With antialiasing, the half-pixel coordinates the drawings use put one-pixel outlines
// on pixel centres.
QPixmap Drawn(QSize ASize, const TDraw& ADraw) {
  QPixmap pixmap(ASize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  ADraw(painter);
  return pixmap;
}

// The folder has a tab at the top in a darker shade of AColor, then the body, and outlines in a
// much darker shade. The open form adds a lighter, slanted front face over a narrower body.
void Folder(QPainter& P, const QColor& AColor, bool AOpen) {
  P.setPen(AColor.darker(160));
  P.setBrush(AColor.darker(115));
  P.drawRect(QRectF(1.5, 3.5, 6, 3));
  P.setBrush(AColor);
  if (AOpen) {
    const QPointF front[] = {{1.5, 13.5}, {4.5, 6.5}, {15.0, 6.5}, {12.5, 13.5}};
    P.drawRect(QRectF(1.5, 5.5, 12, 8));
    P.setBrush(AColor.lighter(120));
    P.drawPolygon(front, 4);
  } else {
    P.drawRect(QRectF(1.5, 5.5, 13, 8));
  }
}

void Page(QPainter& P, QRectF ARect) {
  P.setPen(QColor(90, 90, 90));
  P.setBrush(Qt::white);
  P.drawRect(ARect);
}

// ACount horizontal lines are drawn 2 pixels apart, starting at ATop. For example, ATop 4.5 with a
// count of 5 gives y = 4.5, 6.5, 8.5, 10.5 and 12.5.
void Lines(QPainter& P, qreal ALeft, qreal ARight, qreal ATop, int32_t ACount) {
  P.setPen(QColor(70, 110, 180));
  for (int32_t i = 0; i < ACount; ++i) P.drawLine(QPointF(ALeft, ATop + 2 * i), QPointF(ARight, ATop + 2 * i));
}

// The window is white with a 2.5-pixel title strip across its top edge.
void Window(QPainter& P, QRectF ARect) {
  P.setPen(QColor(60, 80, 120));
  P.setBrush(Qt::white);
  P.drawRect(ARect);
  P.setBrush(QColor(70, 110, 180));
  P.drawRect(QRectF(ARect.left(), ARect.top(), ARect.width(), 2.5));
}

// A drawing's position in this array is its TImageIndex, so the order here must follow the enum.
// The array is sized by iiImageCount.
const TDraw kImageDrawings[iiImageCount] = {
    [](QPainter& P) { Folder(P, QColor(240, 200, 80), false); },
    [](QPainter& P) {
      Page(P, {5.5, 1.5, 9, 10});
      Page(P, {3.5, 3.5, 9, 10});
      Page(P, {1.5, 5.5, 9, 10});
    },
    [](QPainter& P) {
      Window(P, {1.5, 2.5, 13, 11});
      P.setPen(Qt::NoPen);
      P.setBrush(QColor(40, 170, 60));
      P.drawEllipse(QPointF(10.5, 10), 2.5, 2.5);
    },
    [](QPainter& P) {
      Page(P, {3.5, 1.5, 10, 13});
      Lines(P, 5, 12, 4.5, 5);
    },
    [](QPainter& P) { Folder(P, QColor(170, 170, 170), false); },
    [](QPainter& P) {
      Page(P, {2.5, 1.5, 10, 13});
      P.setPen(QColor(30, 90, 170));
      P.setBrush(QColor(120, 180, 240));
      P.drawEllipse(QPointF(10.5, 10.5), 4, 4);
      P.drawLine(QPointF(6.5, 10.5), QPointF(14.5, 10.5));
      P.drawEllipse(QPointF(10.5, 10.5), 1.6, 4);
    },
    [](QPainter& P) { Folder(P, QColor(240, 200, 80), true); },
    [](QPainter& P) { Folder(P, QColor(110, 190, 90), false); },
    [](QPainter& P) {
      P.setPen(QPen(QColor(150, 110, 20), 1.5));
      P.setBrush(QColor(230, 190, 60));
      P.drawEllipse(QPointF(5, 8), 3.5, 3.5);
      P.drawLine(QPointF(8.5, 8), QPointF(15, 8));
      P.drawLine(QPointF(12.5, 8), QPointF(12.5, 11));
      P.drawLine(QPointF(14.5, 8), QPointF(14.5, 10.5));
    },
    [](QPainter& P) {
      Window(P, {5.5, 1.5, 9, 8});
      Window(P, {1.5, 6.5, 9, 8});
    },
    [](QPainter& P) {
      P.setPen(Qt::NoPen);
      P.setBrush(QColor(40, 40, 40));
      // This draws four bullets 3 pixels apart. Each bullet has a one-line rule at its own y: 3.5,
      // 6.5, 9.5 and 12.5.
      for (int32_t i = 0; i < 4; ++i) P.drawEllipse(QPointF(3, 3.5 + 3 * i), 1.2, 1.2);
      Lines(P, 6, 14, 3.5, 1);
      Lines(P, 6, 14, 6.5, 1);
      Lines(P, 6, 14, 9.5, 1);
      Lines(P, 6, 14, 12.5, 1);
    },
    [](QPainter& P) { Folder(P, QColor(60, 160, 90), false); },
};

// The triangle is drawn in proportion to ASize: ADown points it down, otherwise it points right.
// The by-reference capture is enough because Drawn runs the lambda before it returns.
QPixmap Arrow(int32_t ASize, bool ADown) {
  return Drawn(QSize(ASize, ASize), [&](QPainter& P) {
    const qreal s = ASize;
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(60, 60, 60));
    if (ADown) {
      const QPointF points[] = {{s * 0.2, s * 0.35}, {s * 0.8, s * 0.35}, {s * 0.5, s * 0.7}};
      P.drawPolygon(points, 3);
    } else {
      const QPointF points[] = {{s * 0.35, s * 0.2}, {s * 0.7, s * 0.5}, {s * 0.35, s * 0.8}};
      P.drawPolygon(points, 3);
    }
  });
}

}  // namespace

// Every picture is drawn at 16 × 16. SetSize only records the size the trees show them at, and
// never redraws.
TImageList::TImageList() {
  for (const TDraw& draw : kImageDrawings) FImages.emplace_back(Drawn(QSize(16, 16), draw));
}

void TImageList::SetSize(int32_t AWidth, int32_t AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
}

QIcon TImageList::GetIcon(int32_t AIndex) const {
  // Any index out of range, -1 included, gives a null QIcon. Inside the range, the stored pixmap
  // converts to the returned QIcon.
  if (AIndex < 0 || AIndex >= GetCount()) return {};
  return FImages[static_cast<size_t>(AIndex)];
}

QPixmap TitleBarPicture(int32_t AHeight) {
  // One picture for all the bars of a height, so that their stretched forms are shared too.
  const QString key = QStringLiteral("vrd-titlebar/%1").arg(AHeight);
  QPixmap kept;
  if (QPixmapCache::find(key, &kept)) return kept;
  const QSize size(1, AHeight);
  kept = Drawn(size, [&](QPainter& P) {
    QLinearGradient gradient(0, 0, 0, AHeight);
    gradient.setColorAt(0, QColor(236, 238, 240));
    gradient.setColorAt(1, QColor(200, 206, 212));
    P.fillRect(QRect(QPoint(0, 0), size), gradient);
    P.setPen(QColor(170, 176, 182));
    // The bottom row receives a one-pixel border line over the gradient.
    P.drawLine(0, AHeight - 1, 1, AHeight - 1);
  });
  QPixmapCache::insert(key, kept);
  return kept;
}

QPixmap ArrowRightPicture(int32_t ASize) { return Arrow(ASize, false); }
QPixmap ArrowDownPicture(int32_t ASize) { return Arrow(ASize, true); }

QColor DetailBackgroundDarkest() { return QColor(222, 228, 236); }

QPixmap DetailBackgroundPicture(QSize ASize) {
  return Drawn(ASize, [&](QPainter& P) {
    // The gradient runs diagonally from the top-left corner to the bottom-right corner. It ends at
    // DetailBackgroundDarkest, the colour that text over this picture is chosen against.
    QLinearGradient gradient(0, 0, ASize.width(), ASize.height());
    gradient.setColorAt(0, QColor(250, 250, 252));
    gradient.setColorAt(1, DetailBackgroundDarkest());
    P.fillRect(QRect(QPoint(0, 0), ASize), gradient);
  });
}

QPixmap SplitterLatchPicture(QSize ASize, bool AOn) {
  return Drawn(ASize, [&](QPainter& P) {
    P.fillRect(QRect(QPoint(0, 0), ASize), AOn ? QColor(70, 110, 180) : QColor(120, 120, 120));
    P.setPen(Qt::white);
    // The dots are 4 pixels apart, from 6 above the middle to 6 below. For a height of 40 they
    // fall at y = 14, 18, 22 and 26.
    for (int32_t y = ASize.height() / 2 - 6; y <= ASize.height() / 2 + 6; y += 4)
      P.drawPoint(QPointF(ASize.width() / 2.0, y));
  });
}

QPixmap ProductPicture() {
  // The picture is a fixed 180 × 180: a rounded square and a key. The key's ring and rectangles
  // are merged by simplified(), so its outline is drawn once around their union.
  return Drawn(QSize(180, 180), [](QPainter& P) {
    QLinearGradient gradient(0, 0, 180, 180);
    gradient.setColorAt(0, QColor(255, 255, 255));
    gradient.setColorAt(1, QColor(200, 230, 210));
    P.setPen(QPen(QColor(0, 100, 60), 4));
    P.setBrush(gradient);
    P.drawRoundedRect(QRectF(6, 6, 168, 168), 24, 24);
    QPainterPath key;
    key.addEllipse(QPointF(62, 90), 28, 28);
    key.addRect(QRectF(86, 82, 66, 16));
    key.addRect(QRectF(124, 98, 10, 22));
    key.addRect(QRectF(142, 98, 10, 16));
    P.setPen(QPen(QColor(120, 80, 10), 3));
    P.setBrush(QColor(230, 190, 60));
    P.drawPath(key.simplified());
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(56, 90), 9, 9);
  });
}

}  // namespace vrd
