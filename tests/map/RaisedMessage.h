#pragma once
#include <gtest/gtest.h>

#include "veredav/Source/map/OrvaneErrors.h"

namespace vrd {

// The message of the EOrvaneException that Raise raises; a failure when it raises none.
template <typename F>
String MessageOf(F Raise) {
  try {
    Raise();
  } catch (const EOrvaneException& e) {
    return e.Message();
  }
  ADD_FAILURE() << "nothing raised";
  return String();
}

}  // namespace vrd
