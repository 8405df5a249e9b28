#pragma once
// Every key of the setup's inner map released on every exit of an operation; the text of a
// caught exception is ExceptionText of OrvaneErrors.h.
#include <exception>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/OrvaneErrors.h"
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

}  // namespace vrd
