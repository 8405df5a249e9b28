#pragma once
// The questions of the built-in trees' actions. The window asks them with its dialogs unless
// an answer is given here: tests put their own answers in, so that no modal dialog blocks
// them. Messages go through ShowMessage (MessageBox.h).
#include <functional>
#include <optional>

#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

class QWidget;

namespace vrd {

struct TTreePrompts {
  // The parameter dialog on AList (name=value lines, each with its width as object): the
  // modal result, 1 for OK; on OK AList holds the entered values.
  std::function<int(const String& AMainCaption, const String& ATitle, TStringList& AList)> GetParams;
  // A confirmation with the buttons Yes and No: true for Yes.
  std::function<bool(const String& AQuestion)> Confirm;
  // The folder-selection dialog starting at AStartFolder: the folder chosen, or nullopt
  // when it was cancelled.
  std::function<std::optional<String>(const String& AStartFolder)> SelectFolder;
};

// The dialogs behind the questions, over AParent (not owned).
bool ConfirmWithDialog(QWidget* AParent, const String& AQuestion);
std::optional<String> SelectFolderWithDialog(QWidget* AParent, const String& AStartFolder);

}  // namespace vrd
