#pragma once
// Catching the library's errors in tests.
#include <gtest/gtest.h>

#include <functional>

#include "veredav/regex/RegExError.h"

namespace vrd {

// Runs AAction, which must raise EvrlRegExError, and gives the error.
inline EvrlRegExError CatchRegExError(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EvrlRegExError& e) {
    return e;
  }
  ADD_FAILURE() << "no EvrlRegExError";
  return EvrlRegExError(u"", {}, TRegExError::reeNone, 0, TRegExMethod::mnameCreate, TRegExMethod::mnameCreate);
}

}  // namespace vrd
