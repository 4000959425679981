// Searching ZIP archives through the window: members listed under their
// archive with the unpacked copy as the hidden path, the "Zip File Error"
// box for an archive that cannot be unpacked, hostile member names, and the
// extraction folders' life across runs.
#include <algorithm>
#include <zip.h>

#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

// Builds an archive through libzip so that a test picks every stored name itself, even
// "../escape.txt" or two names that collide once their folders are cut off. An ASSERT in here
// leaves only this helper: the calling test carries on with its next line.
void WriteWithLibzip(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& members) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << "zip_open " << error;
  for (const auto& [name, content] : members) {
    // The last argument 0 tells libzip that it does not own the buffer. The bytes are read only in
    // zip_close, so the content must live until then; the loop binds references into the caller's
    // vector, not copies that would die with each pass.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0)
        << zip_strerror(archive);
  }
  // libzip writes the file here, not in zip_file_add, so a failure to write shows up at this call
  // and no search may start before it.
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// content also proves that the file is there.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ZipSearchTest : public SearchWindowTest {
 protected:
  ZipSearchTest() {
    frm->chkSearchZip->setChecked(true);
    frm->chkInclSub->setChecked(true);
    tree.Make("arc");  // archives go here, their sources stay in src
  }

  // Plain joining: TempPath has to end with its separator. The name is that of the folder, not
  // always of the archive: a second same.zip is looked up as "same.zip (2)".
  std::string Folder(const std::string& archiveName) const {
    return frm->Globals().TempPath + archiveName;
  }

  // The rows as File Name | Directory | extracted copy.
  std::vector<std::string> Cells() const {
    // Columns 0, 1 and 6. An ordinary file has nothing in column 6, so its line ends in " | "; a
    // member has its archive in the Directory column and the path of its copy in column 6.
    std::vector<std::string> rows;
    for (int row = 0; row < frm->lstFiles1->RowCount(); ++row) {
      rows.push_back(TextToPath(frm->lstFiles1->Text(row, 0)) + " | " +
                     TextToPath(frm->lstFiles1->Text(row, 1)) + " | " +
                     TextToPath(frm->lstFiles1->Text(row, 6)));
    }
    return rows;
  }
};

// The member is stored as inner/m1.txt but its copy lies directly in the archive's folder, and the
// mask "*.TXT" finds it in spite of the case. The second run expects the very same copy path, so
// the first run's folder must not push the new one to a numbered name.
TEST_F(ZipSearchTest, MembersAreListedUnderTheirArchiveAndSearchedWithTheUsersMasks) {
  Write("arc/plain.txt", "abc\n");
  Write("src/inner/m1.txt", "abc\nabc\n");
  Write("src/m2.doc", "abc\n");
  Zip("src", "-r ../arc/notes.zip inner m2.doc");
  const std::string archive = tree.path() + "/arc/notes.zip";
  Search("abc", "*.TXT", "arc");
  const std::string copy = Folder("notes.zip") + "/m1.txt";
  EXPECT_EQ(Cells(), (std::vector<std::string>{"plain.txt | " + tree.path() + "/arc/ | ",
                                               "m1.txt | " + archive + " | " + copy}));
  EXPECT_EQ(frm->lstFiles1->Text(1, 2), "2");
  EXPECT_EQ(ReadAll(copy), "abc\nabc\n");
  EXPECT_EQ(frm->Globals().TempFolders, std::vector<std::string>{Folder("notes.zip")});

  Search("abc", "*.*", "arc");  // "*.*" meets the archive and every member
  EXPECT_EQ(Cells(), (std::vector<std::string>{
                         "plain.txt | " + tree.path() + "/arc/ | ",
                         "m1.txt | " + archive + " | " + copy,
                         "m2.doc | " + archive + " | " + Folder("notes.zip") + "/m2.doc"}));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ZipSearchTest, AnArchiveThatCannotBeUnpackedIsReportedAndTheRunGoesOn) {
  Write("src/secret.txt", "abc\n");
  Write("src/open.txt", "abc\n");
  // Locked with "right" while the window tries "wrong". The a- and b- prefixes put the failing
  // archive ahead of the good one in the walk, so the row of open.txt proves that the run went on
  // after the box.
  Zip("src", "-P right ../arc/a-locked.zip secret.txt");
  Zip("src", "../arc/b-open.zip open.txt");
  frm->ExtractPassword = "wrong";
  Search("abc", "*.txt", "arc");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // rfind(text, 0) == 0 means "starts with". The reason that follows the member name is the
  // extractor's own and is left open here.
  const MessageBoxRequest& box = boxes.boxes[0];
  // The box says why, in the extractor's words, after the standard text.
  EXPECT_EQ(box.text.toStdString().rfind("Error in Zip file: " + tree.path() +
                                             "/arc/a-locked.zip\n\nThis file will not be searched, but "
                                             "processing\nwill continue for other files.\n\nZip file \"" +
                                             tree.path() + "/arc/a-locked.zip\", member \"secret.txt\": ",
                                         0),
            0u)
      << box.text.toStdString();
  EXPECT_EQ(box.caption, "Zip File Error");
  EXPECT_EQ(box.icon, BoxIcon::Exclamation);
  EXPECT_EQ(box.owner, frm.get());
  EXPECT_EQ(Cells(), std::vector<std::string>{"open.txt | " + tree.path() + "/arc/b-open.zip | " +
                                              Folder("b-open.zip") + "/open.txt"});
  // What the failed archive left is deleted at once: no row points into it.
  EXPECT_EQ(frm->Globals().TempFolders, std::vector<std::string>{Folder("b-open.zip")});
  EXPECT_FALSE(fs::exists(Folder("a-locked.zip")));
}

