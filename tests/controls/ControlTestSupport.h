#pragma once
// Helpers of the controls' tests.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <ostream>

// Readable colours in failure messages.
inline void PrintTo(const QColor& AColor, std::ostream* AStream) { *AStream << AColor.name().toStdString(); }

namespace vrd {

inline QFont FontOfSize(int APoints) {
  QFont font = QApplication::font();
  font.setPointSize(APoints);
  return font;
}

// The first column from AFrom on, inside a one-pixel frame and before AEnd (-1: the right
// frame), that holds a dark pixel; -1 when none does.
inline int FirstInkColumn(const QImage& AImage, int AFrom, int AEnd = -1) {
  const int end = AEnd < 0 ? AImage.width() - 1 : AEnd;
  for (int x = AFrom; x < end; ++x)
    for (int y = 1; y < AImage.height() - 1; ++y)
      if (AImage.pixelColor(x, y).lightness() < 128) return x;
  return -1;
}

}  // namespace vrd
