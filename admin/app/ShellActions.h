#pragma once
// Files, folders and web addresses handed to the desktop: its opener shows or edits them with
// the program associated with them. Nothing is ever run here.
#include <QUrl>
#include <functional>

#include "veredav/platform/Strings.h"

namespace vrd {

// What a shell call hands on: the verb ("open" or "edit") and the target; whether the opener
// took it.
using TShellOpener = std::function<bool(const String& AVerb, const QUrl& AUrl)>;

// A web or mail address ("https://...", "mailto:...") as it stands; anything else is a local
// file or folder, taken relative to the current folder when it is not absolute.
QUrl ShellTarget(const String& AFile);

// An empty verb becomes "open". The parameters and the show command have no counterpart on
// the desktop and are not passed on. A local file or folder that is not there is not handed
// on. When it is missing, or the opener reports that it could not open the target, a message
// box names it and says how to open it instead; the result is whether it was opened.
bool ShellExecuteVerb(const String& AVerb, const String& AFile, const String& AParameters, int32_t AShowCommand);
bool ShellOpen(const String& AFile, const String& AParameters, int32_t AShowCommand);

// A file opened or edited on the desktop, as the window's parts hand files on.
void OpenInShell(const String& FileName);
void EditInShell(const String& FileName);

// The message for a target the opener could not open with AVerb.
String ShellFailureText(const String& AVerb, const QUrl& ATarget);

// The show commands of the callers.
inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;

// Replaces the desktop's opener (QDesktopServices) for tests; an empty one restores it.
// Returns the previous opener.
TShellOpener SetShellOpener(TShellOpener AOpener);

}  // namespace vrd
