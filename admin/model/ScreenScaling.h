#pragma once
// Pixel lengths are written for a screen of 96 pixels per inch and converted to the actual screen
// when they are used. The screen's density comes from a provider that the GUI installs (the
// toolkit's primary screen); without one the screen counts as 96 pixels per inch.
#include <cstdint>
#include <functional>

namespace vrd {

using TPixelsPerInchProvider = std::function<int32_t()>;

// Installs the provider asked on every ScaleForDpi call; an empty one restores 96.
void SetPixelsPerInchProvider(TPixelsPerInchProvider AProvider);
int32_t ScreenPixelsPerInch();

// N * pixels per inch / 96, rounded to the nearest integer, halves to the even neighbour.
int32_t ScaleForDpi(int32_t N);

// truncate(X / Step + 0.5) * Step, truncating toward zero: halves up for positive sizes.
double RoundToStep(double X, double Step);
// RoundToStep(X, 1.0) as an integer.
int32_t RoundHalfUp(double X);

// Sets the screen's pixels per inch for as long as it lives (tests, and a GUI-less caller).
class TPixelsPerInchOverride {
 public:
  explicit TPixelsPerInchOverride(int32_t APixelsPerInch);
  ~TPixelsPerInchOverride();
  TPixelsPerInchOverride(const TPixelsPerInchOverride&) = delete;
  TPixelsPerInchOverride& operator=(const TPixelsPerInchOverride&) = delete;

 private:
  TPixelsPerInchProvider FSaved;
};

}  // namespace vrd
