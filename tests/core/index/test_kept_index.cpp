// The index kept between searches lists a folder again only when its stat
// says it changed, and gives a walk's files in the walk's own order.
#include "core/index/kept_index.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/index/index_build.h"
#include "core/index/index_location.h"
#include "core/walk/treescan.h"
#include "tests/common/settled_tree.h"
#include "tests/core/fixture.h"

namespace gleaner {
namespace {

// Each test starts from a small settled tree, an index built over it and kept_ loaded from that
// index. The tests then change the tree or the candidate flags, call Refresh, and compare the
// paths Walk gives with those a TTreeScanner finds on disk.
class KeptIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "B.txt", ".hidden.txt", "sub/c.txt", "sub/D.md", "sub/deeper/e.txt", "z/f.txt"})
      tree_.Write(name, std::string("text of ") + name + "\n");
    tree_.MakeFolder("empty");
    // Folders changed less than 2 s before their listing are listed again, so without this wait a
    // second Refresh on an untouched tree could count more than 0.
    ASSERT_TRUE(fixture::WaitForSettledTree(tree_.Root(), cache_.Root()));
    IndexBuildOptions options;
    options.cacheFolder = cache_.Path("index/");
    options.threads = 2;
    IndexBuildProgress progress;
    const IndexBuildResult built = BuildIndex(tree_.Root(), options, progress);
    ASSERT_EQ(built.error, "");
    database_ = built.database;
    Reload();
  }

  void Reload() {
    IndexReader reader;
    ASSERT_EQ(reader.Open(database_), "");
    ASSERT_EQ(kept_.Load(database_, reader), "");
    // One flag for each indexed file, by its position in Files()->files; all false means no file
    // is a candidate, so each unchanged one can be vouched for.
    search_.assign(kept_.Files()->files.size(), false);
  }

  // The walk's files from the kept index ("=" after a vouched one).
  std::vector<std::string> Listed(const std::string& mask) {
    std::vector<std::string> out;
    const std::optional<ListedWalk> walk = kept_.Walk(WalkStart(tree_.Root()), "", mask, search_);
    EXPECT_TRUE(walk.has_value());
    if (!walk) return out;
    for (const ListedWalkFolder& folder : walk->folders) {
      // The files of all folders share one array and each folder holds a run of it: firstFile 3
      // with files 2 covers entries 3 and 4.
      for (size_t i = folder.firstFile; i < folder.firstFile + folder.files; ++i)
        out.push_back(folder.path + std::string(walk->files[i].name) + (walk->files[i].known ? "=" : ""));
    }
    return out;
  }

  // The expected list, read from the disk without the index; comparing whole vectors checks the
  // order as well as the names.
  std::vector<std::string> Scanned(const std::string& mask) {
    std::vector<std::string> out;
    TTreeScanner scanner;
    scanner.InitialDirectory = tree_.Root();
    scanner.FileMask = mask;
    scanner.KeepScanning = true;
    scanner.OnFileFound = [&](TTreeScanner& s) { out.push_back(s.FileFound()); };
    scanner.Scan();
    return out;
  }

  static std::vector<std::string> Unmarked(std::vector<std::string> paths) {
    for (std::string& p : paths)
      if (!p.empty() && p.back() == '=') p.pop_back();
    return paths;
  }

  fixture::TempFolder tree_, cache_;
  std::string database_;
  KeptIndex kept_;
  std::vector<bool> search_;
};

TEST_F(KeptIndexTest, GivesTheWalksFilesInItsOrderAndVouchesForTheUnchanged) {
  kept_.Refresh("", nullptr, 2);
  EXPECT_EQ(kept_.Listed(), 5);  // the folder, sub, sub/deeper, z, empty
  for (const char* mask : {"*", "*.txt", "?.*", "*.MD", "nothing"}) {
    const std::vector<std::string> listed = Listed(mask);
    EXPECT_EQ(Unmarked(listed), Scanned(mask)) << mask;
    for (const std::string& p : listed) EXPECT_EQ(p.back(), '=') << p;
  }
  // A candidate of the run is never vouched for.
  search_[kept_.Files()->byPath.at("sub/c.txt")] = true;
  // The expected path has no "=", so the comparison fails if the flagged file is still vouched
  // for.
  EXPECT_EQ(Listed("c.txt"), std::vector<std::string>{tree_.Path("sub/c.txt")});
}

TEST_F(KeptIndexTest, ListsAgainOnlyTheFoldersWhoseStatChanged) {
  kept_.Refresh("", nullptr, 2);
  kept_.Refresh("", nullptr, 2);
  // The first Refresh listed the folders; 0 here also shows that Listed() counts the last Refresh
  // alone, not a running total.
  EXPECT_EQ(kept_.Listed(), 0);

  struct Change {
    const char* what;
    std::function<void()> make;
    // Rewriting a file in place leaves its folder's entries alone, hence 0; turning z/f.txt into a
    // folder changes z and adds a folder, hence 2.
    int64_t listed;  // the folders it changed
    std::string unvouched;  // a file now searched, relative
  };
  const std::vector<Change> changes = {
      {"a file rewritten in place", [&] { tree_.Write("a.txt", "new text\n"); }, 0, "a.txt"},
      {"a file added to sub, sub's mtime put back",
       [&] {
         struct stat before;
         ASSERT_EQ(stat(tree_.Path("sub").c_str(), &before), 0);
         tree_.Write("sub/new.txt", "added\n");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         // utimensat restores the mtime but itself moves the ctime on, so the folder's stat still
         // differs.
         ASSERT_EQ(utimensat(AT_FDCWD, tree_.Path("sub").c_str(), times, 0), 0);
       },
       1, "sub/new.txt"},
      {"a file turned into a folder",
       [&] {
         std::filesystem::remove(tree_.Path("z/f.txt"));
         tree_.Write("z/f.txt/g.txt", "inside\n");
       },
       2, "z/f.txt/g.txt"},
  };
  // A folder changed less than 2 s before its listing is listed again
  // until it settles: the last change's folders may come again.
  int64_t unsettled = 0;
  for (const Change& change : changes) {
    change.make();
    kept_.Refresh("", nullptr, 2);
    EXPECT_GE(kept_.Listed(), change.listed) << change.what;
    // The changes build on one another: the bounds are 0 to 0, then 1 to 1, then 2 to 3, as sub
    // may be listed once more in the third round.
    EXPECT_LE(kept_.Listed(), change.listed + unsettled) << change.what;
    unsettled = change.listed;
    const std::vector<std::string> listed = Listed("*");
    EXPECT_EQ(Unmarked(listed), Scanned("*")) << change.what;
    bool searched = false;
    // A vouched path ends in "=" and cannot equal the plain path, so a match means the file is
    // listed and will be searched.
    for (const std::string& p : listed) searched = searched || p == tree_.Path(change.unvouched);
    EXPECT_TRUE(searched) << change.what;
  }
}

TEST_F(KeptIndexTest, AStartFolderThatIsGoneGivesNoList) {
  kept_.Refresh("sub", nullptr, 2);
  // Shows that the same call gives a list while the folder exists, so the missing list below comes
  // from the rename.
  EXPECT_TRUE(kept_.Walk(WalkStart(tree_.Path("sub")), "sub", "*", search_).has_value());
  std::filesystem::rename(tree_.Path("sub"), tree_.Path("moved"));
  kept_.Refresh("sub", nullptr, 2);
  EXPECT_FALSE(kept_.Walk(WalkStart(tree_.Path("sub")), "sub", "*", search_).has_value());
}

}  // namespace
}  // namespace gleaner
