/*
 * Looks up the fault shim's control functions by name in the running process through dlsym with
 * RTLD_DEFAULT, so tests reach the preloaded shim without linking to it. Shim() builds the table
 * once, on first use, and every caller shares it. Each pointer stays null when its symbol isn't
 * found, which is why tests check Arm before calling through it. The constants name the modes
 * passed to Arm, as kFromThenOn is.
 */
#pragma once
// The fault shim's control functions (see FaultShim.cpp), found in the preloaded shim.
#include <dlfcn.h>

namespace vrd {

struct TShim {
  void (*Arm)(const char*, int, int, int) = nullptr;
  void (*Disarm)() = nullptr;
  int (*Count)(const char*) = nullptr;
  int (*Inherited)() = nullptr;
  void (*RefuseFolder)(const char*) = nullptr;
  TShim() {
    RefuseFolder = reinterpret_cast<decltype(RefuseFolder)>(dlsym(RTLD_DEFAULT, "vrdfault_refuse_folder"));
    Inherited = reinterpret_cast<decltype(Inherited)>(dlsym(RTLD_DEFAULT, "vrdfault_inherited"));
    Arm = reinterpret_cast<decltype(Arm)>(dlsym(RTLD_DEFAULT, "vrdfault_arm"));
    Disarm = reinterpret_cast<decltype(Disarm)>(dlsym(RTLD_DEFAULT, "vrdfault_disarm"));
    Count = reinterpret_cast<decltype(Count)>(dlsym(RTLD_DEFAULT, "vrdfault_count"));
  }
};

inline const TShim& Shim() {
  // A function-local static, so the lookups run once, on the first call.
  static const TShim shim;
  return shim;
}

// The shim's fault modes.
constexpr int kOnce = 1, kFromThenOn = 2, kKill = 3, kInterrupted = 4, kShort = 5;

}  // namespace vrd
