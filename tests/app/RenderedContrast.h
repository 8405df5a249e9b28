#pragma once
// Colours measured as they are rendered: a dark and a high-contrast desktop palette to render
// under, and the contrast of text and of focus frames in the pixels of a shot.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace vrd::rendered {

inline QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(53, 53, 53));
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(35, 35, 35));
  p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::Button, QColor(53, 53, 53));
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  return p;
}

inline QPalette HighContrastPalette() {
  QPalette p;
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
    p.setColor(role, Qt::black);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(role, Qt::white);
  p.setColor(QPalette::Highlight, QColor(0, 255, 255));
  p.setColor(QPalette::HighlightedText, Qt::black);
  return p;
}

struct TNamedPalette {
  const char* Name;
  std::function<QPalette()> Make;
};
inline const TNamedPalette kPalettes[] = {
    {"light", [] { return QPalette(); }}, {"dark", DarkPalette}, {"high contrast", HighContrastPalette}};

// The palette in use for one test; the one before comes back after it.
class TPaletteInUse {
 public:
  explicit TPaletteInUse(const QPalette& APalette) : FBefore(QApplication::palette()) { QApplication::setPalette(APalette); }
  ~TPaletteInUse() { QApplication::setPalette(FBefore); }

 private:
  QPalette FBefore;
};

// The contrast of two colours as the accessibility guidelines measure it (1 to 21).
inline double ContrastRatio(const QColor& A, const QColor& B) {
  const auto luminance = [](const QColor& C) {
    const auto channel = [](double V) { return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
  };
  const double a = luminance(A) + 0.05, b = luminance(B) + 0.05;
  return std::max(a, b) / std::min(a, b);
}

// The contrast of the text in ARect of AImage against its background (its commonest colour):
// the strongest of any pixel of it.
inline double InkContrast(const QImage& AImage, const QRect& ARect) {
  std::map<QRgb, int> counts;
  const QRect r = ARect.intersected(AImage.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[AImage.pixel(x, y)];
  QRgb background = 0;
  int most = -1;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      most = count;
      background = colour;
    }
  double best = 1;
  for (const auto& [colour, count] : counts) best = std::max(best, ContrastRatio(QColor(colour), QColor(background)));
  return best;
}

// The pixels of two shots of one control that stand apart by 3:1.
inline int PixelsApart(const QImage& A, const QImage& B) {
  int apart = 0;
  for (int y = 0; y < std::min(A.height(), B.height()); ++y)
    for (int x = 0; x < std::min(A.width(), B.width()); ++x)
      if (ContrastRatio(A.pixelColor(x, y), B.pixelColor(x, y)) >= 3) ++apart;
  return apart;
}

}  // namespace vrd::rendered
