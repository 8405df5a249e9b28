#pragma once
// Path tests and folder work shared by keys and the setup.
#include "veredav/platform/Strings.h"

namespace vrd {

// True for a path from the file-system root: one that starts with "/".
bool IsAbsolutePath(const String& FileName);

// The folder above the file's folder, with a trailing "/": "/a/" for "/a/b/c.xml". The root
// is its own parent; a name with no folder above its own gives the empty text.
String ParentDirOf(const String& FileName);

// "%d: " and the system's text for the calling thread's last OS error (the one the file
// layer recorded); empty when that is 0.
String LastOSErrorText();

// Makes the folder of FileName with every missing folder above it. True when it existed or
// exists now; else false with the reason in ErrorMsg.
bool ForceFileDirectories(const String& FileName, String& ErrorMsg);

}  // namespace vrd
