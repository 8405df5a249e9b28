#pragma once
// The one check every branch name passes before the map or the setup turns it into a folder.
#include "veredav/platform/Strings.h"

namespace vrd {

// Why ABranch cannot name a branch folder, or the empty text when it can. ABranch is taken
// without its leading and trailing "/" (as the setup trims it; the map's form less its
// trailing "/"). A branch is one or more folder names joined by "/": none of them empty, "."
// or "..", none holding "\" or a control character, so that the folder it names lies below
// the root and is the folder the name shows. The empty branch is refused too: it names the
// root itself.
String BranchNameRefusal(std::u16string_view ABranch);

// The first folder name of ABranch (taken as BranchNameRefusal takes it) that is, ignoring
// case, the name of one of the scheme's files: a folder so named would keep the keybox or
// context file of the branch above it (the global-settings file of the root) from ever being
// made. Empty when there is none.
String SchemeFileNameIn(std::u16string_view ABranch);

// Why APrefix cannot stand in front of "OVKeybox.xml" in a local keybox's file name, or the
// empty text when it can: it must not hold "/", "\", ".." or a control character, so that the
// file stays in its folder and lists under the name it was given.
String LocalKeyboxPrefixRefusal(std::u16string_view APrefix);

// Whether S holds a control character (U+0000-U+001F, U+007F-U+009F): such a name would not
// come back from a file or a folder listing as it was given.
bool HoldsControlCharacter(std::u16string_view S);

}  // namespace vrd
