// The private temporary folder's lock, and start-up's removal of the
// folders of runs that are gone: a run that dies (killed, crashed) leaves
// an unlocked folder, which the next start removes; a live run's folder,
// another user's, a link or a folder that is not ours stays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/globals/globals.h"
#include "core/files/temp_path.h"
#include "fixture.h"

namespace fs = std::filesystem;
using namespace gleaner;

namespace {

// Points the system's temporary folder at a fresh one for one test.
class TempDirectoryOverride {
 public:
  TempDirectoryOverride() : root_(folder_.Root().substr(0, folder_.Root().size() - 1)) {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) previous_ = old, hadPrevious_ = true;
    setenv("TMPDIR", root_.c_str(), 1);
  }
  ~TempDirectoryOverride() {
    if (hadPrevious_) {
      setenv("TMPDIR", previous_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  const std::string& Root() const { return root_; }
  const fixture::TempFolder& Folder() const { return folder_; }

 private:
  fixture::TempFolder folder_;
  std::string root_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// A child process that makes its private folder, reports its path and then
// either ends at once without cleaning up (as a killed run does) or lives
// until Finish.
class ChildRun {
 public:
  explicit ChildRun(bool staysAlive) {
    int report[2], hold[2];
    if (pipe(report) != 0 || pipe(hold) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      close(hold[1]);
      const std::string path = MakePrivateTempPath();
      if (write(report[1], path.data(), path.size()) < 0) _exit(2);
      close(report[1]);
      if (staysAlive) {
        char byte;
        while (read(hold[0], &byte, 1) > 0) {}
      }
      _exit(0);  // no cleanup, as a kill leaves it
    }
    close(report[1]);
    close(hold[0]);
    hold_ = hold[1];
    char buffer[4096];
    ssize_t got;
    while ((got = read(report[0], buffer, sizeof buffer)) > 0) path_.append(buffer, got);
    close(report[0]);
    if (!staysAlive) Finish();
  }
  ~ChildRun() { Finish(); }

  void Finish() {
    if (hold_ >= 0) close(hold_), hold_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0), pid_ = -1;
  }
  const std::string& Path() const { return path_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  std::string path_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PrivateTempPath, HoldsALockFileWithTheRunsProcessId) {
  TempDirectoryOverride temp;
  ChildRun alive(true);
  ASSERT_FALSE(alive.Path().empty());
  EXPECT_EQ(fs::path(alive.Path()).parent_path().parent_path(), temp.Root());
  EXPECT_EQ(ReadAll(alive.Path() + "gleaner.lock"), std::to_string(alive.Pid()) + "\n");
  EXPECT_FALSE(fs::exists(alive.Path() + "gleaner.lock.new"));
}

TEST(PrivateTempPath, StartUpRemovesTheFoldersOfRunsThatAreGoneAndKeepsTheRest) {
  TempDirectoryOverride temp;
  ChildRun dead(false);
  ChildRun alive(true);
  std::ofstream(dead.Path() + "partial member.txt") << "left over by a kill";
  const std::string ours = MakePrivateTempPath();  // this process, alive
  const fixture::TempFolder& f = temp.Folder();
  // Look-alikes that are not known to be a run's folder.
  f.MakeFolder("gleaner-nolock");                      // no lock file
  f.Write("gleaner-afile1", "a file, not a folder");
  f.MakeFolder("gleaner-test-abcdef/x");               // another name
  f.MakeFolder("elsewhere");
  f.Write("elsewhere/gleaner.lock", "");
  f.Link("elsewhere", "gleaner-linked");               // a link to a folder
  f.MakeFolder("gleaner-dirlck");                      // the lock is a folder
  f.MakeFolder("gleaner-dirlck/gleaner.lock");

  EXPECT_EQ(RemoveAbandonedTempPaths(temp.Root()), 1);
  EXPECT_FALSE(fs::exists(dead.Path()));
  EXPECT_TRUE(fs::exists(alive.Path() + "gleaner.lock"));
  EXPECT_TRUE(fs::exists(ours + "gleaner.lock"));
  for (const char* kept : {"gleaner-nolock", "gleaner-afile1", "gleaner-test-abcdef/x",
                           "elsewhere/gleaner.lock", "gleaner-linked", "gleaner-dirlck/gleaner.lock"}) {
    EXPECT_TRUE(fs::exists(f.Path(kept))) << kept;
  }

  // Once the live run ends without cleaning up, its folder goes too.
  alive.Finish();
  EXPECT_EQ(RemoveAbandonedTempPaths(temp.Root()), 1);
  EXPECT_FALSE(fs::exists(alive.Path()));
  EXPECT_TRUE(fs::exists(ours));
  ReleasePrivateTempPath(ours);
  fs::remove_all(ours);
}

TEST(PrivateTempPath, TheMainWindowsGlobalsClearUpAtCreationAndLetGoAtClose) {
  TempDirectoryOverride temp;
  ChildRun dead(false);
  MainGlobals globals;
  ASSERT_TRUE(InitMainGlobals(globals));
  EXPECT_FALSE(fs::exists(dead.Path()));
  const std::string path = globals.TempPath;
  ASSERT_TRUE(fs::exists(path + "gleaner.lock"));
  ASSERT_TRUE(RemovePrivateTempPath(globals));
  EXPECT_FALSE(fs::exists(path));
  // A folder of the same name made again now would not be held by us.
  fs::create_directories(path);
  std::ofstream(path + "gleaner.lock") << "0\n";
  EXPECT_EQ(RemoveAbandonedTempPaths(temp.Root()), 1);
}

}  // namespace
