#include "veredav/admin/app/Guard.h"

#include <cstdio>
#include <exception>

#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/MessageBox.h"

using namespace vrd::app_texts;

namespace vrd {

void Guarded(const std::function<void()>& AHandler) noexcept {
  try {
    try {
      AHandler();
    } catch (const std::exception& E) {
      ShowMessage(ExceptionText(E));
    } catch (...) {
      ShowMessage(kSUnknownException);
    }
  } catch (...) {
    // The message box itself failed (out of memory): nothing is left to show it with.
    std::fputs("veredav: an error could not be shown\n", stderr);
  }
}

}  // namespace vrd
