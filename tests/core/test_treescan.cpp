// What the directory walk promises: the order of its events, which entries
// count as files, the mask rules, stopping through KeepScanning, and that
// nothing on disk (cycles, FIFOs, unreadable folders, odd names) can make it
// hang, crash or lose a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include <QLocale>
#include <algorithm>
#include <string>
#include <vector>

#include "common/without_file_overrides.h"
#include "core/walk/name_list.h"
#include "core/walk/treescan.h"
#include "deep_tree.h"
#include "fixture.h"

using gleaner::MaskMatches;
using gleaner::NameCollation;
using gleaner::NameList;
using gleaner::TTreeScanner;
using gleaner::fixture::TempFolder;

namespace {

// Runs one walk and writes its events as "enter REL", "file REL" and "done",
// REL relative to the folder's root, so an expected walk reads like a list.
class Walk {
 public:
  explicit Walk(const TempFolder& folder) : root_(folder.Root()) {
    scanner.InitialDirectory = root_;
    scanner.FileMask = "*.*";
    scanner.OnDirectoryFound = [this](TTreeScanner& s) { events.push_back("enter " + Relative(s.FileFound())); };
    scanner.OnFileFound = [this](TTreeScanner& s) { events.push_back("file " + Relative(s.FileFound())); };
    scanner.OnDirectoryDone = [this](TTreeScanner&) { events.push_back("done"); };
  }
  std::vector<std::string> Run() {
    scanner.Scan();
    return events;
  }
  std::vector<std::string> Files() {
    std::vector<std::string> files;
    for (const std::string& e : Run()) {
      if (e.rfind("file ", 0) == 0) files.push_back(e.substr(5));
    }
    return files;
  }

  TTreeScanner scanner;
  std::vector<std::string> events;

 private:
  std::string Relative(const std::string& path) const {
    return path.rfind(root_, 0) == 0 ? path.substr(root_.size()) : "OUTSIDE " + path;
  }
  std::string root_;
};

using Events = std::vector<std::string>;

// ------------------------------------------------------------------- order

TEST(TreeScanOrder, PreOrderFilesBeforeSubdirectoriesEachSortedIgnoringCase) {
  TempFolder d;
  d.Write("b.txt", "");
  d.Write("A.txt", "");
  d.Write("z/z1.txt", "");
  d.Write("Y/deep/y2.txt", "");
  d.Write("Y/y1.txt", "");
  EXPECT_EQ(Walk(d).Run(), (Events{"enter ", "file A.txt", "file b.txt",
                                   "enter Y/", "file Y/y1.txt", "enter Y/deep/", "file Y/deep/y2.txt",
                                   "done", "done",
                                   "enter z/", "file z/z1.txt", "done",
                                   "done"}));
}

TEST(TreeScanOrder, NamesDifferingOnlyInCaseAreAllReportedAndEntered) {
  TempFolder d;
  d.Write("a.txt", "");
  d.Write("A.TXT", "");
  d.Write("B.txt", "");
  d.Write("sub/x", "");
  d.Write("SUB/x", "");
  EXPECT_EQ(Walk(d).Run(), (Events{"enter ", "file A.TXT", "file a.txt", "file B.txt",
                                   "enter SUB/", "file SUB/x", "done",
                                   "enter sub/", "file sub/x", "done", "done"}));
}

TEST(TreeScanOrder, StartDirectoryGetsItsSlashAndEmptyMeansTheCurrentDirectory) {
  TempFolder d;
  d.Write("f.txt", "");
  Walk noSlash(d);
  noSlash.scanner.InitialDirectory = d.Root().substr(0, d.Root().size() - 1);
  EXPECT_EQ(noSlash.Run(), (Events{"enter ", "file f.txt", "done"}));
  EXPECT_EQ(noSlash.scanner.InitialDirectory, d.Root());

  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(d.Root().c_str()), 0);
  Walk current(d);
  current.scanner.InitialDirectory.clear();
  const Events events = current.Run();
  const std::string initial = current.scanner.InitialDirectory;
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(events, (Events{"enter ", "file f.txt", "done"}));
  EXPECT_EQ(initial, d.Root());
}

