#pragma once
// What the value-list editor and its data-entry form share at the Qt edge: text conversion,
// fonts sized in points at the screen's density, and the fixed colours they use.
#include <QFont>
#include <QString>
#include <cstdint>

#include "admin/controls/Colors.h"
#include "admin/controls/ScreenMetrics.h"
#include "platform/Strings.h"

namespace vrd {

inline constexpr TColor kVleYellow = 0x00FFFF;
inline constexpr TColor kVleBlue = 0xFF0000;
inline constexpr TColor kVleRed = 0x0000FF;

inline QString ToQString(const String& S) { return QString::fromStdU16String(S); }

// AFont at ASize points, given in pixels so that drawing matches FontHeightForSize.
inline QFont FontWithSize(QFont AFont, int32_t ASize) {
  AFont.setPixelSize(FontHeightForSize(ASize));
  return AFont;
}

}  // namespace vrd
