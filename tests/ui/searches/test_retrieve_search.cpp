// Saved searches through the main window and the Retrieve Search dialog on
// a real store file: the list newest first and rebuilt on every activation,
// putting a search back, the refusals, and texts beyond ASCII.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <filesystem>

#include "platform/registry/SavedSearchStore.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "ui/prefs_fixture.h"
#include "ui/searches/Searches.h"

namespace gleaner::testing {
namespace {

// Fields in the order directory, text, specs. The list shows the specs before the text, so Cells
// swaps these two when it builds the expected row.
struct Search {
  std::string directory, text, specs;
};

class RetrieveSearchTest : public DialogTest {
 protected:
  void SetUp() override { MakeWindow(); }
  // Showing the dialog also activates it, and activation is what fills the list, so callers can
  // read rows as soon as this returns. Each call makes a new dialog.
  std::unique_ptr<TfrmSearches> Open() {
    auto dialog = std::make_unique<TfrmSearches>(*frm);
    ShowActive(dialog.get());
    return dialog;
  }
  // Saves through the main window, as its Save Search command does.
  void Save(const Search& search) {
    // The window's own fields are what gets saved, so a Save leaves the window on this search.
    // Tests that look for a change set the fields to something else afterwards.
    ASSERT_TRUE(frm->Dir1->SetDirectory(search.directory)) << search.directory;
    frm->cboSearch->setEditText(QString::fromStdString(search.text));
    frm->txtFilespec->setText(QString::fromStdString(search.specs));
    recorder.boxes.clear();
    frm->SaveSearch1Click();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Search saved");
    // Emptied again so that a test can end by expecting no boxes at all, without counting the
    // "Search saved" ones.
    recorder.boxes.clear();
  }
  // The order is part of the contract: Ticks returns its values in it, and expected vectors are
  // written in it. The first seven are the options a search saves; the last, chkSearchListed, is
  // not saved.
  std::vector<QCheckBox*> Boxes() const {
    return {frm->chkTextFiles, frm->chkBinaryFiles, frm->chkInclSub, frm->chkSearchZip,
            frm->chkCase,      frm->chkWord,        frm->chkLiteral, frm->chkSearchListed};
  }
  std::vector<bool> Ticks() const {
    std::vector<bool> ticks;
    for (QCheckBox* box : Boxes()) ticks.push_back(box->isChecked());
    return ticks;
  }
  static QStringList Row(const TfrmSearches& dialog, int row) {
    QStringList cells;
    for (int column = 0; column < 4; ++column) cells << dialog.lstSearches->Text(row, column);
    return cells;
  }
  // The row of S, its options named as the list shows them.
  static QStringList Cells(const Search& s, const char* options) {
    return {QString::fromStdString(s.directory), QString::fromStdString(s.specs),
            QString::fromStdString(s.text), QString::fromLatin1(options)};
  }
  // The entry as it will be stored: what the window shows.
  std::string Shown() const {
    // The parts are only compared as one string and never split again, so a "|" inside the search
    // text, as in "café|naïve", does no harm.
    return frm->Dir1->Directory() + "|" + frm->cboSearch->currentText().toStdString() + "|" +
           frm->txtFilespec->text().toStdString();
  }

