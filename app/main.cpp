// Gleaner's entry. The program reads no command line: Qt gets only the
// program's own name, so no option of Qt's can change it either. A signal
// to end (terminate, interrupt, hang up) closes the program as its window's
// close does, so no extraction folder is left behind.
#include <QApplication>
#include <clocale>

#include "platform/os/ShutdownSignals.h"
#include "ui/ShutdownClose.h"
#include "ui/Startup.h"

int main(int, char** argv) {
  std::setlocale(LC_ALL, "");  // the pattern library reads the user's character set
  char fallbackName[] = "gleaner";
  int qtArgc = 1;
  char* qtArgv[] = {argv != nullptr && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
  QApplication application(qtArgc, qtArgv);
  // Desktops match the windows to the installed entry (and its icon) by this.
  QGuiApplication::setDesktopFileName(QStringLiteral("gleaner"));
  gleaner::ShutdownSignals shutdown;
  QObject::connect(&shutdown, &gleaner::ShutdownSignals::Received, &application,
                   [](int) { gleaner::CloseForShutdown(); });
  return gleaner::RunGleaner();
}
