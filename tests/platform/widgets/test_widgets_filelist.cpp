// The file list box (File1 of the directory listing): which entries of a
// folder it lists, in which order, and how selections come back as bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/widgets/FileListBox.h"
#include "tests/ui/fixtures.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {
namespace {

// Each test runs on its own fixture, whose SetUp fills a temporary folder with twelve entries, six
// of which belong in the list. The folder is then read back either through ListedFileNames, which
// takes a path and a mask, or through a TFileListBox pointed at it with SetDirectory. The tests
// compare names as raw bytes, so one file name is deliberately not valid UTF-8. Changing the
// entries made in SetUp changes the expected lists and the row count of six.
class FileList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hex escape ends at the '-', which is no hex digit, so this name starts with the single
    // byte 0xFF.
    for (const char* name : {"b.doc", "A.TXT", "c.txt", ".hidden", "noext", "\xff-raw"}) {
      std::ofstream(dir.path() + "/" + name) << "x";
    }
    dir.Make("subfolder");
    dir.Make(".hiddenfolder");
    // Link targets are relative to the folder holding the link, and symlink() succeeds even when
    // the target does not exist, as for "dangling".
    ASSERT_EQ(symlink("c.txt", (dir.path() + "/link-to-file").c_str()), 0);
    ASSERT_EQ(symlink("subfolder", (dir.path() + "/link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir.path() + "/dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  }

  // Bound before any test body runs, because Qt needs a QApplication before the first widget is
  // built.
  QApplication& application = TestApplication();
  TempDir dir;
};

TEST_F(FileList, ListsOrdinaryVisibleFilesInTheWalksOrder) {
  const std::vector<std::string> expected = {"A.TXT", "b.doc", "c.txt", "link-to-file", "noext",
                                             "\xff-raw"};
  std::vector<std::string> names = ListedFileNames(dir.path(), "*.*");
  // Where the undecodable name sorts is the collation's business; that it is
  // listed, with its bytes, is ours.
  ASSERT_EQ(names.size(), expected.size());
  // This form of is_permutation reads as many expected elements as there are names, so the sizes
  // must already be equal.
  EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), expected.begin()));
  names.erase(std::remove(names.begin(), names.end(), "\xff-raw"), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "b.doc", "c.txt", "link-to-file", "noext"}));
}

// "*.TXT" also finds c.txt, so case is ignored; a missing folder gives an empty list, just as an
// empty one does.
TEST_F(FileList, TheMaskChoosesAsTheWalkDoes) {
  EXPECT_EQ(ListedFileNames(dir.path(), "*.TXT"), (std::vector<std::string>{"A.TXT", "c.txt"}));
  EXPECT_EQ(ListedFileNames(dir.path(), "?.doc"), (std::vector<std::string>{"b.doc"}));
  EXPECT_TRUE(ListedFileNames(dir.path() + "/missing", "*.*").empty());
  EXPECT_TRUE(ListedFileNames(dir.path() + "/subfolder", "*.*").empty());
}

TEST_F(FileList, SelectionsComeBackFirstToLastAsBytes) {
  TFileListBox list;
  list.SetDirectory(dir.path());
  ASSERT_EQ(list.count(), 6);
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(list.Mask(), "*.*");
  EXPECT_TRUE(list.SelectedFileNames().empty());
  int raw = -1;
  for (int row = 0; row < list.count(); ++row) {
    if (list.FileName(row) == "\xff-raw") raw = row;
  }
  ASSERT_GE(raw, 0);
  const int last = list.count() - 1;
  // Picks a second row that differs from raw: with six rows, raw 5 gives 0 and raw 2 gives 5.
  const int other = raw == last ? 0 : last;
  list.item(std::max(raw, other))->setSelected(true);  // selected last to first
  list.item(std::min(raw, other))->setSelected(true);
  const std::vector<std::string> expected = {list.FileName(std::min(raw, other)),
                                             list.FileName(std::max(raw, other))};
  EXPECT_EQ(list.SelectedFileNames(), expected);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "\xff-raw"), expected.end());
  EXPECT_EQ(list.visualItemRect(list.item(0)).height(), TFileListBox::ItemHeight);
}

TEST_F(FileList, UpdateReadsTheFolderAsItIsNow) {
  TFileListBox list;
  list.SetDirectory(dir.path());
  // The temporary stream closes at the end of the statement, so the file is complete before
  // Update.
  std::ofstream(dir.path() + "/new.txt") << "x";
  ASSERT_EQ(unlink((dir.path() + "/b.doc").c_str()), 0);
  list.Update();
  std::vector<std::string> names;
  for (int row = 0; row < list.count(); ++row) names.push_back(list.FileName(row));
  EXPECT_NE(std::find(names.begin(), names.end(), "new.txt"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "b.doc"), names.end());
}

}  // namespace
}  // namespace gleaner::testing
