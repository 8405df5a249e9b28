// The controls need a QApplication; without a display, or with the offscreen platform named
// alone, they run on Qt's offscreen platform on a screen of the same size as the virtual
// screen of the tests' run on an X server.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "veredav/admin/controls/ScreenMetrics.h"

namespace {
// The offscreen platform's screen is 800 x 800 unless a configuration file says otherwise.
// One file a process: tests run side by side, and the platform reads it as it starts.
const QString kOffscreenConfig =
    QDir::temp().filePath(QStringLiteral("veredav-tests-offscreen-%1.json").arg(QCoreApplication::applicationPid()));

QByteArray OffscreenPlatform() {
  QFile file(kOffscreenConfig);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(R"({"windowFrameMargins": true, "screens": [{"name": "Screen0", "x": 0, "y": 0,)"
               R"( "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  return file.error() == QFileDevice::NoError ? "offscreen:configfile=" + kOffscreenConfig.toLocal8Bit() : "offscreen";
}
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Also when the offscreen platform is named without a configuration: its own screen is
  // narrower than the window, and tests of what the window shows would not see what they see
  // under the X server.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") qputenv("QT_QPA_PLATFORM", OffscreenPlatform());
  QApplication app(argc, argv);
  QFile::remove(kOffscreenConfig);
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  vrd::InstallScreenPixelsPerInch();
  return RUN_ALL_TESTS();
}
