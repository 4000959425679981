// A search without a window ended by a signal (terminate, interrupt, hang
// up) while it unpacks an archive or writes its export: it ends by that
// signal, its private temporary folder is gone, the export's temporary file
// too, and the export file it was to replace is whole.
//
// Each case freezes the program (SIGSTOP) once it is seen at the stage, and
// checks that it is still there while frozen, so the signal falls inside
// that stage however fast or loaded the machine is; a program seen only
// after the stage ended is run again.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string.h>

#include <thread>

#include "common/deadline.h"
#include "ui/fixtures.h"

namespace gleaner::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldExport = "the old export, whole\n";

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

size_t EntriesUnder(const fs::path& folder) {
  std::error_code error;
  size_t count = 0;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++count;
  return count;
}

// The stage a run is in, seen from outside: a member being unpacked into
// the private folder, or the export's temporary file beside its target.
bool Unpacking(const fs::path& temp, const fs::path&) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
    if (it->path().parent_path().filename() == "big.zip") return true;
  }
  return false;
}

bool Exporting(const fs::path&, const fs::path& out) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(out, error)) {
    if (entry.path().filename().string().rfind(".old.csv.", 0) == 0) return true;
  }
  return false;
}

class HeadlessSignalTest : public ::testing::Test {
 protected:
  void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  struct Ending {
    bool caught = false;  // the signal fell inside the stage
    bool bySignal = false;
    int number = 0;
  };

  // Runs the search, waits for STAGE, and sends SIGNALNUMBER inside it.
  Ending SignalDuring(bool (*stage)(const fs::path&, const fs::path&), int signalNumber) {
    fs::remove_all(temp.path());
    fs::create_directories(temp.path());
    std::ofstream(out / "old.csv", std::ios::binary) << kOldExport;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temp.path()));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(GLEANER_PROGRAM),
                  {QString::fromStdString(tree.path()), "--search", "needle", "--subdirs", "--zip", "--no-config",
                   "--threads", "1", "--run", "--export", QString::fromStdString((out / "old.csv").string())});
    Ending ending;
    if (!program.waitForStarted()) return ending;
    const pid_t pid = static_cast<pid_t>(program.processId());
    while (program.state() == QProcess::Running && !stage(temp.path(), out)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      program.waitForFinished(0);
    }
    if (program.state() == QProcess::Running) {
      kill(pid, SIGSTOP);
      ending.caught = stage(temp.path(), out);
      kill(pid, signalNumber);
      kill(pid, SIGCONT);
    }
    program.waitForFinished(120000);
    ending.bySignal = program.exitStatus() == QProcess::CrashExit;
    ending.number = program.exitCode();
    return ending;
  }

  TempDir scratch;
  TempDir tree;
  TempDir temp;
  fs::path out = scratch.path();
};

TEST_F(HeadlessSignalTest, ASignalMidUnpackOrMidExportLeavesNothingAndTheOldExportWhole) {
  const fixture::Deadline bound(600);
  // A member of 64 MiB of zeros: a small archive that takes a while to unpack.
  Shell("cd '" + tree.path() + "' && head -c 67108864 /dev/zero > big.txt && echo needle >> big.txt &&"
        " zip -q big.zip big.txt && rm big.txt");
  // Enough matching lines that writing them takes a while.
  for (int file = 0; file < 300; ++file) {
    std::string text;
    for (int line = 0; line < 500; ++line) text += "needle " + std::to_string(line) + " of a line to export\n";
    fs::create_directories(tree.path() + "/many");
    std::ofstream(tree.path() + "/many/f" + std::to_string(file) + ".txt", std::ios::binary) << text;
  }
  const struct { const char* name; bool (*stage)(const fs::path&, const fs::path&); } stages[] = {
      {"mid-unpack", Unpacking}, {"mid-export", Exporting}};
  for (const auto& stage : stages) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(stage.name) + " " + strsignal(number));
      Ending ending;
      for (int attempt = 0; attempt < 5 && !ending.caught; ++attempt) {
        ending = SignalDuring(stage.stage, number);
      }
      ASSERT_TRUE(ending.caught) << "the run was never seen at this stage";
      EXPECT_TRUE(ending.bySignal);
      EXPECT_EQ(ending.number, number);
      EXPECT_EQ(EntriesUnder(temp.path()), 0u) << "the private folder was left";
      EXPECT_EQ(Contents(out / "old.csv"), kOldExport);
      EXPECT_FALSE(Exporting(temp.path(), out)) << "the export's temporary file was left";
    }
  }
}

}  // namespace
}  // namespace gleaner::testing
