#pragma once
// The questions of the trees' actions that are not asked through the parameter dialog: a
// Yes/No confirmation and the choice of a folder, each a modal dialog over AParent (not
// owned). Messages go through ShowMessage (MessageBox.h).
#include <optional>

#include "veredav/platform/Strings.h"

class QWidget;

namespace vrd {

// A confirmation with the buttons Yes and No: true for Yes.
bool ConfirmWithDialog(QWidget* AParent, const String& AQuestion);
// The folder-selection dialog starting at AStartFolder: the folder chosen, or nullopt when it
// was cancelled.
std::optional<String> SelectFolderWithDialog(QWidget* AParent, const String& AStartFolder);

}  // namespace vrd
