#pragma once
// The application's style for scroll bars, drawn in bands of rows. Qt's raster painting hands
// every translucent or gradient fill of 96 rows or more to worker threads in slices and waits
// for them; a scroll bar as tall as a tree is several such fills a few pixels wide, where waking
// the workers costs many times the fill (the branch tree's bar took 0.85 ms to paint at start,
// 0.15 ms in bands). Drawn one band of rows after another into the same pixels, each fill stays
// on the painting thread. Every pixel comes out as the application's style draws it; where the
// bands cannot be used (a transformed or clipped painter, a partial repaint, a scaled screen,
// a bar too short to be split) it draws the bar as it is.
#include <QProxyStyle>

namespace vrd {

class TBandedScrollBarStyle : public QProxyStyle {
 public:
  // The application's own style behind it; AParent owns this.
  explicit TBandedScrollBarStyle(QObject* AParent);

  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                          const QWidget* AWidget = nullptr) const override;

 private:
  bool DrawInBands(const QStyleOptionComplex* AOption, QPainter* APainter, const QWidget* AWidget) const;
};

// The vertical scroll bars of AParent's scroll areas, AParent's own too, drawn with AStyle.
void UseBandedScrollBars(QWidget* AParent, TBandedScrollBarStyle* AStyle);

}  // namespace vrd
