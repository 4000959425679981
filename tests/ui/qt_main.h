// The one QApplication of a widget test program, made on first use (the
// test runner owns main). Tests run offscreen unless told otherwise, and
// with a configuration folder of their own, so no window a test shows
// reads or writes the user's settings store.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace gleaner::testing {

inline QApplication& TestApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static const bool isolated = [] {
    static std::string folder =
        (std::filesystem::temp_directory_path() / "gleaner-config-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return false;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder));
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)isolated;
  static int argc = 1;
  static char name[] = "gleaner_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics may be gone by the time exit handlers
  // run, and tearing the application down then crashes.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace gleaner::testing
