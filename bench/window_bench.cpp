// gleaner-window-bench: one search run through the real main window, for
// timing the window's share of a run against gleaner-bench.
//
//   gleaner-window-bench [--case] [--word] [--literal] [--no-subdirs]
//                        [--text-only|--binary-only] [--zip] [--grab=PNG]
//                        [--threads N] DIR MASKS TEXT
//
// Makes the main window (offscreen unless QT_QPA_PLATFORM says otherwise),
// shows it, fills the directory, the search fields and the boxes as the
// options say, and presses Search. Message boxes never wait: each is printed
// on stderr and answered OK. Prints the summary line on stdout and the wall
// time of the press and the peak memory on stderr. Exit code 0 after a run,
// 1 for bad arguments, 2 when the press was refused (a box said why).
// --threads N stands for the stored Threads value (0, the default: every
// core). The window's close removes the extraction folders.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_arguments.h"
#include "bench/bench_window.h"
#include "core/search/searchrun.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/MessageBox.h"
#include "ui/main/Mainform.h"

namespace {

using gleaner::bench::BenchArguments;
using gleaner::bench::PrintPeakMemory;

constexpr const char* kUsage =
    "usage: gleaner-window-bench [--case] [--word] [--literal] [--no-subdirs]\n"
    "                            [--text-only|--binary-only] [--zip] [--grab=PNG]\n"
    "                            [--threads N] DIR MASKS TEXT\n";

// The folder as the directory list reports it: absolute, no final '/'.
std::string ListedDirectory(const std::string& typed) {
  std::string directory = std::filesystem::absolute(typed).lexically_normal().string();
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

void FillWindow(gleaner::TfrmMain& frm, const BenchArguments& arguments) {
  frm.chkCase->setChecked(arguments.live.caseSensitive);
  frm.chkWord->setChecked(arguments.wholeWords);
  frm.chkLiteral->setChecked(arguments.literal);
  frm.chkInclSub->setChecked(arguments.live.includeSubdirectories);
  frm.chkTextFiles->setChecked(arguments.live.textFiles);
  frm.chkBinaryFiles->setChecked(arguments.live.binaryFiles);
  frm.chkSearchZip->setChecked(arguments.live.searchZip);
  frm.skipOptions = arguments.skips;
  frm.cboSearch->setEditText(QString::fromStdString(arguments.text));
  frm.txtFilespec->setText(QString::fromStdString(arguments.masks));
}


}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::optional<BenchArguments> arguments =
      gleaner::bench::ParseBenchArguments(argc, argv, "gleaner-window-bench", gleaner::bench::kGrabFlag);
  if (!arguments) {
    std::cerr << kUsage;
    return 2;
  }
  arguments->directory = ListedDirectory(arguments->directory);
  const gleaner::bench::BenchApplication application(argv[0]);
  gleaner::bench::ReportBoxesOnStderr();

  int exitCode = 0;
  {
    gleaner::TfrmMain frm;
    frm.show();
    if (!gleaner::bench::WaitUntilExposed(frm)) std::cerr << "gleaner-window-bench: window not exposed\n";
    if (!frm.Dir1->SetDirectory(arguments->directory)) {
      std::cerr << "gleaner-window-bench: not a folder: " << arguments->directory << "\n";
      return 1;
    }
    FillWindow(frm, *arguments);
    frm.settings.Threads = arguments->threads;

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
