#pragma once
// The screen's density for ScaleForDpi, and font sizes as the controls measure them: a font's
// size in whole points and its height in pixels at the screen's pixels per inch.
#include <QFont>
#include <cstdint>

namespace vrd {

// Makes ScaleForDpi follow the logical pixels per inch of Qt's primary screen; called by the
// application at start-up, once its QApplication exists.
void InstallScreenPixelsPerInch();

int32_t FontSizeOf(const QFont& AFont);
// The absolute height in pixels of a font of ASize points.
int32_t FontHeightForSize(int32_t ASize);
int32_t FontHeightOf(const QFont& AFont);

}  // namespace vrd
