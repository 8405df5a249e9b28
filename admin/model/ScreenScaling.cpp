/*
 * Keeps one process-wide pixels-per-inch provider in a function-local static.
 * SetPixelsPerInchProvider replaces it, TPixelsPerInchOverride swaps one in and restores the old
 * one, and ScaleForDpi asks it on each call.
 */
#include "veredav/admin/model/ScreenScaling.h"

#include <cmath>
#include <utility>

namespace vrd {

namespace {
TPixelsPerInchProvider& Provider() {
  static TPixelsPerInchProvider provider;
  return provider;
}
}  // namespace

void SetPixelsPerInchProvider(TPixelsPerInchProvider AProvider) { Provider() = std::move(AProvider); }

int32_t ScreenPixelsPerInch() {
  const TPixelsPerInchProvider& provider = Provider();
  // An empty provider counts as 96.
  return provider ? provider() : 96;
}

int32_t ScaleForDpi(int32_t N) {
  // The product in 32-bit arithmetic as the original did; wraps only for absurd lengths.
  const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(N) * static_cast<uint32_t>(ScreenPixelsPerInch()));
  // nearbyint under the default rounding mode sends halves to even. For example, at 120 pixels per
  // inch N = 4 gives 480/96 = 5, and N = 2 gives 2.5, which rounds to 2.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(product) / 96.0));
}

// For example, X = 2.5 gives trunc(3.0) = 3, and X = -2.5 gives trunc(-2.0) = -2.
double RoundToStep(double X, double Step) { return std::trunc(X / Step + 0.5) * Step; }

int32_t RoundHalfUp(double X) { return static_cast<int32_t>(RoundToStep(X, 1.0)); }

TPixelsPerInchOverride::TPixelsPerInchOverride(int32_t APixelsPerInch) : FSaved(Provider()) {
  Provider() = [APixelsPerInch] { return APixelsPerInch; };
}

// Puts back the provider saved at construction, so nested overrides undo correctly only in the
// reverse order of their creation.
TPixelsPerInchOverride::~TPixelsPerInchOverride() { Provider() = std::move(FSaved); }

}  // namespace vrd
