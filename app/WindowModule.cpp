// The window's side of the program's entry, loaded by main only when a
// window is to open.
#include "app/WindowModule.h"

#include <QApplication>

#include "app/StartArguments.h"
#include "core/cli/command_line.h"
#include "platform/os/ShutdownSignals.h"
#include "platform/widgets/PopupReach.h"
#include "ui/main/Mainform.h"
#include "ui/shell/ShutdownClose.h"
#include "ui/shell/Startup.h"

namespace gleaner {
namespace {

int RunWindow(int& qtArgc, char** qtArgv, const CommandLine& line) {
  // Before the application exists: a screen reader's bridge may ask for
  // the application's accessible side as soon as it starts.
  ExposePopupMenus();
  QApplication application(qtArgc, qtArgv);
  // Desktops match the windows to the installed entry (and its icon) by this.
  QGuiApplication::setDesktopFileName(QStringLiteral("gleaner"));
  ShutdownSignals shutdown;
  QObject::connect(&shutdown, &ShutdownSignals::Received, &application, [](int) { CloseForShutdown(); });
  return RunGleaner(PrimaryScreenSize, [&line](TfrmMain& frmMain) { ApplyCommandLine(frmMain, line); });
}

const WindowModule kModule{RunWindow};

}  // namespace
}  // namespace gleaner

extern "C" __attribute__((visibility("default"))) const void* gleaner_window_module() {
  return &gleaner::kModule;
}
