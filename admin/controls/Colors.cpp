/*
 * Converts between packed 0x00BBGGRR colour values and QColor, resolving system colours through a
 * palette. It also measures luminance contrast, which drives the choice of text and focus-frame
 * colours. ReadableOn, FocusFrameColor and SetFixedBackground test their candidates with
 * ContrastRatio against the 4.5:1 text and 3:1 frame thresholds. When the preferred colour falls
 * short, they fall back to black or white.
 */
#include "veredav/admin/controls/Colors.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vrd {

QColor ToQColor(TColor AColor, const QPalette& APalette) {
  // Only the high byte marks a system colour: clHighlight (0xFF00000D) matches here, while an RGB
  // value such as 0x008000 has a high byte of 0 and is unpacked below.
  if ((AColor & 0xFF000000) == clSystemColor) {
    switch (AColor) {
      case clWindow: return APalette.color(QPalette::Base);
      case clWindowText: return APalette.color(QPalette::Text);
      case clHighlight: return APalette.color(QPalette::Highlight);
      case clHighlightText: return APalette.color(QPalette::HighlightedText);
      default: return QColor(Qt::black);
    }
  }
  // Red sits in the low byte, so clRed 0x0000FF gives QColor(255, 0, 0) and clBlue 0xFF0000 gives
  // (0, 0, 255).
  return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

TColor FromQColor(const QColor& AColor) {
  const QRgb rgb = AColor.rgb();
  // Alpha is dropped and the high byte stays 0, so a converted colour never reads back as a system
  // colour.
  return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8 |
         static_cast<TColor>(qBlue(rgb)) << 16;
}

namespace {

double Luminance(const QColor& AColor) {
  // Each 0..1 channel is linearised before the weighted sum, so black gives 0 and white gives 1.
  const auto channel = [](double C) { return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4); };
  const QColor rgb = AColor.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// The colour role of the text drawn on a background role.
QPalette::ColorRole TextRoleOn(QPalette::ColorRole ABackground) {
  switch (ABackground) {
    case QPalette::Window: return QPalette::WindowText;
    case QPalette::Button: return QPalette::ButtonText;
    case QPalette::Highlight: return QPalette::HighlightedText;
    case QPalette::ToolTipBase: return QPalette::ToolTipText;
    default: return QPalette::Text;
  }
}

constexpr double kTextContrast = 4.5;
constexpr double kFrameContrast = 3.0;

}  // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
  const double a = Luminance(A) + 0.05;
  const double b = Luminance(B) + 0.05;
  return std::max(a, b) / std::min(a, b);
}

QColor ReadableTextColor(const QColor& ABackground) {
  const QColor black(Qt::black), white(Qt::white);
  return ContrastRatio(black, ABackground) >= ContrastRatio(white, ABackground) ? black : white;
}

QColor ReadableOn(const QColor& AText, const QColor& ABackground) {
  // Darkened (or lightened) only as far as it needs, so that it keeps its hue where it can.
  const QColor target = ReadableTextColor(ABackground);
  // Eleven steps of 10%: step 0 is AText itself and step 10 is the black or white target. The
  // first mix that reaches 4.5:1 is returned, so a text that already reads comes back unchanged.
  for (int step = 0; step <= 10; ++step) {
    const double t = step / 10.0;
    const QColor mixed = QColor::fromRgbF(static_cast<float>(AText.redF() * (1 - t) + target.redF() * t),
                                          static_cast<float>(AText.greenF() * (1 - t) + target.greenF() * t),
                                          static_cast<float>(AText.blueF() * (1 - t) + target.blueF() * t));
    if (ContrastRatio(mixed, ABackground) >= kTextContrast) return mixed;
  }
  // Reached only when no step, not even the pure target, passed the threshold.
  return target;
}

QColor FocusFrameColor(const QPalette& APalette, std::initializer_list<QColor> ABehind) {
  const auto weakest = [&](const QColor& ACandidate) {
    // 21 is the highest ratio two colours can have, so with an empty ABehind every candidate
    // scores 21 and the highlight wins.
    double least = 21;
    for (const QColor& behind : ABehind) least = std::min(least, ContrastRatio(ACandidate, behind));
    return least;
  };
  const QColor highlight = APalette.color(QPalette::Active, QPalette::Highlight);
  if (weakest(highlight) >= kFrameContrast) return highlight;
  const QColor black(Qt::black), white(Qt::white);
  // On a tie black is chosen.
  return weakest(black) >= weakest(white) ? black : white;
}

void SetFixedBackground(QWidget* AWidget, QPalette::ColorRole ARole, const QColor& AColor) {
  QPalette colours = AWidget->palette();
  colours.setColor(ARole, AColor);
  const QPalette::ColorRole textRole = TextRoleOn(ARole);
  // The existing text colour is kept only when this widget's palette set it explicitly for the
  // Active group and it reaches 4.5:1 on AColor. An inherited text colour is always replaced.
  const bool ownText = AWidget->palette().isBrushSet(QPalette::Active, textRole) &&
                       ContrastRatio(colours.color(QPalette::Active, textRole), AColor) >= kTextContrast;
  if (!ownText) {
    const QColor text = ReadableTextColor(AColor);
    colours.setColor(textRole, text);
    // Disabled, the text stays visible but steps back towards the background.
    colours.setColor(QPalette::Disabled, textRole,
                     QColor::fromRgbF(static_cast<float>((text.redF() + AColor.redF()) / 2),
                                      static_cast<float>((text.greenF() + AColor.greenF()) / 2),
                                      static_cast<float>((text.blueF() + AColor.blueF()) / 2)));
  }
  AWidget->setPalette(colours);
}

}  // namespace vrd
