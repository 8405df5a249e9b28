// The window needs a QApplication; without a display it runs on Qt's offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "admin/controls/ScreenMetrics.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  vrd::InstallScreenPixelsPerInch();
  return RUN_ALL_TESTS();
}
