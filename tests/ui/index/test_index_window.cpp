// The index through the real window: a folder indexed from Preferences or
// from the folder popup, searched, changed and searched again, each search
// listing what a plain search lists; and the page's list of indexes.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <cstdlib>

#include "common/settled_tree.h"
#include "core/index/index_location.h"
#include "platform/widgets/DriveComboBox.h"
#include "ui/folders/Dirlist.h"
#include "ui/index/IndexJobs.h"
#include "ui/index/IndexPage.h"
#include "ui/index/IndexWatches.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

// Runs index builds and searches against a cache folder of the test's own, set through
// XDG_CACHE_HOME before the test body starts. A build is started from the page, the folder popup,
// the folder field's menu or a search that finds the index stale or unreadable. It goes on in the
// single IndexJobs instance, so a test waits with BuildFinished before it relies on the new index.
// Result rows show that the matches are right, and the summary tells whether the index was used.
class IndexWindow : public SearchWindowTest {
 protected:
  IndexWindow() {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied at once, since setenv may invalidate the pointer that getenv returned.
    if (old != nullptr) oldCache_ = old;
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  }
  // Runs before the cache member is destroyed, so the variable no longer names the folder when
  // that is removed. A variable that was unset is unset again, not left empty.
  ~IndexWindow() override {
    if (oldCache_) {
      setenv("XDG_CACHE_HOME", oldCache_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
  }

  // Waits for the build under way to end; its sentence.
  static std::string BuildFinished() {
    QSignalSpy finished(&IndexJobs::Instance(), &IndexJobs::Finished);
    // With no build running it returns at once instead of waiting out the two minutes. The text
    // returned then holds none of the phrases the tests look for, so the caller's check fails and
    // shows it.
    if (!IndexJobs::Instance().Running() || !finished.wait(120000)) return "<no build ended>";
    return finished.takeFirst().at(0).toString().toStdString();
  }

  // Adds the test's tree on PAGE as a user does, through Add and its folder chooser.
  void AddTreeOnThePage(IndexPage& page) {
    // The chooser is shared by all pages, so the old one is put back right after the click; the
    // replacement holds this fixture's address and must not outlive it.
    const IndexPage::FolderChooser old =
        IndexPage::SetFolderChooser([this](QWidget*) { return std::optional<std::string>(tree.path()); });
    page.cmdAddIndex->click();
    IndexPage::SetFolderChooser(old);
  }

  TempDir cache;

 private:
  std::optional<std::string> oldCache_;
};

TEST_F(IndexWindow, AFolderIndexedFromPreferencesIsSearchedThroughItAndSeesAChange) {
  Write("a.txt", "alpha needle\n");
  Write("sub/b.txt", "beta\n");
  ASSERT_TRUE(fixture::WaitForSettledTree(tree.path(), cache.path()));
  IndexPage page([] { return std::string("Windows-1252"); });
  AddTreeOnThePage(page);
  EXPECT_NE(BuildFinished().find("is indexed: 2 files"), std::string::npos);
  ASSERT_EQ(page.lstIndexes->topLevelItemCount(), 1);
  EXPECT_EQ(page.lstIndexes->topLevelItem(0)->text(0).toStdString(), RealFolder(tree.path()));
  EXPECT_FALSE(page.lstIndexes->topLevelItem(0)->text(2).isEmpty());

  // Without the tick the search would read the top folder alone and miss the later change in
  // sub/b.txt.
  frm->chkInclSub->setChecked(true);
  Search("needle", "*.*");
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt"}));
  EXPECT_NE(Summary().find("searched with the index"), std::string::npos) << Summary();

  // The index still holds the old text of this file. The new row must appear in the very next
  // search, before the rebuild has been waited for.
  Write("sub/b.txt", "beta needle\n");
  Search("needle", "*.*");
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
  // The changed file is told, and the index brought up to date behind.
  EXPECT_NE(Summary().find("1 file changed since indexing: bringing the index up to date"), std::string::npos)
      << Summary();
  // Waits for the rebuild the search started, so that the following search meets the finished
  // index.
  EXPECT_NE(BuildFinished().find("is indexed: 2 files"), std::string::npos);
  Search("needle", "*.*");
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt", "sub/b.txt"}));

  // Remove acts on the current row, so one has to be chosen first.
  page.lstIndexes->setCurrentItem(page.lstIndexes->topLevelItem(0));
  page.cmdRemoveIndex->click();
  EXPECT_EQ(page.lstIndexes->topLevelItemCount(), 0);
  Search("needle", "*.*");
  // No mention of an index at all, neither used nor being rebuilt, marks a plain search; the rows
  // must stay the same.
  EXPECT_EQ(Summary().find("index"), std::string::npos) << Summary();
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
}

// With Include subdirectories unticked the run reads one folder: the kept
// tree is not brought up to date for it (a stat of every file below), and
// the rows are still a plain search's.
TEST_F(IndexWindow, ASearchOfOneFolderLeavesTheKeptTreeForTheNextSearchOfTheWholeTree) {
  Write("a.txt", "alpha needle\n");
  Write("sub/b.txt", "beta needle\n");
  ASSERT_TRUE(fixture::WaitForSettledTree(tree.path(), cache.path()));
  IndexPage page([] { return std::string("Windows-1252"); });
  AddTreeOnThePage(page);
  EXPECT_NE(BuildFinished().find("is indexed: 2 files"), std::string::npos);
  // One reference serves the whole test: Files() is read through it after each search to see
  // whether that search filled the kept tree.
  const KeptIndex& kept = IndexWatches::Instance().Kept(RealFolder(tree.path()));

  frm->chkInclSub->setChecked(false);
  Search("needle", "*.*");
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt"}));
  EXPECT_NE(Summary().find("searched with the index"), std::string::npos) << Summary();
  // Still null after a search that did use the index, so using the index does not by itself load
  // the kept tree.
  EXPECT_EQ(kept.Files(), nullptr);

  frm->chkInclSub->setChecked(true);
  Search("needle", "*.*");
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
  EXPECT_NE(kept.Files(), nullptr);
  EXPECT_GT(kept.Listed(), 0);
}

TEST_F(IndexWindow, TheFolderPopupIndexesTheFolderWithItsProgressInTheStatusLine) {
  Write("a.txt", "alpha needle\n");
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  // Made directly and never shown; its menu action is triggered without opening the popup.
  auto* listing = new TfrmDirListing(frm.get());
  EXPECT_EQ(listing->IndexThisFolder1->text(), QStringLiteral("&Index this folder"));
  listing->IndexThisFolder1->trigger();
  EXPECT_NE(BuildFinished().find("is indexed: 1 files"), std::string::npos);
  EXPECT_NE(frm->pnlStatus->text().toStdString().find("is indexed"), std::string::npos);
  delete listing;
  // The cache folder is new for each test, so the one index found comes from this build.
  EXPECT_EQ(ListIndexes(DefaultIndexCacheFolder()).size(), 1u);
}

TEST_F(IndexWindow, TheFolderFieldsRightClickMenuIndexesTheFolder) {
  Write("a.txt", "alpha needle\n");
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  // Under this policy Qt builds the right-click menu from the widget's own actions, so the policy
  // and the action's presence together stand for opening the menu.
  ASSERT_EQ(frm->Drive1->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_TRUE(frm->Drive1->actions().contains(frm->IndexThisFolder2));
  EXPECT_EQ(frm->IndexThisFolder2->text(), QStringLiteral("&Index this folder"));
  EXPECT_FALSE(frm->IndexThisFolder2->toolTip().isEmpty());
  frm->IndexThisFolder2->trigger();
  EXPECT_NE(BuildFinished().find("is indexed: 1 files"), std::string::npos);
  ASSERT_EQ(ListIndexes(DefaultIndexCacheFolder()).size(), 1u);
  EXPECT_EQ(ListIndexes(DefaultIndexCacheFolder()).front().folder, RealFolder(tree.path()));
}

TEST_F(IndexWindow, AnUnreadableIndexGivesAPlainSearchAndIsBuiltAgain) {
  Write("a.txt", "alpha needle\n");
  // Uses the same cache folder and real path as the index itself, so the bad file lies exactly
  // where the search will look.
  const std::string database = IndexDatabasePath(DefaultIndexCacheFolder(), RealFolder(tree.path()));
  // An ofstream creates a file but not its folder, and no build has made the folder yet.
  fs::create_directories(DefaultIndexCacheFolder());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // search starts.
  std::ofstream(database) << "not a database";
  Search("needle", "*.*");
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt"}));
  EXPECT_NE(Summary().find("could not be read"), std::string::npos) << Summary();
  EXPECT_NE(Summary().find("plain search; rebuilding"), std::string::npos) << Summary();
  // The failed read itself started this build; once it ends, the next search can use the index.
  EXPECT_NE(BuildFinished().find("is indexed"), std::string::npos);
  Search("needle", "*.*");
  EXPECT_NE(Summary().find("searched with the index"), std::string::npos) << Summary();
}

}  // namespace
}  // namespace gleaner::testing