  TempDir dirs;
};

TEST_F(RetrieveSearchTest, WithNoSavedSearchesNothingCanBeRetrievedAndCancelOrEscCloses) {
  for (const bool useEsc : {false, true}) {
    SCOPED_TRACE(useEsc ? "Esc" : "Cancel");
    auto dialog = Open();
    EXPECT_EQ(dialog->lstSearches->RowCount(), 0);
    EXPECT_FALSE(dialog->lstSearches->isEnabled());
    EXPECT_FALSE(dialog->cmdRetrieve->isEnabled());
    if (useEsc) {
      QTest::keyClick(dialog.get(), Qt::Key_Escape);
    } else {
      dialog->cmdCancel->click();
    }
    // Visibility is what shows the closing: Rejected is also the result of a QDialog that nobody
    // has answered yet.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(RetrieveSearchTest, ListsNewestFirstAndIsBuiltAfreshOnEveryActivation) {
  const Search a{dirs.Make("a"), "alpha", "*.txt"};
  const Search b{dirs.Make("b"), "be+ta", "*.c, *.h"};
  Save(a);
  // Ticks all eight boxes, yet the expected text names seven options, since "Search listed files
  // only" is not saved. Search a was saved before this, with the boxes as the window starts: text
  // and binary.
  for (QCheckBox* box : Boxes()) box->setChecked(true);
  Save(b);
  Save(b);  // no test for duplicates: two rows

  auto dialog = Open();
  ASSERT_EQ(dialog->lstSearches->RowCount(), 3);
  const char* all = "Text, Binary, Subdirectories, Zip, Case-sensitive, Whole words, Literal";
  EXPECT_EQ(Row(*dialog, 0), Cells(b, all));
  EXPECT_EQ(Row(*dialog, 1), Cells(b, all));
  EXPECT_EQ(Row(*dialog, 2), Cells(a, "Text, Binary"));
  EXPECT_TRUE(dialog->lstSearches->isEnabled());
  EXPECT_TRUE(dialog->cmdRetrieve->isEnabled());
  EXPECT_EQ(dialog->lstSearches->SelectedRow(), 0);
  EXPECT_TRUE(dialog->lstSearches->hasFocus());

  // Another copy of the program saves while the dialog is in the background;
  // coming back lists it first and selects the first row anew.
  dialog->lstSearches->SelectRow(2);
  QWidget other;
  ShowActive(&other);
  const SavedSearch c{dirs.Make("c"), "gamma", "*.md", ""};
  // Writes to the store directly, past both the window and the dialog, so the dialog can learn of
  // the new entry only by reading again when it becomes active.
  ASSERT_FALSE(AddSavedSearch(c).error);
  ShowActive(dialog.get());
  ASSERT_EQ(dialog->lstSearches->RowCount(), 4);
  EXPECT_EQ(Row(*dialog, 0), Cells({c.Directory, c.SearchText, c.FileSpecs}, "None"));
  EXPECT_EQ(dialog->lstSearches->SelectedRow(), 0);
  EXPECT_TRUE(recorder.boxes.empty());
}

// The older search is saved with every box ticked and the newer with none, and the older one is
// retrieved from row 1. A retrieval that took the preselected row 0 would bring back the wrong
// texts.
TEST_F(RetrieveSearchTest, RetrievingPutsBackDirectoryTextAndFilesAndLeavesTheOptionBoxes) {
  const Search older{dirs.Make("older"), "needle", "*.log"};
  const Search newer{dirs.Make("newer"), "other", "*.*"};
  for (QCheckBox* box : Boxes()) box->setChecked(true);
  Save(older);
  for (QCheckBox* box : Boxes()) box->setChecked(false);
  Save(newer);
  enum class Way { Button, DoubleClick };
  for (const Way way : {Way::Button, Way::DoubleClick}) {
    SCOPED_TRACE(way == Way::Button ? "button" : "double click");
    ASSERT_TRUE(frm->Dir1->SetDirectory(dirs.path()));
    frm->cboSearch->setEditText("before");
    frm->txtFilespec->setText("*.before");
    // One box ticked and seven clear is neither the state saved with the older search nor that of
    // the newer, so options restored from either would show in the comparison with ticks.
    frm->chkCase->setChecked(true);
    const std::vector<bool> ticks = Ticks();

    auto dialog = Open();
    if (way == Way::Button) {
      dialog->lstSearches->SelectRow(1);
      dialog->cmdRetrieve->click();
    } else {
      // visualRect answers in viewport coordinates, so the mouse events have to go to the
      // viewport, not to the list itself.
      const QRect cell = dialog->lstSearches->visualRect(dialog->lstSearches->model()->index(1, 0));
      // A double click is a click and then the second press.
      QTest::mouseClick(dialog->lstSearches->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(dialog->lstSearches->viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Shown(), older.directory + "|needle|*.log");
    EXPECT_EQ(Ticks(), ticks);
  }

  // Asked for, the options come back too: the older search had every box
  // ticked (Search listed files only is no saved option). Each opening
  // starts with the box off again.
  for (QCheckBox* box : Boxes()) box->setChecked(false);
  auto dialog = Open();
  EXPECT_FALSE(dialog->chkRestoreOptions->isChecked());
  EXPECT_FALSE(dialog->chkRestoreOptions->accessibleName().isEmpty());
  EXPECT_FALSE(dialog->chkRestoreOptions->accessibleDescription().isEmpty());
  dialog->chkRestoreOptions->setChecked(true);
  dialog->lstSearches->SelectRow(1);
  dialog->cmdRetrieve->click();
  // Seven options come back from the older search. The eighth stays clear because the loop above
  // cleared it and retrieving does not touch it.
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true, true, true, true, true, false}));
  EXPECT_FALSE(Open()->chkRestoreOptions->isChecked());
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(RetrieveSearchTest, NothingSelectedOrADirectoryThatIsGoneIsAnErrorAndTheDialogStaysOpen) {
  const std::string gone = dirs.Make("gone away");
  Save({gone, "lost", "*.txt"});
  // The directory must exist while Save runs, as the window has to enter it, so it is removed only
  // afterwards. remove takes a directory only when it is empty, which this one is.
  std::filesystem::remove(gone);
  ASSERT_TRUE(frm->Dir1->SetDirectory(dirs.path()));
  frm->cboSearch->setEditText("kept");
  frm->txtFilespec->setText("*.kept");
  const std::string before = Shown();

  struct Case {
    const char* what;
    bool select;
    std::string text;
  };
  const Case cases[] = {
      {"no row selected", false, "No search is selected"},
      {"directory gone", true, "The directory \"" + gone + "\" of this search no longer exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dialog = Open();
    ASSERT_EQ(dialog->lstSearches->RowCount(), 1);
    // Opening selects the first row by itself, so the case without a selection has to clear it
    // with -1.
    dialog->lstSearches->SelectRow(c.select ? 0 : -1);
    recorder.boxes.clear();
    dialog->cmdRetrieve->click();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text.toStdString(), c.text);
    EXPECT_EQ(recorder.boxes[0].caption, "Error");
    EXPECT_EQ(recorder.boxes[0].owner, dialog.get());
    EXPECT_TRUE(dialog->isVisible());
    // The directory is refused before the text or the specs are put back: a failed retrieval must
    // not leave the window half changed.
    EXPECT_EQ(Shown(), before);
  }
}

TEST_F(RetrieveSearchTest, AStoreThatCannotBeReadIsToldOnceAndListsNothing) {
  struct Case {
    const char* what;
    std::string store;
    std::string told;  // a part of the one message
  };
  // The first store breaks at "zz", which is no hex byte, so the file itself cannot be parsed. The
  // second parses, but holds a number where the list of searches belongs.
  const Case cases[] = {
      {"damaged file", kStoreHead + "\"Searches\"=hex(1):2f,zz\n", "could not be read"},
      {"Searches of another type", kStoreHead + "\"Searches\"=dword:00000001",
       "Invalid data type for 'Searches'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    config.WriteStore(c.store);
    recorder.boxes.clear();
    auto dialog = Open();
    EXPECT_EQ(dialog->lstSearches->RowCount(), 0);
    EXPECT_FALSE(dialog->cmdRetrieve->isEnabled());
    // The box gives the focus back to the dialog, which fills its list
    // again: the trouble is still told only once.
    QWidget other;
    ShowActive(&other);
    ShowActive(dialog.get());
    // The dialog has been activated at least twice by now, by Open and by the return from the
    // other window, and reads the store each time; still there is one box.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_TRUE(recorder.boxes[0].text.contains(QString::fromStdString(c.told)))
        << recorder.boxes[0].text.toStdString();
    EXPECT_EQ(recorder.boxes[0].owner, dialog.get());
    dialog->cmdCancel->click();
    QFile::remove(config.StorePath());
  }
}

TEST_F(RetrieveSearchTest, TextsAndDirectoriesBeyondAsciiComeBackExactly) {
  // "À" is C3 80 and "Ā" C4 80 in UTF-8: their second byte is the old
  // single-byte entry end, so they show that only the character U+0080 ends
  // an entry.
  const std::vector<Search> searches = {
      {dirs.Make("Größe"), "café|naïve", "*.txt"},
      {dirs.Make("À la carte"), "À+", "*.À"},
      {dirs.Make("日本語 フォルダ"), "検索\\s+語", "*.日本, *.txt"},
      {dirs.Make("Ā/ĀĀ"), "Ā", "Ā*"},
      {dirs.Make("emoji 🔍"), "🔍 or \"quoted\" \\ back", "*.md;*.txt"},
      // A folder name need not be UTF-8: its bytes come back as they were.
      {dirs.Make("caf\xe9 latin-1"), "caf\xc3\xa9", "*.txt"},
  };
  for (const Search& s : searches) Save(s);
  auto dialog = Open();
  ASSERT_EQ(dialog->lstSearches->RowCount(), static_cast<int>(searches.size()));
  for (size_t n = 0; n < searches.size(); ++n) {
    // Rows run newest first and the vector oldest first. With six searches row 0 is searches[5],
    // the Latin-1 folder, and row 5 is searches[0].
    const Search& s = searches[searches.size() - 1 - n];
    SCOPED_TRACE(s.directory);
    // Compares what is displayed: in Cells, fromStdString turns the lone byte E9 into a
    // replacement character. That the bytes themselves survive is checked further down through
    // Shown, which takes the directory as a plain byte string.
    EXPECT_EQ(Row(*dialog, static_cast<int>(n)), Cells(s, "Text, Binary"));
  }
  dialog.reset();
  for (size_t n = 0; n < searches.size(); ++n) {
    const Search& s = searches[searches.size() - 1 - n];
    SCOPED_TRACE(s.directory);
    // Moves away first, so that the directory found afterwards can only have come from the
    // retrieval.
    ASSERT_TRUE(frm->Dir1->SetDirectory(dirs.path()));
    auto retrieve = Open();
    retrieve->lstSearches->SelectRow(static_cast<int>(n));
    retrieve->cmdRetrieve->click();
    EXPECT_FALSE(retrieve->isVisible());
    EXPECT_EQ(Shown(), s.directory + "|" + s.text + "|" + s.specs);
  }
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(RetrieveSearchTest, AFieldHoldingATerminatorIsRefusedAndNothingIsStored) {
  Save({dirs.Make("fine"), "kept", "*.txt"});
  const std::optional<RegValue> before = StoredValue(kSearchesValue);
  // Without a stored value the later comparisons would hold between two empty optionals and prove
  // nothing.
  ASSERT_TRUE(before);
  struct Case {
    Search search;
    const char* field;
  };
  // Each case spoils one field, with U+0080 (C2 80) or with the byte 7F, and the message must name
  // that field. "a\xc2\x80" and "b" are separate literals because b is a hex digit and would be
  // read as part of the escape.
  const Case cases[] = {
      {{dirs.Make("odd\xc2\x80name"), "x", "*.txt"}, "directory"},
      {{dirs.Make("odd\x7fname"), "x", "*.txt"}, "directory"},
      {{dirs.path(), "a\xc2\x80" "b", "*.txt"}, "search text"},
      {{dirs.path(), "a\x7f" "b", "*.txt"}, "search text"},
      {{dirs.path(), "x", "*.\xc2\x80"}, "file specifications"},
      {{dirs.path(), "x", "*.\x7f"}, "file specifications"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search.directory + " " + c.search.text + " " + c.search.specs);
    ASSERT_TRUE(frm->Dir1->SetDirectory(c.search.directory));
    frm->cboSearch->setEditText(QString::fromStdString(c.search.text));
    frm->txtFilespec->setText(QString::fromStdString(c.search.specs));
    recorder.boxes.clear();
    // The command is called directly since Save expects the "Search saved" box, while here an
    // error must appear.
    frm->SaveSearch1Click();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].caption, "Error");
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(QStringLiteral("The ") + c.field + " holds"))
        << recorder.boxes[0].text.toStdString();
    EXPECT_EQ(StoredValue(kSearchesValue), before);
  }
}

TEST_F(RetrieveSearchTest, DeleteRemovesTheSelectedSearchOnlyAfterAYes) {
  TempDir dirs;
  // The older one's entry ends the newer one's (its directory is the tail
  // of the other's): only the whole entry may go.
  const Search inner{dirs.path(), "probe", "*.c"};
  // Without its leading slash the whole path is nested inside itself: for "/tmp/t" the outer
  // directory is "/tmp/t/tmp/t", which ends in the inner one. Deleting by matching a tail of the
  // stored text would cut into this entry.
  const Search outer{dirs.Make(dirs.path().substr(1)), "probe", "*.c"};
  Save(inner);
  Save(outer);
  const std::optional<RegValue> both = StoredValue(kSearchesValue);
  // No has to come first: it leaves both entries in place for the Yes pass, which again needs a
  // row 1.
  for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
    std::vector<MessageBoxRequest> asked;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& request) {
      asked.push_back(request);
      return answer;
    });
    auto dialog = Open();
    dialog->lstSearches->SelectRow(1);  // the older one, "inner"
    QTest::keyClick(dialog->lstSearches, Qt::Key_Delete);
    // Put back before the first ASSERT, which may leave the test: the handler refers to locals of
    // this loop pass and must not outlive them.
    SetMessageBoxHandler(previous);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, BoxButtons::YesNo);
    EXPECT_TRUE(asked[0].text.contains(QString::fromStdString(inner.directory)));
    if (answer == BoxAnswer::No) {
      EXPECT_EQ(StoredValue(kSearchesValue), both);
      EXPECT_EQ(dialog->lstSearches->RowCount(), 2);
      continue;
    }
    ASSERT_EQ(dialog->lstSearches->RowCount(), 1);
    EXPECT_EQ(dialog->lstSearches->Text(0, 0), QString::fromStdString(outer.directory));
    // Reads the store afresh, so the entry must be gone from there and not just from the dialog's
    // list.
    const SavedSearchRead read = ReadSavedSearches();
    ASSERT_EQ(read.searches.size(), 1u);
    EXPECT_EQ(read.searches[0].Directory, outer.directory);
  }
}

}  // namespace
}  // namespace gleaner::testing
