// Freshness from inotify never changes a search's result: under a watch of
// the indexed folder, a search after each kind of change stats only what
// the watch saw change, and its rows are still the plain search's. A watch
// that breaks (its queue overflowed) gives the stat walk and the same rows.
#include "platform/watch/tree_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/index/index_rows_fixture.h"

using namespace gleaner;
using namespace gleaner::index_rows;
namespace fs = std::filesystem;

namespace {

class WatchedIndexRows : public IndexRows {
 protected:
  // Watches the tree, as the window does, before its first search.
  TreeWatch* Watch() {
    std::string why;
    std::unique_ptr<TreeWatch> watch = TreeWatch::Start(RealFolder(tree_.Root()), why);
    EXPECT_NE(watch, nullptr) << why;
    TreeWatch* raw = watch.get();
    state_ = std::make_unique<WatchedFiles>(std::move(watch));
    watched_ = state_.get();
    keptWatch_ = TreeWatch::Start(RealFolder(tree_.Root()), why);
    EXPECT_NE(keptWatch_, nullptr) << why;
    TreeWatch* kept = keptWatch_.get();
    keptState_ = std::make_unique<WatchedFiles>(std::move(keptWatch_));
    keptWatched_ = keptState_.get();
    keptRaw_ = kept;
    return raw;
  }
  // The files vouched for without a stat by the searches since the last
  // call, through the filter's marks and through the kept index.
  int64_t Unlooked() { return std::exchange(unlooked_, 0); }
  int64_t KeptUnlooked() { return std::exchange(keptUnlooked_, 0); }
  std::unique_ptr<WatchedFiles> state_, keptState_;
  std::unique_ptr<TreeWatch> keptWatch_;
  TreeWatch* keptRaw_ = nullptr;
};

TEST_F(WatchedIndexRows, RowsEqualPlainSearchAfterEachChangeTheWatchSees) {
  WaitForSettledTree();
  ASSERT_EQ(Build().error, "");
  Watch();
  // The first search looks at every file; the later ones trust the marks.
  ExpectSameRows("right after indexing");
  EXPECT_GT(Unlooked(), 50);
  EXPECT_GT(KeptUnlooked(), 50);
  ExpectSameRows("with nothing changed");
  EXPECT_GT(Unlooked(), 50);
  EXPECT_GT(KeptUnlooked(), 50);

  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"an append", [&] { tree_.Write("a.txt", "hello world\nfoo bar\nnothing here\nneedle appended\n"); }},
      {"a rewrite with the old mtime",
       [&] { RewriteKeepingMtime("sub/c.txt", "needle and Colour\nHELLO here\nfood\n"); }},
      {"a deletion", [&] { fs::remove(tree_.Path("sub/b.c")); }},
      {"an addition", [&] { tree_.Write("added.txt", "an added needle, pm-runtime\n"); }},
      {"a rename over another file", [&] { fs::rename(tree_.Path("words.txt"), tree_.Path("empty.txt")); }},
      {"a new folder with files",
       [&] {
         tree_.Write("fresh/one.txt", "hello world needle\n");
         tree_.Write("fresh/two/three.txt", "colour needle\n");
       }},
      // Files at the paths the index holds, in a folder the watch never saw
      // before it was taken: only the folder's own event tells.
      {"a folder replaced by another of the same name",
       [&] {
         fs::rename(tree_.Path("deep"), tree_.Path("moved-deep"));
         tree_.Write("deep/er/x.txt", "deep hello world, another needle\n");
       }},
      {"a folder moved inside the tree, then a file of it changed",
       [&] {
         fs::rename(tree_.Path("moved-deep"), tree_.Path("sub/deep"));
         tree_.Write("sub/deep/er/x.txt", "changed: needle colour\n");
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    ExpectSameRows("after " + what);
    EXPECT_GT(Unlooked(), 30) << what;
    EXPECT_GT(KeptUnlooked(), 30) << what;
    ASSERT_FALSE(state_->broken) << what;
    ASSERT_FALSE(keptState_->broken) << what;
  }
}

TEST_F(WatchedIndexRows, ABrokenWatchGivesTheStatWalk) {
  WaitForSettledTree();
  ASSERT_EQ(Build().error, "");
  TreeWatch* watch = Watch();
  ExpectSameRows("right after indexing");
  EXPECT_GT(Unlooked(), 50);

  // As an overflow of its queue would: the change below is never told.
  KeptUnlooked();
  watch->ForceBroken();
  keptRaw_->ForceBroken();
  RewriteKeepingMtime("sub/c.txt", "needle and Colour\nHELLO here\nfood\n");
  ExpectSameRows("after a rewrite the broken watch missed");
  EXPECT_TRUE(state_->broken);
  EXPECT_TRUE(keptState_->broken);
  EXPECT_EQ(Unlooked(), 0);
  EXPECT_EQ(KeptUnlooked(), 0);
}

// What the watch tells, path by path, as the filter reads it.
TEST(TreeWatch, TellsChangedFilesAndFoldersRelativeToItsRoot) {
  fixture::TempFolder tree;
  tree.Write("a.txt", "a");
  tree.Write("sub/b.txt", "b");
  std::string why;
  std::unique_ptr<TreeWatch> watch = TreeWatch::Start(RealFolder(tree.Root()), why);
  ASSERT_NE(watch, nullptr) << why;
  std::vector<std::string> files, folders;
  ASSERT_TRUE(watch->Take(files, folders));
  EXPECT_TRUE(files.empty() && folders.empty());

  tree.Write("sub/b.txt", "bb");
  tree.Write("new/c.txt", "c");
  ASSERT_TRUE(watch->Take(files, folders));
  EXPECT_EQ(files, std::vector<std::string>{"sub/b.txt"});
  EXPECT_EQ(folders, std::vector<std::string>{"new"});
  // The new folder is watched from its event on.
  tree.Write("new/c.txt", "cc");
  fs::rename(tree.Path("sub"), tree.Path("renamed"));
  ASSERT_TRUE(watch->Take(files, folders));
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(files, std::vector<std::string>{"new/c.txt"});
  EXPECT_EQ(folders, (std::vector<std::string>{"renamed", "sub"}));
  // The folder moved keeps its watch under its new name.
  tree.Write("renamed/b.txt", "bbb");
  ASSERT_TRUE(watch->Take(files, folders));
  EXPECT_EQ(files, std::vector<std::string>{"renamed/b.txt"});

  const std::string root = tree.Root().substr(0, tree.Root().size() - 1);
  fs::rename(root, root + "-gone");
  EXPECT_FALSE(watch->Take(files, folders));
  fs::rename(root + "-gone", root);
}

}  // namespace
