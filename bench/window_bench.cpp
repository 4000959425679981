// gleaner-window-bench: one search run through the real main window, for
// timing the window's share of a run against gleaner-bench.
//
//   gleaner-window-bench [--case] [--word] [--literal] [--no-subdirs]
//                        [--text-only|--binary-only] [--zip] [--grab=PNG]
//                        DIR MASKS TEXT
//
// Makes the main window (offscreen unless QT_QPA_PLATFORM says otherwise),
// shows it, fills the directory, the search fields and the boxes as the
// options say, and presses Search. Message boxes never wait: each is printed
// on stderr and answered OK. Prints the summary line on stdout and the wall
// time of the press and the peak memory on stderr. Exit code 0 after a run,
// 1 for bad arguments, 2 when the press was refused (a box said why).
// The window's close removes the extraction folders.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/searchrun.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/MessageBox.h"
#include "ui/Mainform.h"

namespace {

struct WindowBenchArguments {
  bool caseSensitive = false;
  bool wholeWords = false;
  bool literal = false;
  bool subdirectories = true;
  bool textFiles = true;
  bool binaryFiles = true;
  bool searchZip = false;
  std::string grabPath;  // a picture of the window after the run, to check it by eye
  std::string directory;
  std::string masks;
  std::string text;
};

constexpr const char* kUsage =
    "usage: gleaner-window-bench [--case] [--word] [--literal] [--no-subdirs]\n"
    "                            [--text-only|--binary-only] [--zip] [--grab=PNG]\n"
    "                            DIR MASKS TEXT\n";

bool ApplyFlag(const std::string& flag, WindowBenchArguments& arguments) {
  if (flag == "--case") arguments.caseSensitive = true;
  else if (flag == "--word") arguments.wholeWords = true;
  else if (flag == "--literal") arguments.literal = true;
  else if (flag == "--no-subdirs") arguments.subdirectories = false;
  else if (flag == "--text-only") arguments.binaryFiles = false;
  else if (flag == "--binary-only") arguments.textFiles = false;
  else if (flag == "--zip") arguments.searchZip = true;
  else if (flag.rfind("--grab=", 0) == 0) arguments.grabPath = flag.substr(7);
  else return false;
  return true;
}

std::optional<WindowBenchArguments> ParseArguments(int argc, char** argv) {
  WindowBenchArguments arguments;
  std::vector<std::string> positional;
  for (int index = 1; index < argc; ++index) {
    const std::string word = argv[index];
    if (word.size() > 2 && word.rfind("--", 0) == 0 && positional.empty()) {
      if (!ApplyFlag(word, arguments)) {
        std::cerr << "gleaner-window-bench: unknown option " << word << "\n";
        return std::nullopt;
      }
    } else {
      positional.push_back(word);
    }
  }
  if (positional.size() != 3 || (!arguments.textFiles && !arguments.binaryFiles)) {
    return std::nullopt;
  }
  arguments.directory = std::filesystem::absolute(positional[0]).lexically_normal().string();
  while (arguments.directory.size() > 1 && arguments.directory.back() == '/') {
    arguments.directory.pop_back();
  }
  arguments.masks = positional[1];
  arguments.text = positional[2];
  return arguments;
}

void FillWindow(gleaner::TfrmMain& frm, const WindowBenchArguments& arguments) {
  frm.chkCase->setChecked(arguments.caseSensitive);
  frm.chkWord->setChecked(arguments.wholeWords);
  frm.chkLiteral->setChecked(arguments.literal);
  frm.chkInclSub->setChecked(arguments.subdirectories);
  frm.chkTextFiles->setChecked(arguments.textFiles);
  frm.chkBinaryFiles->setChecked(arguments.binaryFiles);
  frm.chkSearchZip->setChecked(arguments.searchZip);
  frm.cboSearch->setEditText(QString::fromStdString(arguments.text));
  frm.txtFilespec->setText(QString::fromStdString(arguments.masks));
}

// Lets the window system show the window before the clock starts.
bool WaitUntilExposed(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (window.windowHandle() != nullptr && window.windowHandle()->isExposed()) return true;
  }
  return false;
}

void PrintPeakMemory() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return;
  std::fprintf(stderr, "peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::optional<WindowBenchArguments> arguments = ParseArguments(argc, argv);
  if (!arguments) {
    std::cerr << kUsage;
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);

  gleaner::SetMessageBoxHandler([](const gleaner::MessageBoxRequest& request) {
    std::cerr << "[" << request.caption.toStdString() << "] " << request.text.toStdString()
              << "\n";
    return gleaner::BoxAnswer::Ok;
  });

  int exitCode = 0;
  {
    gleaner::TfrmMain frm;
    frm.show();
    if (!WaitUntilExposed(frm)) std::cerr << "gleaner-window-bench: window not exposed\n";
    if (!frm.Dir1->SetDirectory(arguments->directory)) {
      std::cerr << "gleaner-window-bench: not a folder: " << arguments->directory << "\n";
      return 1;
    }
    FillWindow(frm, *arguments);

    QElapsedTimer wall;
    wall.start();
    frm.cmdSearchClick();
    const qint64 elapsedMs = wall.elapsed();

    if (frm.Run() == nullptr || frm.cboSearch->count() == 0) {
      exitCode = 2;  // refused before the run; the box above says why
    } else {
      std::cout << frm.StatusText().toStdString() << std::endl;
    }
    std::fprintf(stderr, "wall time: %.3f s\n", static_cast<double>(elapsedMs) / 1000.0);
    if (!arguments->grabPath.empty()) {
      QCoreApplication::processEvents();
      if (!frm.grab().save(QString::fromStdString(arguments->grabPath))) {
        std::cerr << "gleaner-window-bench: cannot write " << arguments->grabPath << "\n";
      }
    }
    frm.close();
  }
  PrintPeakMemory();
  return exitCode;
}
