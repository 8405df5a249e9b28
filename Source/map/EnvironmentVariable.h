#pragma once
// Creation of the machine-wide environment variable that names the root folder.
//
// Threads: it sets the process's environment, which no other thread may read meanwhile.
#include "veredav/platform/MachineEnvironment.h"
#include "veredav/platform/Strings.h"

namespace vrd {

inline constexpr const char* kOrvanixEnvironmentVariable = "Orvanix";

// Stores "Orvanix" = ARootFolder (unchanged, no delimiter added) in the machine environment
// AStore, and in the process when the stored value changes; an empty root removes the stored
// value. False with the reason in AErrorText when the store cannot be written.
bool CreateOrvanixEnvVar(const String& ARootFolder, String& AErrorText, TMachineEnvironment& AStore);

}  // namespace vrd
