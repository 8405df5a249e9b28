#pragma once
// Colours are kept as 32-bit blue-green-red values (0x00BBGGRR); a value with the high byte
// 0xFF names a system colour, resolved against a palette when it reaches Qt.
#include <QColor>
#include <QPalette>
#include <cstdint>
#include <initializer_list>

class QWidget;

namespace vrd {

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;

// A system colour takes the matching role of APalette; an unknown one is black.
QColor ToQColor(TColor AColor, const QPalette& APalette);
TColor FromQColor(const QColor& AColor);

// How far two colours stand apart for the eye: the ratio of their relative luminances, each
// plus 0.05, the lighter one above; 1 for equal colours, 21 for black and white.
double ContrastRatio(const QColor& A, const QColor& B);
// Black or white, whichever stands out more on ABackground.
QColor ReadableTextColor(const QColor& ABackground);
// AText when it reads on ABackground (4.5:1), else AText darkened or lightened (towards black
// or white) as far as it must to read there.
QColor ReadableOn(const QColor& AText, const QColor& ABackground);
// The colour of a focus frame drawn over the colours ABehind: the palette's highlight when it
// stands out from each of them by 3:1, else black or white, whichever stands out more.
QColor FocusFrameColor(const QPalette& APalette, std::initializer_list<QColor> ABehind);
// Fixes the colour ARole of AWidget's palette and the colour of the text drawn on it: a text
// colour given to the widget that reads on the new background (4.5:1) stays, any other (one
// the desktop's palette would give) becomes black or white.
void SetFixedBackground(QWidget* AWidget, QPalette::ColorRole ARole, const QColor& AColor);

}  // namespace vrd
