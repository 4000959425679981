// gleaner-viewer-bench: how long the file viewer takes to open on big files.
//
//   gleaner-viewer-bench [--size MB] [--matches N] [--runs N] [--grab=PNG] [DIR]
//
// Writes into DIR (default: a new folder in the temporary folder, removed at
// the end) a text file of about --size MB (default 20) with --matches
// matching lines (default 5000), a binary file of the same size with as
// many matches and a text file of that size on one line, searches them through the real main window (offscreen
// unless QT_QPA_PLATFORM says otherwise), then opens the viewer on each:
// from View (at the top) and from a double click on a match line in the
// middle of the file. A time runs from the command to the viewer shown,
// every match coloured, the first position set and the first screen
// painted. Prints the median of --runs openings (default 5) for each case,
// and the peak memory. --grab=PNG then opens the viewer from a double click
// on a small log file with a match on most screens' lines and saves a
// picture of it, to check the layout and the colours by eye.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_arguments.h"
#include "bench/bench_window.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/RichEdit.h"
#include "ui/main/Mainform.h"
#include "ui/viewer/Fileview.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  int sizeMb = 20;
  int matches = 5000;
  int runs = 5;
  std::string grabPath;
  std::string directory;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    auto number = [&](int& into) {
      if (i + 1 >= argc) return false;
      into = std::atoi(argv[++i]);
      return into > 0;
    };
    if (word == "--size") {
      if (!number(options.sizeMb)) return false;
    } else if (word == "--matches") {
      if (!number(options.matches)) return false;
    } else if (word == "--runs") {
      if (!number(options.runs)) return false;
    } else if (word.rfind("--grab=", 0) == 0 && word.size() > 7) {
      options.grabPath = word.substr(7);
    } else if (word.rfind("--", 0) == 0 || !options.directory.empty()) {
      return false;
    } else {
      options.directory = word;
    }
  }
  return true;
}

// Lines of about 80 characters; every (lines / matches)-th holds the word.
void WriteTextFile(const std::string& path, int64_t size, int matches) {
  const int64_t lines = size / 80;
  const int64_t every = std::max<int64_t>(1, lines / matches);
  std::ofstream out(path, std::ios::binary);
  int written = 0;
  for (int64_t line = 0; line < lines; ++line) {
    char text[128];
    const bool match = line % every == every / 2 && written < matches;
    written += match ? 1 : 0;
    std::snprintf(text, sizeof text, "%08lld %s ordinary words to fill the line of a log or a source file\n",
                  static_cast<long long>(line), match ? "needle" : "thread");
    out << text;
  }
}

// One line of statements without a break, as a minified script is, the
// word at even distances.
void WriteOneLineFile(const std::string& path, int64_t size, int matches) {
  std::string line;
  line.reserve(static_cast<size_t>(size) + 1);
  const int64_t every = std::max<int64_t>(1, size / 40 / matches);
  for (int64_t k = 0; static_cast<int64_t>(line.size()) < size; ++k) {
    line += k % every == every / 2 ? "var needle=f(x,1);" : "var a=b(c,d)+e[g];";
    line += "\t;  ";
  }
  line += '\n';
  std::ofstream(path, std::ios::binary) << line;
}

// Mixed bytes, about two thirds printable, with the word at even distances.
void WriteBinaryFile(const std::string& path, int64_t size, int matches) {
  std::mt19937 random(7);
  std::string bytes(static_cast<size_t>(size), '\0');
  for (char& byte : bytes) {
    const unsigned value = random();
    byte = static_cast<char>(value % 3 != 0 ? 'a' + (value >> 8) % 26 : (value >> 8) & 0xFF);
  }
  const int64_t every = size / matches;
  for (int k = 0; k < matches; ++k) bytes.replace(static_cast<size_t>(k * every + every / 2), 8, " needle ");
  std::ofstream(path, std::ios::binary) << bytes;
}

// Opens the viewer with OPEN and returns the milliseconds until it stands
// ready: shown, coloured, positioned and painted once.
double TimeOpening(gleaner::TfrmMain& frm, const std::function<void()>& open) {
  QElapsedTimer clock;
  double elapsed = -1;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* viewer = frm.findChild<gleaner::TfrmViewer*>();
    if (viewer == nullptr) return;
    viewer->edtFile->viewport()->repaint();
    elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    viewer->close();
  });
  timer.start(0);
  clock.start();
  open();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return elapsed;
}

