#pragma once
// The program's main routine after the application object exists: the main window (whose
// creation loads the custom panels named on the command line), with the parameter dialog and
// the about box made when first shown, then the check of the environment variable.
#include <functional>
#include <memory>
#include <vector>

#include "veredav/platform/Strings.h"

namespace vrd {

class TfmMain;

class TVERedavProgram {
 public:
  // AArguments: the command line without the program's name.
  explicit TVERedavProgram(const std::vector<String>& AArguments);
  ~TVERedavProgram();

  TfmMain& GetMainWindow() const { return *FMainWindow; }

  // With the environment variable the window is shown and ARunLoop (the message loop) runs
  // until it closes; its result is the program's exit code. Without it the message is shown,
  // the window never is, and the exit code is 1.
  int Run(const std::function<int()>& ARunLoop);

 private:
  std::unique_ptr<TfmMain> FMainWindow;
};

// The whole program: application object, main routine and message loop.
int VERedavMain(int argc, char** argv);

}  // namespace vrd
