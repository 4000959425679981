// gleaner-results-bench: the result views under load, through the real main
// window (offscreen unless QT_QPA_PLATFORM says otherwise).
//
//   gleaner-results-bench sort [ROWS]        # default 100000 rows
//   gleaner-results-bench fill-lines DIR [MB] # a text file (default 200 MB)
//                                             # with 500 matching lines
//   gleaner-results-bench fill-huge DIR [MB]  # one line of MB (default 100)
//                                             # whose only match is halfway
//   gleaner-results-bench fill-sparse DIR [GB] # a sparse binary file of GB GiB
//                                             # (default 4), three matches
//   gleaner-results-bench fill-zeros DIR [GB]  # the same file with NUL kept
//                                             # in the text, so all is read
//
// sort appends ROWS made-up rows to the file list as a run would, then
// clicks every header twice (ascending, then descending) and prints the
// time of each click: the comparison of the rows and the list's reorder.
// fill-* writes its file into DIR (kept for the next run when its size is
// right), puts its row in the file list, clicks it and prints the time of
// the fill, the listed lines, the longest listed text, whether the first
// match is in view, and the memory the fill added: the peak resident size
// during the fill (the peak is reset just before it) less the resident size
// before it.
// fill-sparse and fill-zeros print the same for a binary row (Type "B"):
// the window the lister reads through must not grow with the file.
// Run each case in a process of its own so one case's peak does not hide
// another's. Exit code 0, 1 for bad arguments or a file that cannot be made.
#include <QApplication>
#include <QElapsedTimer>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "bench/bench_window.h"
#include "core/search/result_row.h"
#include "platform/widgets/ListView.h"
#include "ui/main/Mainform.h"

namespace {

constexpr const char* kUsage =
    "usage: gleaner-results-bench sort [ROWS]\n"
    "       gleaner-results-bench fill-lines DIR [MB]\n"
    "       gleaner-results-bench fill-huge DIR [MB]\n"
    "       gleaner-results-bench fill-sparse DIR [GB]\n"
    "       gleaner-results-bench fill-zeros DIR [GB]\n";

constexpr const char* kNeedle = "NEEDLE";
constexpr int kMatchingLines = 500;

// A field of /proc/self/status in MB ("VmRSS", "VmHWM"); -1 when unknown.
double StatusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  }
  return -1;
}

// Lets VmHWM start again from the present resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

