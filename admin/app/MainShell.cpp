// Files handed to the desktop from the main window.
#include "admin/app/AppMessages.h"
#include "admin/app/MainWindow.h"
#include "admin/app/ShellActions.h"

namespace vrd {

void TfmMain::OpenInShell(const String& FileName) { ShellExecuteVerb(kSVerbOpen, FileName, String(), SW_SHOWNORMAL); }

void TfmMain::EditInShell(const String& FileName) { ShellExecuteVerb(kSVerbEdit, FileName, String(), SW_SHOWNORMAL); }

}  // namespace vrd
