#pragma once
// The small controls the window's parts are built from, and the sizes of a collapsible panel's
// title bar. Lengths are design pixels for 96 dots per inch, scaled when they are set.
#include <QString>
#include <cstdint>

#include "veredav/platform/Strings.h"

class QLabel;
class QLineEdit;
class QPixmap;
class QScrollArea;
class QWidget;

namespace vrd {

class TPanel;
class TSpeedButton;

constexpr int32_t kTitleBarHeight = 24;
constexpr int32_t kArrowSize = 16;
constexpr int32_t kTitleTextLeft = 32;
constexpr int32_t kExtraHeight = 8;

QLabel* MakeLabel(QWidget* AParent, const QString& AName, const QString& AText, int32_t ALeft, int32_t ATop);
QLabel* MakeImage(QWidget* AParent, const QString& AName, const QPixmap& APicture);
QLineEdit* MakeReadOnlyEdit(QWidget* AParent, const QString& AName, int32_t ALeft, int32_t ATop, int32_t AWidth);
TSpeedButton* MakeButton(QWidget* AParent, const QString& AName, const String& ACaption, int32_t ALeft, int32_t ATop,
                         int32_t AWidth);
// A scroll box filling its parent, with a plain panel to hold its controls.
QScrollArea* MakeScrollBox(QWidget* AParent, const QString& AName, int32_t AContentWidth, int32_t AContentHeight);

}  // namespace vrd
