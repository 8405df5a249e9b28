#pragma once
// Colours are kept as 32-bit blue-green-red values (0x00BBGGRR); a value with the high byte
// 0xFF names a system colour, resolved against a palette when it reaches Qt.
#include <QColor>
#include <QPalette>
#include <cstdint>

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

}  // namespace vrd
