#pragma once
// The maps KeyedFileNameForBranch keeps, one per branch.
#include <mutex>

#include "veredav/Source/map/Orvanix.h"

namespace vrd {

// Held while a kept map is looked up and used.
std::mutex& KeptMapsLock();

// The map for the branch (as the caller names it), answering as a map made now would: made
// when there is none or the root or the user name in the environment changed, reset when
// one of the files its Reset reads (the context files and the keyboxes) changed its age.
// Ages are compared after the folders of those files saw a change, and at least every
// kAgeCheckMs otherwise. Call with KeptMapsLock held.
TOrvanix& KeptMapFor(const String& AOrvaneBranch);

inline constexpr int kAgeCheckMs = 100;

}  // namespace vrd