TEST(TreeScanOrder, StateAroundTheWalk) {
  TempFolder d;
  d.Write("only.txt", "");
  Walk w(d);
  bool inProgressDuringEvents = true;
  int messageRounds = 0;
  w.scanner.ProcessMessages = [&] { ++messageRounds; };
  w.scanner.OnFileFound = [&](TTreeScanner& s) { inProgressDuringEvents &= s.SearchInProgress(); };
  d.MakeFolder("one");
  d.MakeFolder("two");
  EXPECT_FALSE(w.scanner.SearchInProgress());
  w.Run();
  EXPECT_TRUE(inProgressDuringEvents);
  EXPECT_FALSE(w.scanner.SearchInProgress());
  EXPECT_EQ(messageRounds, 3);  // once per directory
  EXPECT_EQ(w.scanner.FileFound(), d.Path("two/"));  // the last path reported stays
}

// --------------------------------------------------------------- the mask

struct MaskCase {
  const char* mask;
  const char* name;
  bool matches;
};

TEST(TreeScanMask, WildcardRules) {
  const MaskCase cases[] = {
      {"*.*", "readme", true},        // also a name without a dot
      {"*.*", ".hidden", true},
      {"*", "anything.at.all", true},
      {"*.TXT", "notes.txt", true},   // letters regardless of case
      {"*.txt", "NOTES.TXT", true},
      {"*.TXT", "notes.txt.bak", false},
      {"*.TXT", "txt", false},
      {"?.c", "a.c", true},
      {"?.c", "ab.c", false},
      {"?.c", ".c", false},
      {"?.c", "\xC3\xA9.c", true},    // '?' is one character, also a multi-byte one
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"readme.*", "readme", true},   // a final ".*" also means "no extension"
      {"readme.*", "readme.md", true},
      {"readme.*", "readmes", false},
      {"*.", "README", true},         // a final dot means "no extension"
      {"*.", "Makefile", true},
      {"*.", "notes.txt", false},
      {"*.", ".hidden", false},       // its extension is "hidden"
      {"*.", "trailing.", true},      // the dot itself still matches
      {"make*.", "Makefile", true},
      {"make*.", "Makefile.am", false},
      {"make*.", "GNUmakefile", false},
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9T\xC3\xA9.TXT", true},
      {"*\xC3\x89*", "caf\xC3\xA9.txt", true},     // letters beyond ASCII fold too: "*É*" finds "é"
      {"\xC3\xA9.txt", "\xC3\x89.TXT", true},
      {"\xD0\x96*", "\xD0\xB6\xD1\x83\xD0\xBA", true},  // Ж finds жук
      {"\xC3\xA9.txt", "e.txt", false},              // folding keeps accents apart
      {"\xE2\x84\xAA*", "kelvin", true},            // the Kelvin sign (3 bytes) folds to k (1 byte)
      {"?elvin", "\xE2\x84\xAA" "elvin", true},
      {"\xE9.txt", "\xE9.txt", true},                // a stray byte matches itself
      {"\xE9.txt", "\xC3\xA9.txt", false},          // and no character
      {"*\xC3*", "\xC3\xA9", false},                // nor a part of one
      {"", "a", false},               // an empty mask matches nothing
      {"", "", false},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << "mask " << c.mask << " name " << c.name;
  }
}

TEST(TreeScanMask, DirectoriesAreNeverReportedAsFilesAndAlwaysEntered) {
  TempFolder d;
  d.Write("X.TXT/inner.txt", "");
  d.Write("other/skip.doc", "");
  d.Write("top.txt", "");
  Walk w(d);
  w.scanner.FileMask = "*.TXT";
  EXPECT_EQ(w.Run(), (Events{"enter ", "file top.txt", "enter other/", "done",
                             "enter X.TXT/", "file X.TXT/inner.txt", "done", "done"}));
}

TEST(TreeScanMask, EmptyMaskReportsNoFilesButStillEnters) {
  TempFolder d;
  d.Write("a.txt", "");
  d.Write("sub/b.txt", "");
  Walk w(d);
  w.scanner.FileMask = "";
  EXPECT_EQ(w.Run(), (Events{"enter ", "enter sub/", "done", "done"}));
}

// --------------------------------------------------------------- stopping

