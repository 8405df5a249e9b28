#pragma once
// The wait of the window benchmarks: until the window is on the screen and its first events are
// handled. 0 when it is, 1 when it did not come within the time given.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace vrd::bench {

inline int WaitUntilShown(const QWidget& AWindow, qint64 AMilliseconds) {
  QElapsedTimer waited;
  waited.start();
  while (AWindow.windowHandle() == nullptr || !AWindow.windowHandle()->isExposed()) {
    if (waited.elapsed() > AMilliseconds) return 1;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QApplication::processEvents();
  return 0;
}

}  // namespace vrd::bench
