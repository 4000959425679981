// A Replace when the system says no: a full disk, a write cut short, a
// crash in the middle, no permission, a running program; and the limits of
// its undo.
#include <fcntl.h>
#include <grp.h>
#include <linux/loop.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "core/fixture.h"
#include "core/replace/file_writer.h"
#include "core/replace/replace_fixture.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

using replace_test::Bytes;
using replace_test::Snap;
using replace_test::Snapshot;
using replace_test::SummaryOf;

class ReplaceFailures : public ::testing::Test {
 protected:
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }
  ReplaceOptions Options() {
    ReplaceOptions options;
    options.stateFolder = state.Path("replace");
    return options;
  }
  ReplacePreview Preview(const std::vector<std::string>& paths, const char* replacement = "a much longer text") {
    return PlanFiles(replace_test::Targets(paths), replace_test::Request("color", replacement));
  }
  fixture::TempFolder tree;
  fixture::TempFolder state;
};

std::string Colors(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i) text += "a color on line " + std::to_string(i) + "\n";
  return text;
}

// A full disk on the rename path and on the in-place path: the file keeps
// its bytes, the run stops, nothing counts as replaced.
TEST_F(ReplaceFailures, AFullDiskStopsTheRunAndLeavesEveryFileWhole) {
  const std::string disk = tree.MakeFolder("small");
  if (mount("gleaner-test", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "no tmpfs could be mounted here (needs root); the full-disk rows were not run";
  }
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const std::string renamed = tree.Write("small/renamed.txt", Colors(300));
  const std::string inPlace = tree.Write("small/in-place.txt", Colors(300));
  ASSERT_EQ(link(inPlace.c_str(), (disk + "/second-link.txt").c_str()), 0);
  const std::string later = tree.Write("small/later.txt", Colors(3));
  {
    const int fill = open((disk + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (write(fill, block.data(), block.size()) > 0) {
    }
    close(fill);
  }
  for (const std::string& first : {renamed, inPlace}) {
    SCOPED_TRACE(first);
    const Snapshot before = Snap(first);
    const RunSummary summary = ApplyPlans(Preview({first, later}).files, Options());
    const FileSummary* file = SummaryOf(summary, first);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fate, FileFate::Failed);
    EXPECT_NE(file->why.find("No space left"), std::string::npos) << file->why;
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(SummaryOf(summary, later)->fate, FileFate::NotReached);
    EXPECT_EQ(summary.Count(FileFate::Replaced), 0);
    EXPECT_EQ(Snap(first), before);
    EXPECT_EQ(Bytes(later), Colors(3));
  }
  for (const auto& entry : std::filesystem::directory_iterator(disk)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "a new file was left: " << entry.path();
  }
}

// A small ext4 file system on a loop device over a sparse file in FOLDER.
// Break() moves the device's end down to its first 64 KiB, below every
// block a new write needs, so from then on the disk itself fails under the
// file system and a flush gets EIO. Needs root, the loop driver and
// mkfs.ext4; `missing` says what could not be had.
class FailingDisk {
 public:
  explicit FailingDisk(const std::string& folder) : backing_(folder + "/backing"), root(folder + "/disk") {
    std::filesystem::create_directories(root);
    const int file = open(backing_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (file < 0 || ftruncate(file, 64 << 20) != 0 || control < 0) {
      missing = "no loop device can be had here (needs root and the loop driver)";
    }
    // Another program may take the free device between the two calls.
    for (int attempt = 0; missing.empty() && device_ < 0 && attempt < 20; ++attempt) {
      const int number = ioctl(control, LOOP_CTL_GET_FREE);
      const std::string path = "/dev/loop" + std::to_string(number);
      const int device = number < 0 ? -1 : open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (device >= 0 && ioctl(device, LOOP_SET_FD, file) == 0) {
        device_ = device;
        devicePath_ = path;
      } else if (device >= 0) {
        close(device);
      } else {
        missing = "no loop device node can be opened here";
      }
    }
    if (file >= 0) close(file);
    if (control >= 0) close(control);
    if (missing.empty() && device_ < 0) missing = "every loop device is busy";
    const std::string make = "mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 " + devicePath_ + " >/dev/null 2>&1";
    if (missing.empty() && std::system(make.c_str()) != 0) missing = "mkfs.ext4 could not make a file system";
    if (missing.empty() && mount(devicePath_.c_str(), root.c_str(), "ext4", 0, "errors=continue") != 0) {
      missing = std::string("the ext4 file system could not be mounted: ") + std::strerror(errno);
    }
    mounted_ = missing.empty();
  }
  ~FailingDisk() {
    if (mounted_ && umount(root.c_str()) != 0) umount2(root.c_str(), MNT_DETACH);
    if (device_ >= 0) {
      ioctl(device_, LOOP_CLR_FD, 0);
      close(device_);
    }
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // What was written so far reaches the disk; every write after fails.
  bool Break() const {
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && syncfs(fd) == 0;
    if (fd >= 0) close(fd);
    return flushed && truncate(backing_.c_str(), 64 << 10) == 0 && ioctl(device_, LOOP_SET_CAPACITY, 0) == 0;
  }

 private:
  std::string backing_;
  std::string devicePath_;
  int device_ = -1;
  bool mounted_ = false;

 public:
  const std::string root;
  std::string missing;
};

// A disk that fails with EIO under the flush of the new bytes, on the
// rename path and on the in-place path: the file keeps its bytes, the run
// stops, and no file counts as replaced.
TEST_F(ReplaceFailures, AnIOErrorStopsTheRunAndLeavesEveryFileWhole) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "rename");
    const FailingDisk disk(tree.MakeFolder(inPlace ? "in-place" : "rename"));
    if (!disk.missing.empty()) GTEST_SKIP() << disk.missing << "; the I/O error rows were not run";
    const std::string first = disk.root + "/first.txt";
    const std::string later = disk.root + "/later.txt";
    std::ofstream(first, std::ios::binary) << Colors(300);
    std::ofstream(later, std::ios::binary) << Colors(3);
    if (inPlace) {
      ASSERT_EQ(link(first.c_str(), (disk.root + "/second-link.txt").c_str()), 0);
    }
    const ReplacePreview preview = Preview({first, later});
    const Snapshot before = Snap(first);
    ASSERT_TRUE(disk.Break());
    const RunSummary summary = ApplyPlans(preview.files, Options());
    const FileSummary* file = SummaryOf(summary, first);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fate, FileFate::Failed);
    EXPECT_NE(file->why.find("Input/output error"), std::string::npos) << file->why;
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.Count(FileFate::Replaced), 0);
    EXPECT_EQ(Snap(first), before);
    // Written beside it at once, the later file failed the same way or was
    // never begun; either way it is as it was.
    EXPECT_NE(SummaryOf(summary, later)->fate, FileFate::Replaced);
    EXPECT_EQ(Bytes(later), Colors(3));
  }
}

