// The folder list (Dir1): the chain down to the current folder, its
// subfolders in order, opening by Enter or double click, and re-reading.
#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include "platform/widgets/DirectoryListBox.h"
#include "tests/ui/qt_main.h"
#include "tests/ui/fixtures.h"

namespace gleaner::testing {
namespace {

// Drives a real folder list over a small temporary tree and compares its rows and current folder
// with paths built by the tests. EntryPaths and RowOf read each row's path through EntryPath, not
// its displayed text. The fixture builds the tree and opens its "top" folder before each test. The
// tests then change the folder by SetDirectory, key or mouse, or alter the disk and call Refresh.
std::vector<std::string> EntryPaths(const TDirectoryListBox& list) {
  std::vector<std::string> paths;
  for (int row = 0; row < list.count(); ++row) paths.push_back(TDirectoryListBox::EntryPath(list.item(row)));
  return paths;
}

// Gives -1 for a path that is not listed, which the tests also use to check absence.
int RowOf(const TDirectoryListBox& list, const std::string& path) {
  for (int row = 0; row < list.count(); ++row) {
    if (TDirectoryListBox::EntryPath(list.item(row)) == path) return row;
  }
  return -1;
}

class FolderList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dot folder here and the plain file below must not show up: the first test compares the
    // whole list, and neither is in its expected rows.
    for (const char* name : {"top/gamma", "top/Alpha", "top/beta", "top/.hidden"}) dir.Make(name);
    std::ofstream(dir.path() + "/top/afile") << "not a folder";
    ASSERT_TRUE(list.SetDirectory(top));
  }

  // Members are built in the order declared, and the order matters: the application before the
  // list, and dir before top, which is made from its path.
  QApplication& application = TestApplication();  // before any widget
  TempDir dir;
  std::string top = dir.path() + "/top";
  TDirectoryListBox list;
};

TEST_F(FolderList, ShowsTheChainFromTheRootThenTheSortedSubfolders) {
  std::vector<std::string> expected;
  std::string path;
  for (const auto& part : std::filesystem::path(top)) {
    // The path's first part is the root itself. Joining it like the others would give "//name", so
    // it is skipped here and put in front after the loop.
    if (part == "/") continue;
    path += "/" + part.string();
    expected.push_back(path);
  }
  expected.insert(expected.begin(), "/");
  for (const char* name : {"Alpha", "beta", "gamma"}) expected.push_back(top + "/" + name);
  EXPECT_EQ(EntryPaths(list), expected);
  EXPECT_EQ(list.item(0)->text(), "/");
  EXPECT_EQ(list.currentRow(), RowOf(list, top));
  EXPECT_EQ(list.Directory(), top);
}

TEST_F(FolderList, DirectoryIsNormalisedAndOnlyAFolderIsAccepted) {
  struct Case { std::string asked; bool accepted; std::string directory; };
  // The rows run in order on one list. A refused folder must leave the last accepted one in place,
  // so the final two still report "/" from the third.
  const Case cases[] = {
      {top + "/./beta//", true, top + "/beta"},
      {top + "/beta/..", true, top},
      {"/", true, "/"},
      {top + "/afile", false, "/"},
      {top + "/missing", false, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(list.SetDirectory(c.asked), c.accepted);
    EXPECT_EQ(list.Directory(), c.directory);
  }
}

TEST_F(FolderList, EnterOpensTheHighlightedFolder) {
  QSignalSpy changes(&list, &TDirectoryListBox::Change);
  list.setCurrentRow(RowOf(list, top + "/beta"));
  EXPECT_EQ(list.Directory(), top);  // highlighting alone opens nothing
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(list.Directory(), top + "/beta");
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(FolderList, DoubleClickOpensAFolderOfTheChain) {
  list.resize(300, 600);
  list.show();
  const std::string parent = std::filesystem::path(top).parent_path().string();
  QListWidgetItem* entry = list.item(RowOf(list, parent));
  // A long chain may put the entry outside the view; the click needs its rectangle inside the
  // viewport.
  list.scrollToItem(entry);
  const QPoint centre = list.visualItemRect(entry).center();
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(list.Directory(), parent);
}

TEST_F(FolderList, ReportsEveryMouseButtonPressed) {
  list.show();
  QSignalSpy presses(&list, &TDirectoryListBox::MouseDown);
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, {5, 5});
  ASSERT_EQ(presses.count(), 1);
  EXPECT_EQ(presses[0][0].value<Qt::MouseButton>(), Qt::RightButton);
}

TEST_F(FolderList, RefreshSeesNewFoldersAndLeavesARemovedOne) {
  dir.Make("top/delta");
  EXPECT_EQ(RowOf(list, top + "/delta"), -1);
  list.Refresh();
  // The new folder must land in sorted place, between beta and gamma, and not at the end.
  EXPECT_EQ(RowOf(list, top + "/delta"), RowOf(list, top + "/beta") + 1);

  ASSERT_TRUE(list.SetDirectory(top + "/delta"));
  // The current folder itself disappears, and Refresh must fall back to its parent.
  std::filesystem::remove(top + "/delta");
  list.Refresh();
  EXPECT_EQ(list.Directory(), top);
}

TEST_F(FolderList, NamesThatAreNotTextKeepTheirBytes) {
  // The bytes ff and fe never occur in UTF-8, so a path rebuilt from the row's text would name
  // another folder. The line break checks that such a name still makes one entry.
  const std::string odd = top + "/odd\xff\xfe name\nline";
  std::filesystem::create_directory(odd);
  list.Refresh();
  const int row = RowOf(list, odd);
  // Stops here on -1, since the key press below would otherwise act without the intended row.
  ASSERT_GE(row, 0);
  list.setCurrentRow(row);
  QTest::keyClick(&list, Qt::Key_Enter);
  EXPECT_EQ(list.Directory(), odd);
  EXPECT_TRUE(std::filesystem::is_directory(list.Directory()));
}

}  // namespace
}  // namespace gleaner::testing
