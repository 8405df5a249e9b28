#pragma once
// What each module's own map reads from the local keybox beside that module.
#include <string>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/platform/Strings.h"

// The value of Consumer/Module in the local keybox the map found.
inline std::string ModuleValue(vrd::TOrvanix& AMap) {
  return vrd::Utf16ToUtf8(AMap.KeyedValue(u"Consumer", u"Module", vrd::TContextUsage::cxNone,
                                          vrd::TUserNameUsage::usrNone, u"(not found)"));
}

extern "C" const char* module_a_answers();
extern "C" const char* module_b_answers();
