#include "admin/app/Program.h"

#include <QApplication>

#include "admin/app/AboutBox.h"
#include "admin/app/AppMessages.h"
#include "admin/app/Guard.h"
#include "admin/app/MainWindow.h"
#include "admin/app/MessageBox.h"
#include "admin/app/QtText.h"
#include "admin/app/menus/MainMenus.h"
#include "admin/controls/ParamsDialog.h"
#include "admin/controls/ScreenMetrics.h"

using namespace vrd::app_texts;

namespace vrd {

TVERedavProgram::TVERedavProgram(const std::vector<String>& AArguments)
    : FMainWindow(std::make_unique<TfmMain>(AArguments)) {
  FMainWindow->SetParamsDialog(new TfmParams(FMainWindow.get()));
  FMainWindow->MainMenus().SetAboutBox(new TfmVERedavAbout(FMainWindow.get()));
}

TVERedavProgram::~TVERedavProgram() = default;

int TVERedavProgram::Run(const std::function<int()>& ARunLoop) {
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
    for (qsizetype i = 1; i < commandLine.size(); ++i) arguments.push_back(Str(commandLine[i]));
    TVERedavProgram program(arguments);
    result = program.Run([] { return QApplication::exec(); });
  });
  return result;
}

}  // namespace vrd