TEST_F(ZipSearchTest, AnArchiveWithTheExtractionPasswordIsUnpacked) {
  Write("src/secret.txt", "abc\n");
  // The password is taken from the window, so the test holds whatever that value is.
  Zip("src", "-P " + frm->ExtractPassword + " ../arc/locked.zip secret.txt");
  Search("abc", "*.txt", "arc");
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(frm->lstFiles1->RowCount(), 1);
}

// Followed literally from the folder evil.zip, "../escape.txt" would land in TempPath and
// "../../deep.txt" one level higher. Each name is looked for in all these places and in the
// searched tree.
TEST_F(ZipSearchTest, HostileMemberNamesWriteNothingOutsideTheExtractionFolder) {
  WriteWithLibzip(tree.path() + "/arc/evil.zip", {{"../escape.txt", "abc\n"},
                                              {"../../deep.txt", "abc\n"},
                                              {"/abs.txt", "abc\n"}});
  Search("abc", "*.txt", "arc");
  const std::string folder = Folder("evil.zip");
  for (const char* name : {"escape.txt", "deep.txt", "abs.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(folder + "/" + name));  // cut to its last component
    EXPECT_FALSE(fs::exists(frm->Globals().TempPath + name));
    // TempPath ends with a separator, so the first parent_path only strips that: "/t/run/" gives
    // "/t/run", and the second call gives "/t", where "../../deep.txt" would arrive.
    EXPECT_FALSE(fs::exists(fs::path(frm->Globals().TempPath).parent_path().parent_path() / name));
    EXPECT_FALSE(fs::exists(tree.path() + "/" + name));
  }
  EXPECT_EQ(frm->lstFiles1->RowCount(), 3);
  EXPECT_EQ(Summary().rfind(" Found 3 matches in 3 files of 3 searched - elapsed time ", 0), 0u);
}

// Three runs in a fixed order: the first unpacks, the second searches the listed rows and so still
// needs the copies, the third starts from the directory again and has to clear them away.
TEST_F(ZipSearchTest, FoldersStayForAListedRunAndGoWithTheNextOrdinaryOne) {
  Write("src/m.txt", "abc\n");
  Zip("src", "../arc/pack.zip m.txt");
  Search("abc", "*.txt", "arc");
  const std::string folder = Folder("pack.zip");
  ASSERT_TRUE(fs::exists(folder + "/m.txt"));

  frm->chkSearchListed->setChecked(true);
  Search("abc", "");
  EXPECT_TRUE(fs::exists(folder + "/m.txt"));
  // Found again in its folder, outside the zip phase: an ordinary row.
  EXPECT_EQ(Cells(), std::vector<std::string>{"m.txt | " + folder + "/ | "});

  // With the box still ticked the third run would unpack pack.zip anew under the same name, and
  // the check below could not tell a deleted folder from a kept one.
  frm->chkSearchZip->setChecked(false);
  Search("abc", "*.txt", "arc");
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(frm->Globals().TempFolders.empty());
}

// The second archive gets the folder "same.zip (2)" so that its copies do not mix with the first
// one's. The members differ in name and content, which shows a row paired with the wrong archive.
// The line "abc abc" adds one to the summary, not two: matching lines are counted.
TEST_F(ZipSearchTest, SameNamedArchivesInTwoFoldersAreListedEachUnderItsOwn) {
  Write("src/x.txt", "abc\n");
  Write("src/y.txt", "abc abc\n");
  tree.Make("arc/one");
  tree.Make("arc/two");
  Zip("src", "../arc/one/same.zip x.txt");
  Zip("src", "../arc/two/same.zip y.txt");
  Search("abc", "*.txt", "arc");
  const std::string one = tree.path() + "/arc/one/same.zip";
  const std::string two = tree.path() + "/arc/two/same.zip";
  EXPECT_EQ(Cells(), (std::vector<std::string>{
                         "x.txt | " + one + " | " + Folder("same.zip") + "/x.txt",
                         "y.txt | " + two + " | " + Folder("same.zip (2)") + "/y.txt"}));
  EXPECT_EQ(ReadAll(Folder("same.zip (2)") + "/y.txt"), "abc abc\n");
  EXPECT_EQ(Summary().rfind(" Found 2 matches in 2 files of 2 searched - elapsed time ", 0), 0u);
}

TEST_F(ZipSearchTest, AnArchiveMetByTheTypedStarAndTheAddedZipMaskIsListedOnce) {
  Write("src/m.txt", "abc\n");
  Zip("src", "../arc/pack.zip m.txt");
  Search("abc", "*", "arc");  // walked as "*" and as the added "*.ZIP"
  EXPECT_EQ(Cells(), std::vector<std::string>{"m.txt | " + tree.path() + "/arc/pack.zip | " +
                                              Folder("pack.zip") + "/m.txt"});
  // Had the archive been taken twice, the second pass would show up here as a repeated entry, and
  // below as a further folder.
  EXPECT_EQ(frm->Globals().ZipFiles, std::vector<std::string>{tree.path() + "/arc/pack.zip"});
  EXPECT_EQ(frm->Globals().TempFolders, std::vector<std::string>{Folder("pack.zip")});
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ZipSearchTest, CopiesWithoutRowsAreDeletedAfterTheWalkAndThoseWithRowsServeTheViewer) {
  Write("src/hit.txt", "abc\n");
  Write("src/miss.txt", "nothing here\n");
  Write("src/skip.doc", "abc\n");
  Write("src/none.txt", "nothing either\n");
  Zip("src", "../arc/a-mixed.zip hit.txt miss.txt skip.doc");
  Zip("src", "../arc/b-empty.zip none.txt");
  Search("abc", "*.txt", "arc");
  EXPECT_EQ(Cells(), std::vector<std::string>{"hit.txt | " + tree.path() + "/arc/a-mixed.zip | " +
                                              Folder("a-mixed.zip") + "/hit.txt"});
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(frm->Globals().TempPath)) {
    // The run's own lock file says whose the folder is; it is no unpacked copy.
    if (entry.path().filename() != "gleaner.lock") left.push_back(entry.path().string());
  }
  // Directory iteration has no defined order. Sorted, the folder comes before its own file, being
  // a prefix of that path.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{Folder("a-mixed.zip"), Folder("a-mixed.zip") + "/hit.txt"}));
  EXPECT_EQ(frm->Globals().TempFolders, std::vector<std::string>{Folder("a-mixed.zip")});

  // The kept copy is what the row's match list reads.
  frm->lstFiles1->SelectRow(0);
  EXPECT_EQ(ReadAll(Folder("a-mixed.zip") + "/hit.txt"), "abc\n");
}

