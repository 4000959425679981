// The index never changes a search's result: over a small tree, every
// search with the index gives the rows, counts and unreadable files of the
// same search without it, right after indexing, after each kind of change
// to the tree, and with the database damaged in each way a disk can.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/index/index_update.h"
#include "tests/core/index/index_rows_fixture.h"

using namespace gleaner;
using namespace gleaner::index_rows;
namespace fs = std::filesystem;

namespace {

TEST_F(IndexRows, RowsEqualPlainSearchAfterIndexingAndEachChange) {
  WaitForSettledTree();
  const IndexBuildResult built = Build();
  ASSERT_EQ(built.error, "");
  // The index is used: most files are vouched for in most searches.
  EXPECT_GT(ExpectSameRows("right after indexing"), 50);

  tree_.Write("a.txt", "hello world\nfoo bar\nnothing here\nneedle appended\n");
  ExpectSameRows("after an append");

  RewriteKeepingMtime("sub/c.txt", "needle and Colour\nHELLO here\nfood\n");
  ExpectSameRows("after a rewrite with the old mtime");

  fs::remove(tree_.Path("sub/b.c"));
  ExpectSameRows("after a deletion");

  tree_.Write("new/added.txt", "an added needle, pm-runtime\n");
  ExpectSameRows("after an addition");

  fs::rename(tree_.Path("words.txt"), tree_.Path("sub/renamed.txt"));
  ExpectSameRows("after a rename");

  // The folder's own mtime put back: only its ctime tells the listing changed.
  struct stat folder;
  ASSERT_EQ(stat(tree_.Path("sub").c_str(), &folder), 0);
  tree_.Write("sub/quiet.txt", "a quiet needle, hello world\n");
  const timespec times[2] = {folder.st_atim, folder.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, tree_.Path("sub").c_str(), times, 0), 0);
  ExpectSameRows("after an addition to a folder whose mtime was put back");

  tree_.Write("made/er/x.txt", "a made needle, colour\n");
  fs::rename(tree_.Path("deep"), tree_.Path("old-deep"));
  fs::rename(tree_.Path("made"), tree_.Path("deep"));
  ExpectSameRows("after a folder was replaced by a rename");

  fs::remove(tree_.Path("a.txt"));
  tree_.Write("a.txt/inner.txt", "hello world inside, needle\n");
  ExpectSameRows("after a file turned into a folder");

  ExpectSameRows("with no legacy code page", "");
  ExpectSameRows("with another legacy code page", "ISO-8859-2");
}

// The files a search met new or changed are read again alone; afterwards
// the index vouches for them and the rows are still the plain search's.
TEST_F(IndexRows, AnUpdateReadsTheChangedFilesAloneAndVouchesForThemAfter) {
  WaitForSettledTree();
  ASSERT_EQ(Build().error, "");
  tree_.Write("a.txt", "hello world\nfoo bar\nnothing here\nneedle appended\n");
  RewriteKeepingMtime("sub/c.txt", "needle and Colour\nHELLO here\nfood\n");
  fs::remove(tree_.Path("sub/b.c"));
  tree_.Write("new/added.txt", "an added needle, pm-runtime\n");
  WaitForSettledTree();

  const IndexedSearch before = OpenIndexedSearch(CacheFolder(), tree_.Root(), "needle", std::string(kDefaultLegacyEncoding));
  ASSERT_NE(before.filter, nullptr);
  Run({"needle"}, before.filter, std::string(kDefaultLegacyEncoding), 3);
  EXPECT_EQ(before.staleFiles(), 3);
  const std::optional<std::vector<std::string>> stale = before.stalePaths();
  ASSERT_TRUE(stale.has_value());
  std::vector<std::string> sorted = *stale;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"a.txt", "new/added.txt", "sub/c.txt"}));

  IndexBuildOptions options;
  options.cacheFolder = CacheFolder();
  options.legacyEncoding = std::string(kDefaultLegacyEncoding);
  IndexBuildProgress progress;
  const IndexUpdateResult updated = UpdateIndex(tree_.Root(), *stale, options, progress);
  ASSERT_EQ(updated.error, "");
  EXPECT_EQ(updated.read, 3);
  ExpectSameRows("after an update");

  const IndexedSearch after = OpenIndexedSearch(CacheFolder(), tree_.Root(), "needle", std::string(kDefaultLegacyEncoding));
  ASSERT_NE(after.filter, nullptr);
  Run({"needle"}, after.filter, std::string(kDefaultLegacyEncoding), 3);
  EXPECT_EQ(after.staleFiles(), 0);
  // Read again, the changed files are candidates by what they hold now.
  const IndexedSearch absent = OpenIndexedSearch(CacheFolder(), tree_.Root(), "zzqqzz", std::string(kDefaultLegacyEncoding));
  EXPECT_EQ(absent.candidates, 0);

  // An index read with another decoding is not updated: it is built again.
  const IndexUpdateResult refused = UpdateIndex(tree_.Root(), {"a.txt"}, IndexBuildOptions{CacheFolder(), "", 0}, progress);
  EXPECT_NE(refused.error.find("another decoding"), std::string::npos) << refused.error;
}