// A log of some 400 lines in which about one line in five reports an error.
void WriteSampleLog(const std::string& path) {
  static const char* const kEvents[] = {
      "connection accepted from 10.0.4.17",      "request GET /index.html 200 1532 bytes",
      "cache hit for /static/app.css",           "error: read timed out after 30 s on fd 12",
      "request POST /api/orders 201 88 bytes",   "worker 3 idle",
      "error: disk quota exceeded on /var/spool", "session 8f3a closed by client",
      "request GET /api/items?page=2 200 9127 bytes", "Error retrying upstream 10.0.9.2 (attempt 2 of 5)",
  };
  std::ofstream out(path, std::ios::binary);
  for (int line = 0; line < 400; ++line) {
    char text[160];
    std::snprintf(text, sizeof text, "2024-03-%02d 12:%02d:%02d  [%5d]  %s\n", 1 + line / 100,
                  (line / 60) % 60, line % 60, 4100 + line * 7 % 900, kEvents[(line * 7) % 10]);
    out << text;
  }
}

// Searches the sample log for "error", opens the viewer from a double click
// on its third match line and saves the viewer's picture to PNG.
bool GrabViewer(gleaner::TfrmMain& frm, const std::string& folder, const std::string& png) {
  WriteSampleLog(folder + "/server.log");
  frm.cboSearch->setEditText(QStringLiteral("error"));
  frm.txtFilespec->setText(QStringLiteral("server.log"));
  frm.cmdSearchClick();
  if (frm.lstFiles1->RowCount() != 1) return false;
  frm.lstFiles1->SelectRow(0);
  frm.lstFiles1Click();
  frm.lstLines1->SelectRow(2);
  bool saved = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* viewer = frm.findChild<gleaner::TfrmViewer*>();
    if (viewer == nullptr) return;
    viewer->activateWindow();
    viewer->edtFile->setFocus();
    QCoreApplication::processEvents();
    saved = viewer->grab().save(QString::fromStdString(png));
    viewer->close();
  });
  timer.start(200);
  frm.lstLines1DblClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return saved;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << "usage: gleaner-viewer-bench [--size MB] [--matches N] [--runs N] [--grab=PNG] [DIR]\n";
    return 1;
  }
  const gleaner::bench::BenchApplication application(argv[0]);
  gleaner::bench::ReportBoxesOnStderr();

  const bool ownFolder = options.directory.empty();
  std::string folder = options.directory;
  if (ownFolder) {
    std::string pattern = (fs::temp_directory_path() / "gleaner-viewer-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
  }
  folder = fs::absolute(folder).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const int64_t size = int64_t{options.sizeMb} << 20;
  WriteTextFile(folder + "/big.txt", size, options.matches);
  WriteBinaryFile(folder + "/big.bin", size, options.matches);
  WriteOneLineFile(folder + "/big.min.js", size, options.matches);

  {
    gleaner::TfrmMain frm;
    frm.show();
    frm.settings.MaxMatches = options.matches;
    frm.Dir1->SetDirectory(folder);
    frm.chkInclSub->setChecked(false);
    frm.cboSearch->setEditText(QStringLiteral("needle"));
    frm.txtFilespec->setText(QStringLiteral("big.*"));
    frm.cmdSearchClick();
    std::printf("%s\n", frm.StatusText().toStdString().c_str());

    for (int row = 0; row < frm.lstFiles1->RowCount(); ++row) {
      frm.lstFiles1->SelectRow(row);
      frm.lstFiles1Click();  // fills the match list, as a click on the row does
      const bool binary = frm.lstFiles1->Text(row, 3) == QLatin1String("B");
      const QString name = frm.lstFiles1->Text(row, 0);
      // The double click goes to the middle match line, as listed.
      const int middle = frm.lstLines1->RowCount() / 2;
      std::vector<double> view, doubleClick;
      for (int run = 0; run < options.runs; ++run) {
        view.push_back(TimeOpening(frm, [&] { frm.View1Click(); }));
        frm.lstLines1->SelectRow(middle);
        doubleClick.push_back(TimeOpening(frm, [&] { frm.lstLines1DblClick(); }));
      }
      std::printf("%-10s %s  %d matches recorded  View %.0f ms  double click (row %d) %.0f ms\n",
                  name.toStdString().c_str(), binary ? "binary" : "text  ",
                  gleaner::TheViewerState().ViewMatchCount, Median(view), middle, Median(doubleClick));
    }
    if (!options.grabPath.empty() && !GrabViewer(frm, folder, options.grabPath)) {
      std::cerr << "gleaner-viewer-bench: cannot write " << options.grabPath << "\n";
    }
    frm.close();
  }
  if (ownFolder) fs::remove_all(folder);
  gleaner::bench::PrintPeakMemory();
  return 0;
}