// With their folders cut off, all three members want the same name; X.TXT counts as a collision
// although only its case differs. The members hold one, two and three matching lines, so the count
// in column 2 tells which one each renamed copy came from.
TEST_F(ZipSearchTest, MembersWhoseNamesCollideAreAllSearchedAndListed) {
  WriteWithLibzip(tree.path() + "/arc/flat.zip", {{"a/x.txt", "abc\n"},
                                                  {"b/x.txt", "abc\nabc\n"},
                                                  {"c/X.TXT", "abc\nabc\nabc\n"}});
  Search("abc", "*.txt", "arc");
  const std::string archive = tree.path() + "/arc/flat.zip";
  // In the walk's order: a blank sorts before the dot.
  EXPECT_EQ(Cells(), (std::vector<std::string>{
                         "x (2).txt | " + archive + " | " + Folder("flat.zip") + "/x (2).txt",
                         "X (3).TXT | " + archive + " | " + Folder("flat.zip") + "/X (3).TXT",
                         "x.txt | " + archive + " | " + Folder("flat.zip") + "/x.txt"}));
  // Row 0 is b/x.txt with two lines, row 1 is c/X.TXT with three and row 2 is a/x.txt with one.
  EXPECT_EQ(frm->lstFiles1->Text(0, 2), "2");
  EXPECT_EQ(frm->lstFiles1->Text(1, 2), "3");
  EXPECT_EQ(frm->lstFiles1->Text(2, 2), "1");
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace gleaner::testing
