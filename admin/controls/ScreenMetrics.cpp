/*
 * Gives ScaleForDpi the primary screen's logical pixels per inch, and converts font sizes between
 * points and pixels at that density, rounding half up.
 */
#include "veredav/admin/controls/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

void InstallScreenPixelsPerInch() {
  SetPixelsPerInchProvider([] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 96 when there is no primary screen.
    return screen ? RoundHalfUp(screen->logicalDotsPerInchY()) : 96;
  });
}

int32_t FontSizeOf(const QFont& AFont) {
  if (AFont.pointSize() > 0) return AFont.pointSize();
  // A font sized in pixels reports no point size; e.g. 16 pixels at 96 ppi give 12 points.
  return RoundHalfUp(AFont.pixelSize() * 72.0 / ScreenPixelsPerInch());
}

int32_t FontHeightForSize(int32_t ASize) { return std::abs(RoundHalfUp(static_cast<double>(ASize) * ScreenPixelsPerInch() / 72.0)); }

int32_t FontHeightOf(const QFont& AFont) {
  if (AFont.pixelSize() > 0) return AFont.pixelSize();
  return std::abs(RoundHalfUp(AFont.pointSizeF() * ScreenPixelsPerInch() / 72.0));
}

}  // namespace vrd
