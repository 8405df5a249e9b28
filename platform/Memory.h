#pragma once
// How much more memory the process can take.
#include <cstdint>

namespace vrd {

// The bytes of memory the machine has free for new work (its estimate of what can be taken
// without swapping), no more than the process's address-space limit leaves; -1 when neither
// can be told.
int64_t AvailableMemory();

}  // namespace vrd
