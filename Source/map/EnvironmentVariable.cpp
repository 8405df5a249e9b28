/*
 * Writes the root folder, converted to the system file-name form, through the store and reports
 * the store's reason, or else the last OS error.
 */
#include "veredav/Source/map/EnvironmentVariable.h"

#include "veredav/Source/map/FileRoutines.h"

namespace vrd {

bool CreateOrvanixEnvVar(const String& ARootFolder, String& AErrorText, TMachineEnvironment& AStore) {
  String reason;
  if (AStore.SetVariable(kOrvanixEnvironmentVariable, FileNameToSystem(ARootFolder), reason)) {
    AErrorText.clear();
    return true;
  }
  AErrorText = reason.empty() ? LastOSErrorText() : reason;
  return false;
}

}  // namespace vrd
