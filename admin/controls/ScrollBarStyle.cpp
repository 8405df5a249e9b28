#include "veredav/admin/controls/ScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace vrd {

namespace {

// Qt's raster painting keeps a fill of up to this many rows on the painting thread.
constexpr int kMostSerialRows = 95;
constexpr int kBandRows = 64;

}  // namespace

TBandedScrollBarStyle::TBandedScrollBarStyle(QObject* AParent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(AParent);
}

void TBandedScrollBarStyle::drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption,
                                               QPainter* APainter, const QWidget* AWidget) const {
  if (AControl == CC_ScrollBar && DrawInBands(AOption, APainter, AWidget)) return;
  QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
}

bool TBandedScrollBarStyle::DrawInBands(const QStyleOptionComplex* AOption, QPainter* APainter,
                                        const QWidget* AWidget) const {
  QPaintEngine* engine = APainter->paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || APainter->hasClipping()) return false;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto* target = static_cast<QImage*>(device);
  const QTransform toDevice = APainter->deviceTransform();
  // A shared image would be copied on the first write to its rows, away from the rows that the
  // painter's engine writes.
  if (toDevice.type() > QTransform::TxTranslate || target->depth() != 32 || target->devicePixelRatio() != 1 ||
      !target->isDetached())
    return false;
  const QRect bar = toDevice.mapRect(AOption->rect);
  if (bar.height() <= kMostSerialRows || !target->rect().contains(bar)) return false;
  // A partial repaint leaves the rest of the bar as it is on the device: only a whole one is
  // drawn afresh.
  const QRegion repainted = engine->systemClip();
  if (!repainted.isEmpty() && !(QRegion(bar) - repainted).isEmpty()) return false;

  for (int top = bar.top(); top <= bar.bottom(); top += kBandRows) {
    // The band's rows of the device itself: its pixels are drawn over what lies beneath, as
    // the bar's would be.
    QImage band(target->scanLine(top) + bar.left() * 4, bar.width(), std::min(kBandRows, bar.bottom() + 1 - top),
                target->bytesPerLine(), target->format());
    QPainter painter(&band);
    painter.setFont(APainter->font());
    painter.setPen(APainter->pen());
    painter.setBrush(APainter->brush());
    painter.setBrushOrigin(APainter->brushOrigin());
    painter.setBackground(APainter->background());
    painter.setBackgroundMode(APainter->backgroundMode());
    painter.setRenderHints(APainter->renderHints());
    painter.setLayoutDirection(APainter->layoutDirection());
    painter.setOpacity(APainter->opacity());
    painter.setCompositionMode(APainter->compositionMode());
    painter.setTransform(toDevice * QTransform::fromTranslate(-bar.left(), -top));
    QProxyStyle::drawComplexControl(CC_ScrollBar, AOption, &painter, AWidget);
  }
  return true;
}

void UseBandedScrollBars(QWidget* AParent, TBandedScrollBarStyle* AStyle) {
  QList<QAbstractScrollArea*> areas = AParent->findChildren<QAbstractScrollArea*>();
  if (auto* own = qobject_cast<QAbstractScrollArea*>(AParent)) areas.append(own);
  for (QAbstractScrollArea* area : areas) area->verticalScrollBar()->setStyle(AStyle);
}

}  // namespace vrd