int64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// About MB megabytes of 100-byte lines, kMatchingLines of them (evenly
// spread) holding the needle.
bool WriteManyLines(const std::string& path, int64_t megabytes) {
  const int64_t lines = megabytes * 1000 * 1000 / 100;
  const int64_t every = std::max<int64_t>(1, lines / kMatchingLines);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string line(99, 'x');
  line += '\n';
  std::string matching = line;
  matching.replace(40, 6, kNeedle);
  std::string chunk;
  for (int64_t n = 0; n < lines && out; ++n) {
    const bool hit = n % every == every / 2 && n / every < kMatchingLines;
    chunk += hit ? matching : line;
    if (chunk.size() >= (size_t{1} << 20)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out);
}

// One line of MB megabytes without a line break inside, the needle halfway.
bool WriteHugeLine(const std::string& path, int64_t megabytes) {
  const int64_t half = megabytes * 1000 * 1000 / 2;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string a(size_t{1} << 20, 'a');
  const std::string b(size_t{1} << 20, 'b');
  auto repeat = [&](const std::string& block, int64_t total) {
    for (int64_t done = 0; done < total && out;) {
      const int64_t piece = std::min<int64_t>(total - done, static_cast<int64_t>(block.size()));
      out.write(block.data(), piece);
      done += piece;
    }
  };
  repeat(a, half);
  out << kNeedle;
  repeat(b, half);
  out << '\n';
  return static_cast<bool>(out);
}

gleaner::ResultRow RowOf(const std::string& path, int64_t matches) {
  const std::filesystem::path p(path);
  gleaner::ResultRow row;
  row.FileName = p.filename().string();
  row.Directory = p.parent_path().string() + "/";
  row.Matches = std::to_string(matches);
  row.Type = "T";
  row.Size = std::to_string(FileSize(path));
  row.DateTime = "01/01/26  0:00";
  return row;
}

int Sort(gleaner::TfrmMain& frm, int rows) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 1 << 30);
  static const char* const kWords[] = {"report", "Main", "index", "readme", "Config", "util", "test", "Data"};
  QElapsedTimer clock;
  clock.start();
  for (int n = 0; n < rows; ++n) {
    gleaner::ResultRow row;
    row.FileName = std::string(kWords[pick(random) % 8]) + std::to_string(pick(random) % 100000) +
                   (n % 3 == 0 ? ".TXT" : ".txt");
    row.Directory = "/home/user/src/";
    row.Directory.append(kWords[pick(random) % 8]).append("/");
    row.Directory.append(std::to_string(pick(random) % 500)).append("/");
    row.Matches = std::to_string(1 + pick(random) % 2000);
    row.Type.assign(1, pick(random) % 5 == 0 ? 'B' : 'T');
    row.Size = std::to_string(pick(random) % 50000000);
    const int64_t written = 315532800 + pick(random) % 1500000000;  // 1980 ..
    row.DateTime = "01/01/99  0:00";
    row.WriteTime = std::to_string(written);
    frm.Tree1FileFound(row);
  }
  frm.lstFiles1->Rows()->Flush();
  std::printf("%d rows appended in %.3f s\n", frm.lstFiles1->RowCount(),
              static_cast<double>(clock.nsecsElapsed()) / 1e9);
  static const char* const kColumns[] = {"File Name", "Directory", "Matches", "Type", "Size", "Date/Time"};
  double worst = 0;
  for (int column = 0; column < 6; ++column) {
    for (const char* direction : {"ascending", "descending"}) {
      clock.restart();
      frm.lstFiles1ColumnClick(column);
      QCoreApplication::processEvents();
      const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
      worst = std::max(worst, seconds);
      std::printf("sort %-10s %-10s %.3f s\n", kColumns[column], direction, seconds);
    }
  }
  std::printf("slowest sort: %.3f s (target < 0.3 s)\n", worst);
  return 0;
}

int Fill(gleaner::TfrmMain& frm, const std::string& directory, bool huge, int64_t megabytes) {
  std::filesystem::create_directories(directory);
  const std::string path = std::filesystem::absolute(
      std::filesystem::path(directory) / (huge ? "one-line.txt" : "many-lines.txt")).string();
  const int64_t expected = huge ? megabytes * 1000 * 1000 + 7 : -1;
  const int64_t have = FileSize(path);
  const bool fits = huge ? have == expected : have >= megabytes * 1000 * 1000 * 99 / 100 &&
                                                  have <= megabytes * 1000 * 1000;
  if (!fits && !(huge ? WriteHugeLine(path, megabytes) : WriteManyLines(path, megabytes))) {
    std::cerr << "gleaner-results-bench: cannot write " << path << "\n";
    return 1;
  }
  // The match list reads the pattern of the run that listed the rows.
  frm.SearchPattern = kNeedle;
  frm.ListPattern = kNeedle;
  frm.Tree1FileFound(RowOf(path, huge ? 1 : kMatchingLines));
  frm.lstFiles1->Rows()->Flush();
  frm.lstFiles1->SelectRow(0);
  QCoreApplication::processEvents();

  ResetPeak();
  const double before = StatusMb("VmRSS");
  QElapsedTimer clock;
  clock.start();
  frm.lstFiles1Click();
  QCoreApplication::processEvents();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double peak = StatusMb("VmHWM");

  size_t longest = 0;
  bool inView = false;
  for (int row = 0; row < frm.lstLines1->RowCount(); ++row) {
    const QString text = frm.lstLines1->Text(row, 1);
    longest = std::max(longest, static_cast<size_t>(text.toUtf8().size()));
    inView = inView || text.contains(QLatin1String(kNeedle));
  }
  const double lineMb = huge ? static_cast<double>(megabytes) : 100.0 / 1e6;
  std::printf("file: %.1f MB, %s\n", static_cast<double>(FileSize(path)) / 1e6,
              huge ? "one line, the match halfway" : "500 matching lines of 100 bytes");
  std::printf("fill: %.3f s (target < 0.5 s), %d lines listed, longest listed text %zu bytes, "
              "the match %s\n",
              seconds, frm.lstLines1->RowCount(), longest, inView ? "in view" : "NOT in view");
  std::printf("memory: %.1f MB resident before the fill, peak %.1f MB during it: +%.1f MB "
              "(%.2fx the longest matching line; target < 3x)\n",
              before, peak, peak - before, (peak - before) / lineMb);
  if (!huge) {
    std::printf("(the lines are short: what the fill adds is its read block and the listed rows, "
                "%.2f%% of the file)\n", (peak - before) * 1048576.0 / static_cast<double>(FileSize(path)) * 100);
  }
  return 0;
}

