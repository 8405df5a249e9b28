#include "veredav/admin/controls/Colors.h"

namespace vrd {

QColor ToQColor(TColor AColor, const QPalette& APalette) {
  if ((AColor & 0xFF000000) == clSystemColor) {
    switch (AColor) {
      case clWindow: return APalette.color(QPalette::Base);
      case clWindowText: return APalette.color(QPalette::Text);
      case clHighlight: return APalette.color(QPalette::Highlight);
      case clHighlightText: return APalette.color(QPalette::HighlightedText);
      default: return QColor(Qt::black);
    }
  }
  return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

TColor FromQColor(const QColor& AColor) {
  const QRgb rgb = AColor.rgb();
  return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8 |
         static_cast<TColor>(qBlue(rgb)) << 16;
}

}  // namespace vrd
