#include "admin/app/Program.h"

#include <QApplication>
#include <QThreadPool>

#include "admin/app/AboutBox.h"
#include "admin/app/AppMessages.h"
#include "admin/app/Guard.h"
#include "admin/app/MainWindow.h"
#include "admin/app/MessageBox.h"
#include "admin/app/QtText.h"
#include "admin/controls/ParamsDialog.h"
#include "admin/controls/ScreenMetrics.h"

namespace vrd {

namespace {

// The tool paints on its one GUI thread. Qt's raster painting hands each tall translucent or
// gradient fill to the global thread pool in slices, and the pool has a worker per processor:
// for the tool's narrow widgets, waking them costs far more than the fill (a tree's scroll bar,
// 16 by 560 pixels, took 0.7 ms to paint with eight workers and 0.4 ms with one). The tool has
// no other use for that pool.
void LimitPaintWorkers() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

}  // namespace

TVERedavProgram::TVERedavProgram(const std::vector<String>& AArguments)
    : FMainWindow(std::make_unique<TfmMain>(AArguments)) {
  LimitPaintWorkers();
  FMainWindow->SetParamsDialog(new TfmParams(FMainWindow.get()));
  FMainWindow->SetAboutBox(new TfmVERedavAbout(FMainWindow.get()));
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
