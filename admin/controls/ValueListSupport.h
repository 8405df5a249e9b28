#pragma once
// What the value-list editor and its data-entry form share at the Qt edge: text conversion
// and fonts sized in points at the screen's density.
#include <QFont>
#include <QString>
#include <cstdint>

#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/platform/Strings.h"

namespace vrd {

inline QString ToQString(const String& S) { return QString::fromStdU16String(S); }

// AFont at ASize points, given in pixels so that drawing matches FontHeightForSize.
inline QFont FontWithSize(QFont AFont, int32_t ASize) {
  AFont.setPixelSize(FontHeightForSize(ASize));
  return AFont;
}

}  // namespace vrd
