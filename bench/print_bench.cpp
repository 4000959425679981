// gleaner-print-bench: one report printed through the real main window to a
// PDF file, for timing printing apart from searching.
//
//   gleaner-print-bench [--files N] [--matches M] [--report files|selected|all]
//                       [--font FACE] [--keep PDF]
//
// Writes N text files (default 2000) of M matching lines each (default 10),
// with a line that does not match between them, into a private temporary
// folder; searches them with the window's Search button; then presses Print,
// answers the Print dialog with the report (default "all": the matches of
// all files) and prints to a PDF file (--keep names it and keeps it, else
// it goes with the folder). Prints the report's pages and records, the time
// from the Print press until the job is done, the file size and the peak
// memory. Exit code 0 after a job, 1 for bad arguments or a failed job.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_arguments.h"
#include "bench/bench_window.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/main/Mainform.h"
#include "ui/print/CurrentPrinter.h"
#include "ui/print/Print.h"

namespace {

constexpr const char* kUsage =
    "usage: gleaner-print-bench [--files N] [--matches M] [--report files|selected|all]\n"
    "                           [--font FACE] [--keep PDF]\n";

struct Options {
  int files = 2000;
  int matches = 10;
  int report = 2;
  std::string font = "DejaVu Sans";
  std::string keep;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int index = 1; index < argc; ++index) {
    const std::string flag = argv[index];
    if (index + 1 >= argc) return false;
    const std::string value = argv[++index];
    if (flag == "--files") options.files = std::stoi(value);
    else if (flag == "--matches") options.matches = std::stoi(value);
    else if (flag == "--font") options.font = value;
    else if (flag == "--keep") options.keep = value;
    else if (flag == "--report" && value == "files") options.report = 0;
    else if (flag == "--report" && value == "selected") options.report = 1;
    else if (flag == "--report" && value == "all") options.report = 2;
    else return false;
  }
  return options.files > 0 && options.matches > 0;
}

void WriteTree(const std::string& folder, const Options& options) {
  for (int file = 0; file < options.files; ++file) {
    std::ofstream out(folder + "/notes-" + std::to_string(10000 + file) + ".txt");
    for (int line = 0; line < options.matches; ++line) {
      out << "line " << line << " of file " << file << ": the needle is here, " << line * 7
          << " words in\nplain text without it\n";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  Options options;
  try {
    if (!Parse(argc, argv, options)) {
      std::cerr << kUsage;
      return 1;
    }
  } catch (const std::exception&) {
    std::cerr << kUsage;
    return 1;
  }
  const gleaner::bench::BenchApplication application(argv[0]);
  gleaner::bench::ReportBoxesOnStderr();

  QTemporaryDir folder;
  if (!folder.isValid()) {
    std::cerr << "gleaner-print-bench: no temporary folder\n";
    return 1;
  }
  const std::string tree = folder.filePath("tree").toStdString();
  QDir().mkpath(QString::fromStdString(tree));
  WriteTree(tree, options);
  const QString pdf = options.keep.empty() ? folder.filePath("report.pdf")
                                           : QFileInfo(QString::fromStdString(options.keep)).absoluteFilePath();

  int exitCode = 0;
  {
    gleaner::TfrmMain frm;
    gleaner::TfrmPrint dialog;
    frm.SetCompanions(nullptr, &dialog);
    frm.settings.PrintFontName = options.font;
    frm.Dir1->SetDirectory(tree);
    frm.cboSearch->setEditText(QStringLiteral("needle"));
    frm.txtFilespec->setText(QStringLiteral("*.txt"));
    frm.cmdSearchClick();
    std::cerr << frm.StatusText().toStdString() << "\n";

    QPrinter& printer = gleaner::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QTimer::singleShot(0, [&] {
      dialog.optPrintItems->button(options.report)->setChecked(true);
      dialog.cmdPrint->click();
    });
    QElapsedTimer wall;
    wall.start();
    frm.cmdPrintClick();
    const qint64 elapsedMs = wall.elapsed();

    const gleaner::ReportOutcome& outcome = frm.LastReport();
    if (!outcome.error.isEmpty() || outcome.pages == 0) exitCode = 1;
    std::printf("rows %d, pages %d, records %d, fields %zu\n", frm.lstFiles1->RowCount(),
                outcome.pages, outcome.records, outcome.placed.size());
    std::printf("print time: %.3f s\n", static_cast<double>(elapsedMs) / 1000.0);
    std::printf("pdf size: %lld bytes\n", static_cast<long long>(QFileInfo(pdf).size()));
    frm.close();
  }
  gleaner::bench::PrintPeakMemory();
  return exitCode;
}