TEST_F(IndexRows, ADamagedLockedOrOlderDatabaseGivesAPlainSearch) {
  ASSERT_EQ(Build().error, "");
  const std::string db = Database();
  const std::string good = cache_.Path("good.sqlite");
  fs::copy_file(db, good);
  auto restore = [&] {
    fs::remove_all(db);
    fs::copy_file(good, db);
  };

  fs::resize_file(db, 4096);
  ExpectSameRows("truncated to a page", std::string(kDefaultLegacyEncoding), false);
  restore();
  fs::resize_file(db, fs::file_size(db) / 2);
  ExpectSameRows("truncated to half", std::string(kDefaultLegacyEncoding), false);

  fs::remove(db);
  fs::create_directory(db);
  ExpectSameRows("made a directory", std::string(kDefaultLegacyEncoding), false);
  restore();

  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
  ExpectSameRows("of an older version", std::string(kDefaultLegacyEncoding), false);
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA user_version=1; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  ExpectSameRows("locked", std::string(kDefaultLegacyEncoding), false);
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);

  const IndexedSearch missing = OpenIndexedSearch(cache_.Path("elsewhere/"), tree_.Root(), "needle", "");
  EXPECT_EQ(missing.filter, nullptr);
  EXPECT_EQ(missing.status, "");
}

// The files other indexes leave out are in this one, read as the matcher
// reads them, and a search through it finds them.
TEST_F(IndexRows, HiddenEmptyLongManyTrigramAndEncodedFilesAreIndexed) {
  WaitForSettledTree();
  ASSERT_EQ(Build().error, "");
  IndexReader reader;
  ASSERT_EQ(reader.Open(Database()), "");
  std::vector<IndexedFile> files;
  ASSERT_EQ(reader.LoadFiles(files), "");
  for (const char* name : {".hidden", "empty.txt", "long.txt", "noise.bin", "utf16.txt", "cp1252.txt"}) {
    bool held = false;
    for (const IndexedFile& f : files)
      if (f.path == name) held = (f.flags & kAlwaysSearch) == 0;
    EXPECT_TRUE(held) << name;
  }
  const std::vector<std::pair<std::string, std::string>> finds = {
      {"secret needle", ".hidden"},
      {"xxx needle", "long.txt"},
      {" binary needle ", "noise.bin"},
      {"Gr\xc3\xbc\xc3\x9f" "e needle", "utf16.txt"},
      {"caf\xc3\xa9 na\xc3\xafve needle", "cp1252.txt"},
  };
  for (const auto& [pattern, name] : finds) {
    const IndexedSearch indexed =
        OpenIndexedSearch(CacheFolder(), tree_.Root(), pattern, std::string(kDefaultLegacyEncoding));
    ASSERT_NE(indexed.filter, nullptr) << pattern << ": " << indexed.status;
    EXPECT_LE(indexed.candidates, 2) << pattern;  // "e needle" is in two files
    const Outcome o = Run({pattern}, indexed.filter, std::string(kDefaultLegacyEncoding), 1);
    ASSERT_EQ(o.rows.size(), 1u) << pattern;
    EXPECT_EQ(o.rows[0].FileName, name);
  }
  const IndexedSearch weak = OpenIndexedSearch(CacheFolder(), tree_.Root(), "e", "");
  EXPECT_EQ(weak.filter, nullptr);
  EXPECT_NE(weak.status, "");
}

}  // namespace
