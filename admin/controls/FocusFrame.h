#pragma once
// The frame that shows which control has the keyboard focus, for the controls whose look hides
// the style's own: two pixels wide, in a colour that stands out by 3:1 from what it covers.
#include <QColor>
#include <QPalette>
#include <QRect>
#include <initializer_list>

class QPainter;
class QWidget;

namespace vrd {

// The frame's width in pixels.
inline constexpr int kFocusFrameWidth = 2;

// Draws the frame along the inside of ARect, over the colours ABehind, with APalette's highlight
// where it stands out from them.
void PaintFocusFrame(QPainter& ACanvas, const QRect& ARect, const QPalette& APalette,
                     std::initializer_list<QColor> ABehind);

// AControl shows the frame along its edges while it has the focus: drawn by a child above its
// other children, over the control's background. For labels and other controls that draw no
// focus of their own.
void ShowFocusFrame(QWidget* AControl);

// The colour AControl's background shows: its own role's when it fills it, else its parent's.
QColor BackgroundOf(const QWidget* AControl);

}  // namespace vrd