TEST(TreeScanStop, ClearingKeepScanningInEachEvent) {
  TempFolder d;
  d.Write("a.txt", "");
  d.Write("b.txt", "");
  d.Write("c.txt", "");
  d.Write("s1/x.txt", "");
  d.Write("s1/t/y.txt", "");
  d.Write("s2/z.txt", "");

  Walk onEnter(d);
  onEnter.scanner.OnDirectoryFound = [&](TTreeScanner& s) {
    onEnter.events.push_back("enter");
    s.KeepScanning = false;
  };
  EXPECT_EQ(onEnter.Run(), (Events{"enter", "file a.txt", "file b.txt", "file c.txt", "done"}));

  Walk onFile(d);
  onFile.scanner.OnFileFound = [&](TTreeScanner& s) {
    onFile.events.push_back("file " + s.FileFound().substr(d.Root().size()));
    if (s.FileFound() == d.Path("s1/x.txt")) s.KeepScanning = false;
  };
  EXPECT_EQ(onFile.Run(), (Events{"enter ", "file a.txt", "file b.txt", "file c.txt",
                                  "enter s1/", "file s1/x.txt", "done", "done"}));

  Walk onFirstFile(d);  // the rest of the directory is still reported
  onFirstFile.scanner.OnFileFound = [&](TTreeScanner& s) {
    onFirstFile.events.push_back("file " + s.FileFound().substr(d.Root().size()));
    s.KeepScanning = false;
  };
  EXPECT_EQ(onFirstFile.Run(), (Events{"enter ", "file a.txt", "file b.txt", "file c.txt", "done"}));

  Walk onDone(d);
  onDone.scanner.OnDirectoryDone = [&](TTreeScanner& s) {
    onDone.events.push_back("done");
    s.KeepScanning = false;
  };
  EXPECT_EQ(onDone.Run(), (Events{"enter ", "file a.txt", "file b.txt", "file c.txt",
                                  "enter s1/", "file s1/x.txt", "enter s1/t/", "file s1/t/y.txt",
                                  "done", "done", "done"}));
}

TEST(TreeScanStop, NextScanStartsAfresh) {
  TempFolder d;
  d.Write("sub/a.txt", "");
  Walk w(d);
  w.scanner.OnDirectoryFound = [&](TTreeScanner& s) { s.KeepScanning = false; };
  w.Run();
  w.scanner.OnDirectoryFound = nullptr;
  w.events.clear();
  EXPECT_EQ(w.Files(), (std::vector<std::string>{"sub/a.txt"}));
}

// ------------------------------------------------ what is on the disk

TEST(TreeScanEntries, LinksToFilesCountDirectoryLinksAreNotFollowed) {
  TempFolder d;
  d.Write("real/data.txt", "");
  d.Link("data.txt", "real/to-file.txt");
  d.Link("missing.txt", "real/broken.txt");
  d.Link("..", "real/up");            // a cycle through the parent
  d.Link(".", "real/self");           // and through itself
  d.Link(d.Root() + "real", "real/absolute");
  EXPECT_EQ(Walk(d).Run(), (Events{"enter ", "enter real/", "file real/data.txt",
                                   "file real/to-file.txt", "done", "done"}));
}

TEST(TreeScanEntries, FifosAreNeverReported) {
  TempFolder d;
  d.Fifo("pipe.txt");  // no writer: opening it for reading would block
  d.Link("pipe.txt", "link-to-pipe.txt");
  d.Write("plain.txt", "");
  EXPECT_EQ(Walk(d).Files(), (std::vector<std::string>{"plain.txt"}));
}

TEST(TreeScanEntries, HiddenFilesAndOddNamesAreWalkedByteForByte) {
  TempFolder d;
  d.Write(".hidden", "");
  d.Write("caf\xE9.txt", "");        // Latin-1, not valid UTF-8
  d.Write("dir\xFF/inner", "");
  d.Write("with space.txt", "");
  EXPECT_EQ(Walk(d).Files(),
            (std::vector<std::string>{".hidden", "caf\xE9.txt", "with space.txt", "dir\xFF/inner"}));
}

TEST(TreeScanEntries, MissingStartDirectoryIsEnteredAndDoneOnly) {
  TempFolder missing;
  Walk nowhere(missing);
  nowhere.scanner.InitialDirectory = missing.Path("not-there");
  EXPECT_EQ(nowhere.Run(), (Events{"enter not-there/", "done"}));
}

