// What the benchmarks that drive a real window share: the application,
// offscreen unless the environment names a window system, with Qt given the
// program's name alone; message boxes answered OK and written to stderr, so
// that a run never waits for a click; and the wait until the window system
// shows a window, so that the clock does not time the first paint.
//
// WaitUntilExposed gives up after five seconds and says so by returning
// false. Header-only; user-interface thread only.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <iostream>

#include "platform/widgets/MessageBox.h"

namespace gleaner::bench {

class BenchApplication {
 public:
  explicit BenchApplication(char* programName) : argv_{programName, nullptr} {}

 private:
  static int OffscreenUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return 1;
  }

  int argc_ = OffscreenUnlessTold();
  char* argv_[2];
  QApplication application_{argc_, argv_};
};

inline void ReportBoxesOnStderr() {
  SetMessageBoxHandler([](const MessageBoxRequest& request) {
    std::cerr << "[" << request.caption.toStdString() << "] " << request.text.toStdString() << "\n";
    return BoxAnswer::Ok;
  });
}

inline bool WaitUntilExposed(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (window.windowHandle() != nullptr && window.windowHandle()->isExposed()) return true;
  }
  return false;
}

}  // namespace gleaner::bench
