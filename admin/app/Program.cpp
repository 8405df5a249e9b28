/*
 * This builds the program object around the main window. It gives the window makers for the
 * parameter dialog and the about box, and runs the message loop only when the environment variable
 * exists. VERedavMain creates the QApplication, installs the screen's pixels per inch, and runs
 * the rest inside Guarded. Because result starts at 1, an error that escapes before the loop
 * returns leaves the exit code at 1.
 */
#include "veredav/admin/app/Program.h"

#include <QApplication>

#include "veredav/admin/app/AboutBox.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/controls/ScreenMetrics.h"

using namespace vrd::app_texts;

namespace vrd {

TVERedavProgram::TVERedavProgram(const std::vector<String>& AArguments)
    : FMainWindow(std::make_unique<TfmMain>(AArguments)) {
  // Both are built when first shown: the window's start does not wait for them.
  TfmMain* window = FMainWindow.get();
  window->SetParamsDialogMaker([window] { return new TfmParams(window); });
  window->MainMenus().SetAboutBoxMaker([window] { return new TfmVERedavAbout(window); });
}

TVERedavProgram::~TVERedavProgram() = default;

int TVERedavProgram::Run(const std::function<int()>& ARunLoop) {
  // The check comes after the window is built but before it is shown, so a missing variable never
  // shows the window.
  if (!FMainWindow->OrvanixEnvVarExists()) {
    ShowMessage(kSEnvVarMissing);
    return 1;
  }
  FMainWindow->show();
  return ARunLoop();
}

int VERedavMain(int argc, char** argv) {
  QApplication application(argc, argv);
  InstallScreenPixelsPerInch();
  // What no handler's guard caught ends the program with its message shown.
  int result = 1;
  Guarded([&] {
    std::vector<String> arguments;
    const QStringList commandLine = QApplication::arguments();
    // The loop starts at 1 to skip index 0, the program's name.
    for (qsizetype i = 1; i < commandLine.size(); ++i) arguments.push_back(Str(commandLine[i]));
    TVERedavProgram program(arguments);
    result = program.Run([] { return QApplication::exec(); });
  });
  return result;
}

}  // namespace vrd