TEST(TreeScanEntries, UnreadableDirectoryYieldsNoEntries) {
  TempFolder d;
  const gleaner::fixture::WithoutFileOverrides ordinaryUser;  // the walk reads folders on this thread
  if (gleaner::fixture::PermissionBitsAreBypassed(d.Root())) {
    GTEST_SKIP() << "permission bits do not stop this user";
  }
  d.Write("locked/secret.txt", "");
  d.Write("open.txt", "");
  d.Chmod("locked", 0);
  EXPECT_EQ(Walk(d).Run(), (Events{"enter ", "file open.txt", "enter locked/", "done", "done"}));
}

TEST(TreeScanEntries, ATreeOfAnyDepthIsWalkedWholeWithFewDescriptors) {
  TempFolder d;
  // 400 levels of 31 bytes: a path of 12,400 bytes, far past what opens by
  // path, and far more levels than the walk holds descriptors for.
  const std::string level = "a-folder-name-of-thirty-bytes-";
  const gleaner::fixture::DeepTree tree(d.Root(), 400, level, {1, 150, 399, 400},
                                        {0, 40, 200, 400}, "");
  ASSERT_GT(tree.Deepest().size(), 12000u);
  const size_t before = gleaner::fixture::OpenDescriptorCount();
  size_t mostOpen = 0, entered = 0, done = 0;
  std::vector<std::string> found;
  TTreeScanner scanner;
  scanner.InitialDirectory = tree.Root();
  scanner.FileMask = "*.TXT";
  scanner.OnDirectoryFound = [&](TTreeScanner&) { ++entered; };
  scanner.OnDirectoryDone = [&](TTreeScanner&) { ++done; };
  scanner.OnFileFound = [&](TTreeScanner& s) {
    found.push_back(s.FileFound());
    // The file opens through its directory, whatever the path's length.
    const int fd = openat(s.FileDirectoryFd(), s.FileName(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << s.FileName();
    if (fd >= 0) close(fd);
    mostOpen = std::max(mostOpen, gleaner::fixture::OpenDescriptorCount());
  };
  scanner.Scan();

  std::vector<std::string> expected = tree.Files();
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(entered, 401u + 4u);  // the chain and the four side folders
  EXPECT_EQ(done, entered);
  EXPECT_LE(mostOpen, before + TTreeScanner::kMaxOpenLevels + 2);
  EXPECT_EQ(gleaner::fixture::OpenDescriptorCount(), before);
  EXPECT_EQ(scanner.FileDirectoryFd(), -1);

  // A start directory that is itself too long to open by path.
  found.clear();
  const std::string& deepest = tree.Deepest();
  scanner.InitialDirectory = deepest.substr(0, deepest.size() - 31 * 3);
  scanner.Scan();
  EXPECT_EQ(found, (std::vector<std::string>{deepest.substr(0, deepest.size() - 31) + "f.txt",
                                             deepest + "f.txt", deepest + "zz/side.txt"}));
}

// ----------------------------------------------------------- the sort

std::vector<std::string> Sorted(std::vector<std::string> names) {
  NameCollation collation;
  NameList list;
  for (const std::string& n : names) list.Add(n);
  list.Sort(collation);
  std::vector<std::string> out;
  for (size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i]);
  return out;
}

TEST(TreeScanSort, CLocaleFoldsToLowerCaseAndBreaksTiesByBytes) {
  QLocale::setDefault(QLocale::c());
  const auto sorted = Sorted({"b", "_x", "A", "a1", "a", "Z", "\xC3\xA9", "a_"});
  QLocale::setDefault(QLocale::system());
  // '_' sorts after letters folded to lower case, as the C collator has it;
  // the non-ASCII name goes through the collator in the same list.
  EXPECT_EQ(sorted,
            (std::vector<std::string>{"_x", "A", "a", "a1", "a_", "b", "Z", "\xC3\xA9"}));
}

TEST(TreeScanSort, OtherLocalesUseTheirCollation) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const auto sorted = Sorted({"f", "\xC3\x89mile", "e", "a1b", "a_b", "E"});
  QLocale::setDefault(QLocale::system());
  EXPECT_EQ(sorted, (std::vector<std::string>{"a_b", "a1b", "E", "e", "\xC3\x89mile", "f"}));
}

}  // namespace
