#pragma once
// Helpers the setup's operations share: every key of the inner map released on every exit,
// and the text of a caught exception.
#include <exception>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// Deactivates every key of the map when the scope ends, which also cancels an open update
// and releases its file.
class TKeysReleased {
 public:
  explicit TKeysReleased(TOrvanix& AMap) : FMap(AMap) {}
  ~TKeysReleased() {
    try {
      FMap.DeactivateAllKeys();
    } catch (...) {
      // Deactivation only frees keys; there is nothing left to report from a destructor.
    }
  }
  TKeysReleased(const TKeysReleased&) = delete;
  TKeysReleased& operator=(const TKeysReleased&) = delete;

 private:
  TOrvanix& FMap;
};

inline String ExceptionText(const std::exception& E) {
  if (const auto* own = dynamic_cast<const Exception*>(&E)) return own->Message();
  return Utf8ToUtf16(E.what());
}

}  // namespace vrd
