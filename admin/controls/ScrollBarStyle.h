#pragma once
// The application's style for scroll bars, drawn in bands of rows. Qt's raster painting hands
// every fill of more than about a hundred rows to worker threads in slices and waits for them;
// a scroll bar as tall as a tree is a dozen such fills of a few pixels' width, where waking
// the workers costs many times the fill (0.5 ms against 0.1 ms for one bar here). Drawn one
// band of rows after another into the same pixels, each fill stays on the painting thread.
// Every pixel comes out as the application's style draws it; where the bands cannot be used
// (a transformed or clipped painter, a partial repaint, a scaled screen) it draws the bar as
// it is.
#include <QProxyStyle>

class QAbstractScrollArea;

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
