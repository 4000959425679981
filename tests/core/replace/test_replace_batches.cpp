// A Replace that writes its files in batches on several threads: killed in
// the middle of a batch, every file can be put back at the next start;
// cancelled, what was written stays undoable and the rest is untouched;
// either way the summary keeps the preview's order.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "core/fixture.h"
#include "core/replace/replace_fixture.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

using replace_test::Bytes;
using replace_test::Snap;

class ReplaceBatches : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRGrepEncoding(RGrepEncoding::Utf8);
    // Every other file has a second link, so it is written in place; the
    // rest take the rename path.
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "file-" + std::to_string(100 + i) + ".txt";
      paths.push_back(tree.Write(name, Old(i)));
      if (i % 2 == 1) {
        tree.MakeFolder("links");
        EXPECT_EQ(link(paths.back().c_str(), tree.Path("links/" + name).c_str()), 0);
      }
    }
  }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }

  static std::string Old(int i) { return "file " + std::to_string(i) + ": a color, and a colour\n"; }
  static std::string New(int i) { return "file " + std::to_string(i) + ": a hue, and a hue\n"; }

  ReplaceOptions Options(int writers) {
    ReplaceOptions options;
    options.stateFolder = state.Path("replace");
    options.writers = writers;
    options.batchFiles = 6;
    return options;
  }
  ReplacePreview Preview() {
    return PlanFiles(replace_test::Targets(paths), replace_test::Request("colou-r", "hue"));
  }
  // No new file is left beside any target.
  void ExpectNoTempFiles() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Root())) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left: " << entry.path();
    }
  }

  static constexpr int kFiles = 30;
  fixture::TempFolder tree;
  fixture::TempFolder state;
  std::vector<std::string> paths;
};

// SIGKILL while a batch in the middle of the run is being written on four
// threads: each renamed file holds its old or its new bytes, and the mending at
// the next start with the undo of what had finished gives every one of
// them its old bytes back, its links kept.
TEST_F(ReplaceBatches, AKillInTheMiddleOfABatchLeavesEveryFileRestorable) {
  const ReplacePreview preview = Preview();
  ASSERT_EQ(preview.Files(), kFiles);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplaceOptions options = Options(4);
    std::atomic<int> looks{0};
    // The third batch's third file: two batches done, others of the third
    // one under way on the other threads.
    options.beforeCommit = [&looks](const std::string&) {
      if (++looks == 15) raise(SIGKILL);
    };
    ApplyPlans(preview.files, options);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run was not killed: " << status;

  // A rename is whole or not done; a file written in place may be caught
  // between its write and its cut, which the mending puts right.
  int written = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string now = Bytes(paths[i]);
    if (i % 2 == 0) {
      EXPECT_TRUE(now == Old(i) || now == New(i)) << paths[i] << " holds " << now;
    }
    written += now == New(i) ? 1 : 0;
  }
  EXPECT_GE(written, 12) << "the first two batches were not written";
  EXPECT_LT(written, kFiles);
  EXPECT_FALSE(Unfinished(state.Path("replace")).empty());

  const RunSummary mended = RestoreUnfinished(Options(4));
  EXPECT_EQ(mended.Count(FileFate::Failed), 0);
  EXPECT_TRUE(Unfinished(state.Path("replace")).empty());
  const RunSummary undone = UndoLastRun(Options(4));
  EXPECT_EQ(undone.Count(FileFate::Failed) + undone.Count(FileFate::Kept), 0);
  for (int i = 0; i < kFiles; ++i) {
    SCOPED_TRACE(paths[i]);
    EXPECT_EQ(Bytes(paths[i]), Old(i));
    EXPECT_EQ(Snap(paths[i]).links, i % 2 == 1 ? 2u : 1u);
  }
  ExpectNoTempFiles();
  EXPECT_FALSE(HasUndoableRun(state.Path("replace")));
}

// Cancel, on one thread and on several: the files begun are finished, the
// rest are left as they were and told not done, in the preview's order,
// and the undo puts back exactly what was written.
TEST_F(ReplaceBatches, CancelFinishesTheFilesBegunAndTheRestStaysUntouched) {
  for (const int writers : {1, 4}) {
    SCOPED_TRACE(writers);
    const ReplacePreview preview = Preview();
    std::atomic<bool> cancel{false};
    ReplaceOptions options = Options(writers);
    options.cancel = &cancel;
    options.progress = [&cancel](size_t done, size_t, const std::string&) {
      if (done >= 8) cancel = true;
    };
    const RunSummary summary = ApplyPlans(preview.files, options);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_FALSE(summary.stopped);
    ASSERT_EQ(summary.files.size(), static_cast<size_t>(kFiles));
    const int replaced = summary.Count(FileFate::Replaced);
    EXPECT_GE(replaced, 8);
    EXPECT_LT(replaced, kFiles);
    EXPECT_EQ(summary.Count(FileFate::NotReached), kFiles - replaced);
    for (int i = 0; i < kFiles; ++i) {
      SCOPED_TRACE(paths[i]);
      const FileSummary& file = summary.files[static_cast<size_t>(i)];
      EXPECT_EQ(file.path, paths[i]);
      // What was written is a leading run of the files, never a gap.
      EXPECT_EQ(file.fate, i < replaced ? FileFate::Replaced : FileFate::NotReached);
      EXPECT_EQ(Bytes(paths[i]), i < replaced ? New(i) : Old(i));
    }
    ExpectNoTempFiles();
    const RunSummary undone = UndoLastRun(options);
    EXPECT_EQ(undone.Count(FileFate::Restored), replaced);
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(Bytes(paths[i]), Old(i)) << paths[i];
  }
}

}  // namespace
}  // namespace gleaner
