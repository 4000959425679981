// Gleaner's entry. The program reads no command line: Qt gets only the
// program's own name, so no option of Qt's can change it either.
#include <QApplication>
#include <clocale>

#include "ui/Startup.h"

int main(int, char** argv) {
  std::setlocale(LC_ALL, "");  // the pattern library reads the user's character set
  char fallbackName[] = "gleaner";
  int qtArgc = 1;
  char* qtArgv[] = {argv != nullptr && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
  QApplication application(qtArgc, qtArgv);
  return gleaner::RunGleaner();
}