// A write the system takes only part of (the file size limit cuts it, as a
// quota would): the loop sees it, and the file is whole again at once.
TEST_F(ReplaceFailures, AShortWriteIsNeverTakenForSuccess) {
  const std::string renamed = tree.Write("renamed.txt", Colors(100));
  const std::string inPlace = tree.Write("in-place.txt", Colors(100));
  ASSERT_EQ(link(inPlace.c_str(), tree.Path("second-link.txt").c_str()), 0);
  for (const std::string& path : {renamed, inPlace}) {
    SCOPED_TRACE(path);
    const Snapshot before = Snap(path);
    const ReplacePreview preview = Preview({path});
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const struct rlimit cut = {static_cast<rlim_t>(before.bytes.size() + 100), old.rlim_max};
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    const RunSummary summary = ApplyPlans(preview.files, Options());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    const FileSummary* file = SummaryOf(summary, path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fate, FileFate::Failed);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(Snap(path), before) << file->why << "; " << file->state;
  }
}

// A crash after the backup, before the write finished: the next start
// finds the file unfinished, puts a torn file back and clears the new
// file left beside another.
TEST_F(ReplaceFailures, ACrashMidRunIsOfferedForRestoreAtTheNextStart) {
  const std::string renamed = tree.Write("renamed.txt", Colors(5));
  const std::string inPlace = tree.Write("in-place.txt", Colors(5));
  ASSERT_EQ(link(inPlace.c_str(), tree.Path("second-link.txt").c_str()), 0);
  for (const std::string& path : {renamed, inPlace}) {
    const ReplacePreview preview = Preview({path});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ReplaceOptions options = Options();
      options.beforeCommit = [](const std::string&) { raise(SIGKILL); };
      ApplyPlans(preview.files, options);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  bool tempLeft = false;
  for (const auto& entry : std::filesystem::directory_iterator(tree.Root())) {
    tempLeft = tempLeft || entry.path().filename().string()[0] == '.';
  }
  EXPECT_TRUE(tempLeft) << "the killed rename left no new file to clear";
  // What a crash in the middle of the write in place leaves.
  tree.Write("in-place.txt", Colors(5).substr(0, 20) + "a much longer text");
  const std::vector<UnfinishedFile> unfinished = Unfinished(Options().stateFolder);
  ASSERT_EQ(unfinished.size(), 2u);
  for (const UnfinishedFile& file : unfinished) EXPECT_EQ(file.needsRestore, file.path == inPlace) << file.path;

  const RunSummary restored = RestoreUnfinished(Options());
  EXPECT_EQ(SummaryOf(restored, inPlace)->fate, FileFate::Restored);
  EXPECT_EQ(Bytes(inPlace), Colors(5));
  EXPECT_EQ(Bytes(renamed), Colors(5));
  EXPECT_EQ(Snap(inPlace).links, 2u);
  for (const auto& entry : std::filesystem::directory_iterator(tree.Root())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "left: " << entry.path();
  }
  EXPECT_TRUE(Unfinished(Options().stateFolder).empty());
}

// Runs BODY as an unprivileged user when the tests run as root (CI does),
// so permissions mean what they mean to a user; its summary lines come
// back through a pipe.
std::vector<std::string> AsUser(const std::function<std::vector<std::string>()>& body) {
  if (geteuid() != 0) return body();
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {"pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(4);
    std::string all;
    for (const std::string& line : body()) all += line + "\n";
    const bool written = write(pipeEnds[1], all.data(), all.size()) == static_cast<ssize_t>(all.size());
    _exit(written ? 0 : 5);
  }
  close(pipeEnds[1]);
  std::string all;
  char block[4096];
  for (ssize_t n; (n = read(pipeEnds[0], block, sizeof block)) > 0;) all.append(block, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::vector<std::string> lines;
  std::stringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.push_back("the unprivileged run failed");
  return lines;
}

TEST_F(ReplaceFailures, NoPermissionSkipsAndAClosedFolderIsWrittenInPlace) {
  const bool root = geteuid() == 0;
  const std::string readOnly = tree.Write("read-only.txt", "a color\n");
  const std::string closed = tree.Write("closed/file.txt", "a color\n");
  tree.Chmod("read-only.txt", 0444);
  if (root) {
    // The files are the unprivileged user's; the folders stay root's.
    chmod(tree.Root().c_str(), 0755);
    chmod(state.Root().c_str(), 0777);
    chown(readOnly.c_str(), 65534, 65534);
    chown(closed.c_str(), 65534, 65534);
  }
  tree.Chmod("closed", 0555);
  const std::map<std::string, Snapshot> before = {{readOnly, Snap(readOnly)}, {closed, Snap(closed)}};
  const ReplacePreview preview = Preview({readOnly, closed}, "hue");
  const std::vector<std::string> lines = AsUser([&] {
    std::vector<std::string> out;
    for (const FileSummary& file : ApplyPlans(preview.files, Options()).files) out.push_back(SummaryLine(file));
    return out;
  });
  ASSERT_EQ(lines.size(), 2u) << (lines.empty() ? "" : lines.back());
  EXPECT_EQ(lines[0], "skipped   " + readOnly + "  (there is no permission to write it)");
  EXPECT_EQ(lines[1], "replaced  " + closed + "  (1 change)  written in place: its folder takes no new file");
  EXPECT_EQ(Snap(readOnly), before.at(readOnly));
  const Snapshot now = Snap(closed);
  EXPECT_EQ(now.bytes, "a hue\n");
  EXPECT_EQ(now.inode, before.at(closed).inode);
  EXPECT_EQ(now.mode, before.at(closed).mode);
}

TEST_F(ReplaceFailures, ARunningProgramIsNotWrittenInPlace) {
  std::string sleepProgram;
  const char* searchPath = std::getenv("PATH");
  std::stringstream folders(searchPath != nullptr ? searchPath : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (access((folder + "/sleep").c_str(), X_OK) == 0) {
      sleepProgram = folder + "/sleep";
      break;
    }
  }
  if (sleepProgram.empty()) GTEST_SKIP() << "no sleep program on the search path";
  const std::string copy = tree.Write("running", Bytes(sleepProgram));
  tree.Chmod("running", 0755);
  ASSERT_EQ(link(copy.c_str(), tree.Path("running-too").c_str()), 0);
  const pid_t child = fork();
  if (child == 0) {
    execl(copy.c_str(), "running", "600", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the kernel has it as the child's program.
  const std::string exe = "/proc/" + std::to_string(child) + "/exe";
  for (std::error_code code; std::filesystem::read_symlink(exe, code) != copy;) {
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the copy did not start";
    sched_yield();
  }
  FileTextReader reader;
  WriteRequest request;
  request.path = copy;
  request.expected = reader.Read(copy, "", false).fingerprint;
  request.newBytes = "replaced";
  const WriteOutcome outcome = WriteReplaced(request, reader);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(outcome.fate, WriteFate::Skipped);
  EXPECT_EQ(outcome.why, "it is a program that is running");
  EXPECT_EQ(Bytes(copy), Bytes(sleepProgram));
}

TEST_F(ReplaceFailures, UndoLeavesAFileChangedSinceAndKeepsItsBackup) {
  const std::string kept = tree.Write("kept.txt", "a color\n");
  const std::string restored = tree.Write("restored.txt", "a color\n");
  ASSERT_EQ(ApplyPlans(Preview({kept, restored}, "hue").files, Options()).Count(FileFate::Replaced), 2);
  tree.Write("kept.txt", "a hue, then edited\n");
  const RunSummary undone = UndoLastRun(Options());
  const FileSummary* left = SummaryOf(undone, kept);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->fate, FileFate::Kept);
  EXPECT_EQ(Bytes(left->backup), "a color\n");
  EXPECT_EQ(Bytes(kept), "a hue, then edited\n");
  EXPECT_EQ(SummaryOf(undone, restored)->fate, FileFate::Restored);
  EXPECT_EQ(Bytes(restored), "a color\n");
}

TEST_F(ReplaceFailures, ARunWhoseBackupsCannotFitIsRefusedBeforeAnyWrite) {
  const std::string path = tree.Write("big.txt", Colors(100));
  ReplaceOptions options = Options();
  options.undoMaxBytes = 1000;
  const RunSummary summary = ApplyPlans(Preview({path}).files, options);
  EXPECT_NE(summary.refusal.find("would not fit in the undo store"), std::string::npos) << summary.refusal;
  EXPECT_TRUE(summary.files.empty());
  EXPECT_EQ(Bytes(path), Colors(100));
}

TEST_F(ReplaceFailures, OnlyTheLastRunsCanBeUndone) {
  const std::string path = tree.Write("file.txt", "color 0\n");
  ReplaceOptions options = Options();
  options.undoRuns = 2;
  for (int run = 1; run <= 3; ++run) {
    tree.Write("file.txt", "color " + std::to_string(run) + "\n");
    ASSERT_EQ(ApplyPlans(Preview({path}, "hue").files, options).Count(FileFate::Replaced), 1);
  }
  EXPECT_EQ(BackupStore(options.stateFolder).Runs().size(), 2u);
}

TEST_F(ReplaceFailures, KeepModificationTimesOnBothPaths) {
  const std::string renamed = tree.Write("renamed.txt", "a color\n");
  const std::string inPlace = tree.Write("in-place.txt", "a color\n");
  ASSERT_EQ(link(inPlace.c_str(), tree.Path("second-link.txt").c_str()), 0);
  const struct timespec old[2] = {{1000000000, 5}, {1000000000, 123456789}};
  utimensat(AT_FDCWD, renamed.c_str(), old, 0);
  utimensat(AT_FDCWD, inPlace.c_str(), old, 0);
  ReplaceOptions options = Options();
  options.keepModificationTime = true;
  ASSERT_EQ(ApplyPlans(Preview({renamed, inPlace}, "hue").files, options).Count(FileFate::Replaced), 2);
  for (const std::string& path : {renamed, inPlace}) {
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec) << path;
    EXPECT_EQ(st.st_mtim.tv_nsec, old[1].tv_nsec) << path;
    EXPECT_EQ(Bytes(path), "a hue\n");
  }
}

}  // namespace
}  // namespace gleaner
