// A searching thread's own descriptor table: what it opens stays out of the
// process's table and what the process had open is not in it, the standard
// descriptors aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "core/files/own_descriptors.h"
#include "fixture.h"

namespace {

namespace fs = std::filesystem;
using gleaner::fixture::TempFolder;

// Whether a descriptor of the calling thread's table is open on PATH.
bool ThisTableHolds(const std::string& path) {
  const fs::path wanted = fs::weakly_canonical(path);
  for (const auto& entry : fs::directory_iterator("/proc/thread-self/fd")) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path(), ignored) == wanted) return true;
  }
  return false;
}

TEST(OwnDescriptors, AThreadsOwnTableSharesNothingButTheStandardThree) {
  if (!gleaner::OwnDescriptorsOffered()) GTEST_SKIP() << "this kernel gives threads no tables of their own";
  const TempFolder folder;
  const std::string before = folder.Write("open-before.txt", "a\n");
  const std::string inside = folder.Write("opened-inside.txt", "b\n");
  const int held = open(before.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 3);

  bool own = false, ownAgain = false, sawBefore = true, standardOpen = false, heldOpen = true;
  int openedInside = -1;
  std::thread searching([&] {
    own = gleaner::TakeOwnDescriptors();
    ownAgain = gleaner::TakeOwnDescriptors();  // once is what counts
    sawBefore = ThisTableHolds(before);
    heldOpen = fcntl(held, F_GETFD) != -1;
    standardOpen = fcntl(STDERR_FILENO, F_GETFD) != -1;
    openedInside = open(inside.c_str(), O_RDONLY | O_CLOEXEC);  // left open on purpose
  });
  searching.join();

  ASSERT_TRUE(own);
  EXPECT_TRUE(ownAgain);
  EXPECT_FALSE(sawBefore);
  EXPECT_FALSE(heldOpen);
  EXPECT_TRUE(standardOpen);
  EXPECT_GE(openedInside, 3);
  // The thread has ended and its table with it; the process never held it.
  EXPECT_FALSE(ThisTableHolds(inside));
  EXPECT_TRUE(ThisTableHolds(before));
  close(held);
}

}  // namespace
