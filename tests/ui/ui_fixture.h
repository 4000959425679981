// The main window on a chosen screen, for the window tests.
#pragma once

#include <QSize>
#include <memory>

#include "fixtures.h"
#include "qt_main.h"
#include "ui/main/Mainform.h"

namespace gleaner::testing {

inline MainformEnvironment ScreenOf(QSize screen) {
  TestApplication();
  MainformEnvironment environment;
  environment.screenSize = [screen] { return screen; };
  return environment;
}

inline std::unique_ptr<TfrmMain> MakeMainWindow(QSize screen = {1024, 768}) {
  return std::make_unique<TfrmMain>(ScreenOf(screen));
}

}  // namespace gleaner::testing
