#pragma once
// The questions and messages of the built-in trees' actions. The window answers them with
// its dialogs; tests put their own answers in, so that no modal dialog blocks them.
#include <functional>
#include <optional>

#include "platform/StringList.h"
#include "platform/Strings.h"

class QWidget;

namespace vrd {

struct TTreePrompts {
  // The parameter dialog on AList (name=value lines, each with its width as object): the
  // modal result, 1 for OK; on OK AList holds the entered values.
  std::function<int(const String& AMainCaption, const String& ATitle, TStringList& AList)> GetParams;
  // A confirmation with the buttons Yes and No: true for Yes.
  std::function<bool(const String& AQuestion)> Confirm;
  std::function<void(const String& AMessage)> ShowMessage;
  // The folder-selection dialog starting at AStartFolder: the folder chosen, or nullopt
  // when it was cancelled.
  std::function<std::optional<String>(const String& AStartFolder)> SelectFolder;
};

// Message boxes and the folder dialog over AParent (not owned). GetParams stays empty: the
// window gives it the parameter dialog.
TTreePrompts DialogTreePrompts(QWidget* AParent);

}  // namespace vrd
