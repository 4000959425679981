// Gleaner's entry. The command line is read here before anything of Qt's
// sees it: Qt gets the program's own name and only the options that are
// Qt's own (-style, -platform...), so nothing else on the line can change
// it. Help, version, a refused argument and a search run without a window
// end here without a window system, as does a window asked for where there
// is no display; everything else opens the window with the fields the line
// names, from the window's module (WindowModule.h), loaded only then. A
// signal to end (terminate, interrupt, hang up) closes the program as its
// window's close does, so no extraction folder is left behind.
#include <QCoreApplication>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DisplayCheck.h"
#include "app/HeadlessReplace.h"
#include "app/HeadlessSearch.h"
#include "app/IndexCommand.h"
#include "app/WindowModule.h"
#include "core/cli/command_line.h"
#include "platform/modules/module_loader.h"
#include "platform/os/ShutdownSignals.h"

namespace {

constexpr int kBadArguments = 2;  // as grep

int Refuse(const std::string& why) {
  std::fprintf(stderr, "gleaner: %s\nTry 'gleaner --help' for more information.\n", why.c_str());
  return kBadArguments;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // the pattern library reads the user's character set
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const gleaner::CommandLine line = gleaner::ParseCommandLine(arguments);
  using Action = gleaner::CommandLine::Action;
  switch (line.action) {
    case Action::Refused: return Refuse(line.error);
    case Action::Help: std::fputs(gleaner::CommandLineUsage().c_str(), stdout); return 0;
    case Action::Version: std::fputs(gleaner::CommandLineVersion().c_str(), stdout); return 0;
    case Action::Window:
    case Action::Index:
    case Action::Headless:
    case Action::Replace:
    case Action::Undo: break;
  }
  if (line.directory && gleaner::CommandLineFolder(line).empty()) {
    return Refuse(*line.directory + ": not a folder");
  }

  std::vector<std::string> qtArguments{argc > 0 && argv[0] != nullptr ? argv[0] : "gleaner"};
  qtArguments.insert(qtArguments.end(), line.qtArguments.begin(), line.qtArguments.end());
  std::vector<char*> qtArgv;
  for (std::string& argument : qtArguments) qtArgv.push_back(argument.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtArguments.size());
  if (line.action == Action::Replace || line.action == Action::Undo) {
    QCoreApplication application(qtArgc, qtArgv.data());
    return line.action == Action::Replace ? gleaner::RunHeadlessReplace(line) : gleaner::RunHeadlessUndo(line);
  }
  if (line.action == Action::Index) {
    QCoreApplication application(qtArgc, qtArgv.data());
    return gleaner::RunIndexBuild(line);
  }
  if (line.action == Action::Headless) {
    QCoreApplication application(qtArgc, qtArgv.data());
    // Before the private folder is made: from then on a signal is taken
    // where the run looks for it, and the folder goes before the program.
    gleaner::ShutdownSignals shutdown;
    const int status = gleaner::RunHeadlessSearch(line);
    if (const int number = gleaner::ShutdownSignals::Asked()) gleaner::ShutdownSignals::EndAsAsked(number);
    return status;
  }
  if (!gleaner::WindowSystemNamed(line.qtArguments)) {
    std::fprintf(stderr, "gleaner: %s\n", gleaner::kNoDisplayMessage);
    return kBadArguments;
  }
  std::string why;
  const auto* window = gleaner::ModuleTable<gleaner::WindowModule>(gleaner::kWindowModuleFile,
                                                                   gleaner::kWindowEntry, &why);
  if (window == nullptr) {
    std::fprintf(stderr, "gleaner: cannot open the window: %s\n", why.c_str());
    return kBadArguments;
  }
  return window->run(qtArgc, qtArgv.data(), line);
}
