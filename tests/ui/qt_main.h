// The one QApplication of a widget test program, made on first use (the
// test runner owns main). Tests run offscreen unless told otherwise.
#pragma once

#include <QApplication>

namespace gleaner::testing {

inline QApplication& TestApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "gleaner_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics may be gone by the time exit handlers
  // run, and tearing the application down then crashes.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace gleaner::testing