// A sparse file of GIGABYTES GiB, all hole but for three matches: near the
// start, across the middle and at the very end.
bool WriteSparse(const std::string& path, int64_t gigabytes) {
  const int64_t size = gigabytes << 30;
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  std::error_code failed;
  std::filesystem::resize_file(path, static_cast<uintmax_t>(size), failed);
  if (failed) return false;
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const int64_t at : {int64_t{4096}, size / 2 - 3, size - 6}) {
    out.seekp(at);
    out << kNeedle;
  }
  return static_cast<bool>(out);
}

int FillBinary(gleaner::TfrmMain& frm, const std::string& directory, bool readHoles, int64_t gigabytes) {
  std::filesystem::create_directories(directory);
  const std::string path =
      std::filesystem::absolute(std::filesystem::path(directory) / "sparse.img").string();
  if (FileSize(path) != (gigabytes << 30) && !WriteSparse(path, gigabytes)) {
    std::cerr << "gleaner-results-bench: cannot write " << path << "\n";
    return 1;
  }
  if (readHoles) {
    std::string& chars = frm.Globals().BinaryChars;
    chars.erase(std::remove(chars.begin(), chars.end(), '\0'), chars.end());
  }
  // The match list reads the pattern of the run that listed the rows.
  frm.SearchPattern = kNeedle;
  frm.ListPattern = kNeedle;
  gleaner::ResultRow row = RowOf(path, 3);
  row.Type = "B";
  frm.Tree1FileFound(row);
  frm.lstFiles1->Rows()->Flush();
  frm.lstFiles1->SelectRow(0);
  QCoreApplication::processEvents();

  ResetPeak();
  const double before = StatusMb("VmRSS");
  QElapsedTimer clock;
  clock.start();
  frm.lstFiles1Click();
  QCoreApplication::processEvents();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double peak = StatusMb("VmHWM");
  std::printf("file: %lld GiB sparse binary, 3 matches, %s\n", static_cast<long long>(gigabytes),
              readHoles ? "NUL kept in the text (every byte read)" : "NUL removed (holes stepped over)");
  std::printf("fill: %.3f s, %d lines listed\n", seconds, frm.lstLines1->RowCount());
  std::printf("memory: %.1f MB resident before the fill, peak %.1f MB during it: +%.1f MB\n", before,
              peak, peak - before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::string what = argc > 1 ? argv[1] : "";
  const bool sort = what == "sort" && argc <= 3;
  const bool fill = (what == "fill-lines" || what == "fill-huge") && (argc == 3 || argc == 4);
  const bool binary = (what == "fill-sparse" || what == "fill-zeros") && (argc == 3 || argc == 4);
  if (!sort && !fill && !binary) {
    std::cerr << kUsage;
    return 1;
  }
  const gleaner::bench::BenchApplication application(argv[0]);
  gleaner::TfrmMain frm;
  frm.show();
  QCoreApplication::processEvents();
  if (sort) return Sort(frm, argc == 3 ? std::max(1, std::atoi(argv[2])) : 100000);
  if (binary) return FillBinary(frm, argv[2], what == "fill-zeros", argc == 4 ? std::max(1, std::atoi(argv[3])) : 4);
  const int64_t megabytes = argc == 4 ? std::max(1, std::atoi(argv[3])) : (what == "fill-huge" ? 100 : 200);
  return Fill(frm, argv[2], what == "fill-huge", megabytes);
}
