#pragma once
// The element kinds of the detail tree: one slot per tag, with the attributes the
// administrator may edit.
#include <cstdint>
#include <vector>

#include "veredav/platform/Strings.h"

namespace vrd {

struct TNodeAttributeSpec {
  String nasName;
  String nasCaption;
  int32_t nasLength = 0;  // in characters
};

struct TNodeSpec {
  String nsTagName;
  String nsCaption;
  std::vector<TNodeAttributeSpec> nsAttributes;
};
using TNodeSpecArray = std::vector<TNodeSpec>;

}  // namespace vrd
