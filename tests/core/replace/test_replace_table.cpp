// The rows every Replace must hold, on real files: each row's files are
// planned, applied and undone in one run, and their bytes, inode, owner,
// mode and link count are checked after Apply and again after Undo.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/fixture.h"
#include "core/replace/replace_fixture.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

using replace_test::Bytes;
using replace_test::Snap;
using replace_test::Snapshot;

// Writes each unit low byte first, so U+00E9 becomes E9 00. Units are not checked for pairing,
// which lets the preview test build a file with a lone surrogate.
std::string Utf16Le(std::u16string_view text, bool mark) {
  std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (const char16_t unit : text) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

std::string Utf32Be(std::u32string_view text) {
  // The explicit length 4 is needed because the mark starts with NUL bytes; without it the string
  // would end up empty.
  std::string out("\0\0\xFE\xFF", 4);
  for (const char32_t c : text) {
    // High byte first: the shifts 24, 16, 8, 0 turn U+0105 into 00 00 01 05.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((c >> shift) & 0xFF);
  }
  return out;
}

// Decides the inode check after Apply: Rename must give a new inode, InPlace must keep the old
// one. Untouched marks rows the run must not write; after Undo they are expected to hold `after`,
// not `before`.
enum class Way { Rename, InPlace, Untouched };

struct Row {
  const char* name;
  std::string before;     // the file's bytes
  std::string after;      // its bytes after Apply
  Way way;
  // NotReached stands here for a file whose plan was refused: it must have no summary entry, and
  // `why` is then looked for in the plan's refusal.
  FileFate fate;
  const char* why = "";   // in the summary's reason, or the plan's refusal
};

// One run of colou-r -> hue over a tree of one file per row, its special
// rows (links, attributes) made by SETUP.
class ReplaceTable : public ::testing::Test {
 protected:
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }
  fixture::TempFolder tree;
  fixture::TempFolder state;
  ReplaceOptions Options() {
    ReplaceOptions options;
    // The undo state lives in a folder apart from the tree, so the search for leftover files sees
    // only what lies beside the targets.
    options.stateFolder = state.Path("replace");
    options.legacyEncoding = "Windows-1252";
    return options;
  }
};

TEST_F(ReplaceTable, EveryRowAfterApplyAndAfterUndo) {
  // For the two changed rows `after` holds the text this test writes itself, not a result of
  // Apply. The UTF-8 mark is a literal of its own because the c of "colour" would otherwise be
  // read as a further digit of \xBF. The binary row gives its length, 5 letters and 3 control
  // bytes, since a plain literal would stop at the NUL.
  const std::vector<Row> rows = {
      {"plain.txt", "the color red\nno colour\n", "the hue red\nno hue\n", Way::Rename, FileFate::Replaced},
      {"crlf.txt", "a color\r\nb\r\ncolour\r\n", "a hue\r\nb\r\nhue\r\n", Way::Rename, FileFate::Replaced},
      {"no-final-newline.txt", "x\ncolor", "x\nhue", Way::Rename, FileFate::Replaced},
      {"bom-utf8.txt", "\xEF\xBB\xBF" "colour\n", "\xEF\xBB\xBF" "hue\n", Way::Rename, FileFate::Replaced},
      {"utf16le.txt", Utf16Le(u"café color\r\nzz\n", true), Utf16Le(u"café hue\r\nzz\n", true), Way::Rename,
       FileFate::Replaced},
      {"utf16le-no-mark.txt", Utf16Le(u"the colour\n", false), Utf16Le(u"the hue\n", false), Way::Rename,
       FileFate::Replaced},
      {"utf32be.txt", Utf32Be(U"\u0105 color \u00e9"), Utf32Be(U"\u0105 hue \u00e9"), Way::Rename, FileFate::Replaced},
      {"cp1252.txt", "caf\xe9 color \x80\n", "caf\xe9 hue \x80\n", Way::Rename, FileFate::Replaced},
      {"hard-a.txt", "hard color\n", "hard hue\n", Way::InPlace, FileFate::Replaced, "hard links"},
      {"target.txt", "linked color\n", "linked hue\n", Way::Rename, FileFate::Replaced},
      {"xattr.txt", "tagged color\n", "tagged hue\n", Way::Rename, FileFate::Replaced},
      {"changed.txt", "color\n", "color\nadded after the search\n", Way::Untouched, FileFate::Skipped,
       "changed since the search"},
      {"changed-while.txt", "color\n", "color\nadded while writing\n", Way::Untouched, FileFate::Skipped,
       "changed since the search"},
      {"binary.bin", std::string("color\0\1\2", 8), std::string("color\0\1\2", 8), Way::Untouched,
       FileFate::NotReached, "binary"},
  };
  std::map<std::string, Snapshot> original;
  std::vector<std::string> listed;
  for (const Row& row : rows) {
    const std::string path = tree.Write(row.name, row.before);
    // Sets an exact mode whatever the umask is, so a replacement file that merely took default
    // permissions would be likely to show in the mode check.
    chmod(path.c_str(), 0640);
    listed.push_back(path);
  }
  // The same file by a second path: a hard link, and a link to a file.
  ASSERT_EQ(link(tree.Path("hard-a.txt").c_str(), tree.Path("hard-b.txt").c_str()), 0);
  listed.push_back(tree.Path("hard-b.txt"));
  tree.Link("target.txt", "link.txt");
  listed.push_back(tree.Path("link.txt"));
  // Not every file system takes user attributes; when this fails, only the attribute check further
  // down is left out.
  const bool xattrs = setxattr(tree.Path("xattr.txt").c_str(), "user.note", "kept", 4, 0) == 0;
  // Taken after the links are made, so the expected link count of hard-a.txt is already 2.
  for (const std::string& path : listed) original[path] = Snap(path);

  const ReplacePreview preview =
      PlanFiles(replace_test::Targets(listed), replace_test::Request("colou-r", "hue"));
  // One plan for two paths to one file.
  int plansOfHard = 0;
  for (const FilePlan& plan : preview.files) {
    // Either path may stand for the pair; only the number of plans matters, since two plans would
    // write the same file twice.
    if (plan.path == tree.Path("hard-a.txt") || plan.path == tree.Path("hard-b.txt")) ++plansOfHard;
    if (plan.path == tree.Path("target.txt")) {
      EXPECT_EQ(plan.samePaths, std::vector<std::string>{tree.Path("link.txt")});
    }
  }
  EXPECT_EQ(plansOfHard, 1);

  // Changed after the preview, and while the run writes.
  tree.Write("changed.txt", "color\nadded after the search\n");
  ReplaceOptions options = Options();
  // The edit lands after the run has taken up the file but before its new bytes are committed, so
  // only a check made after this hook can notice it. The edit must survive and the row must come
  // out as skipped.
  options.beforeCommit = [&](const std::string& path) {
    if (path == tree.Path("changed-while.txt")) tree.Write("changed-while.txt", "color\nadded while writing\n");
  };
  const RunSummary applied = ApplyPlans(preview.files, options);
  ASSERT_EQ(applied.refusal, "");
  // Set by the two rows that were edited after planning; the other files of the run are still
  // replaced.
  EXPECT_TRUE(applied.changedSince);

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = tree.Path(row.name);
    const Snapshot now = Snap(path);
    EXPECT_EQ(now.bytes, row.after);
    EXPECT_EQ(now.owner, original[path].owner);
    EXPECT_EQ(now.mode, original[path].mode);
    EXPECT_EQ(now.links, original[path].links);
    if (row.way == Way::InPlace) {
      EXPECT_EQ(now.inode, original[path].inode);
    }
    // A new inode shows that a new file took the name, which is why owner, mode and link count are
    // compared separately above.
    if (row.way == Way::Rename) {
      EXPECT_NE(now.inode, original[path].inode);
    }
    const FileSummary* summary = replace_test::SummaryOf(applied, path);
    // The entry is missing here, so this branch must leave the loop round before the checks below,
    // which read through the summary pointer.
    if (row.fate == FileFate::NotReached) {
      EXPECT_EQ(summary, nullptr);
      const auto plan = std::find_if(preview.files.begin(), preview.files.end(),
                                     [&](const FilePlan& p) { return p.path == path; });
      ASSERT_NE(plan, preview.files.end());
      EXPECT_NE(plan->refusal.find(row.why), std::string::npos) << plan->refusal;
      continue;
    }
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->fate, row.fate) << summary->why;
    EXPECT_NE(summary->why.find(row.why), std::string::npos) << summary->why;
  }
  // hard-b.txt has no row of its own. It shows the new text only because hard-a.txt was written in
  // place; a rename would have left the old text under this name.
  EXPECT_EQ(Snap(tree.Path("hard-b.txt")).bytes, "hard hue\n");
  // The rename must replace the target and not the symbolic link that leads to it.
  EXPECT_TRUE(Snap(tree.Path("link.txt")).isLink);
  if (xattrs) {
    char value[16] = {};
    // getxattr returns the value's length and adds no NUL; the zeroed buffer ends the string for
    // the comparison after it.
    EXPECT_EQ(getxattr(tree.Path("xattr.txt").c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
  // No new file is left beside the targets.
  for (const auto& entry : std::filesystem::directory_iterator(tree.Root())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }

  // A fresh Options() carries no hook, so nothing edits the files during the undo; the run is
  // found through the state folder alone.
  const RunSummary undone = UndoLastRun(Options());
  EXPECT_EQ(undone.refusal, "");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = tree.Path(row.name);
    const Snapshot now = Snap(path);
    // Undo must not put back files the run did not write: changed.txt keeps its added line instead
    // of returning to "color\n".
    EXPECT_EQ(now.bytes, row.way == Way::Untouched ? row.after : row.before);
    EXPECT_EQ(now.owner, original[path].owner);
    EXPECT_EQ(now.mode, original[path].mode);
    EXPECT_EQ(now.links, original[path].links);
    if (row.way == Way::InPlace) {
      EXPECT_EQ(now.inode, original[path].inode);
    }
  }
  EXPECT_TRUE(Snap(tree.Path("link.txt")).isLink);
  EXPECT_FALSE(HasUndoableRun(Options().stateFolder));
  // The single run was used up by the first undo, so a second one is refused with a message and
  // not treated as an empty success.
  EXPECT_EQ(UndoLastRun(Options()).refusal, "There is no replace to undo.");
}

// What the preview offers, before anything is written.
TEST_F(ReplaceTable, ThePreviewOffersOnlyWhatCanBeWrittenBack) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* replacement;
    int offered;
    const char* note;  // a warning, or the refusal when nothing is offered
  };
  // The pattern is c.t. U+0105 has no place in Windows-1252 while U+00E8 has one, so the same file
  // contents are refused with the first and offered with the second. In the UTF-16 row "cat" and
  // the broken "c?t" both match, but only the first is offered.
  const std::vector<Case> cases = {
      {"ascii.txt", "cat\n", "\u0105", 1, "becomes UTF-8"},
      {"utf8.txt", "cat \u00e9\n", "\u0105", 1, ""},
      {"cp1252.txt", "caf\xe9 cat\n", "\u0105", 0, "cannot be written in Windows-1252: '\u0105'"},
      {"cp1252-fits.txt", "caf\xe9 cat\n", "\u00e8", 1, ""},
      // A lone surrogate decodes to U+FFFD, which '.' matches, yet no
      // character stands there to be replaced.
      {"invalid16.txt", Utf16Le(u"cat c\xD800t\n", true), "dog", 1, "1 match is not offered"},
      {"binary.bin", std::string("cat\0\0\0\1", 7), "dog", 0, "binary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tree.Write(c.name, c.bytes);
    Planner planner;
    // Request falls back to Windows-1252 for files that are not Unicode, which the two cp1252 rows
    // depend on.
    const FilePlan plan = planner.Plan(path, replace_test::Request("c.t", c.replacement));
    EXPECT_EQ(static_cast<int>(plan.changes.size()), c.offered);
    // Refusal and warnings are joined so that one search serves both kinds of row. An empty note
    // is found in any text, so those rows check only the number of changes.
    std::string notes = plan.refusal;
    for (const std::string& warning : plan.warnings) notes += warning + "\n";
    EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
    // With something offered the refusal must be empty, so a note found above came from a warning.
    if (c.offered > 0) {
      EXPECT_EQ(plan.refusal, "");
    }
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

// Files no one may write are skipped and keep everything; owned by
// another user, a file is written where it is.
TEST_F(ReplaceTable, FilesThatCannotTakeANewFileOrAnyWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away, mark them immutable and mount read-only";
  const std::string other = tree.Write("other-owner.txt", "their color\n");
  ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
  const std::string immutable = tree.Write("immutable.txt", "fixed color\n");
  const std::string appendOnly = tree.Write("append-only.txt", "log color\n");
  // Reads the present flags first and adds to them, so marks the file already has are kept.
  // Returns false when the file cannot be opened or either ioctl fails.
  const auto setFlag = [](const std::string& path, int flag) {
    const int fd = open(path.c_str(), O_RDONLY);
    int flags = 0;
    const bool set = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= flag, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) close(fd);
    return set;
  };
  const bool flags = setFlag(immutable, FS_IMMUTABLE_FL) && setFlag(appendOnly, FS_APPEND_FL);
  const std::string mountPoint = tree.MakeFolder("ro");
  bool mounted = mount("gleaner-test", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (mounted) {
    // The file has to be written before the remount, after which the mount takes no writes.
    tree.Write("ro/file.txt", "mounted color\n");
    mounted = mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Only the rows that could be set up are listed, so the loop below never expects a refusal the
  // system was not made to give.
  std::vector<std::string> listed = {other};
  if (flags) listed.insert(listed.end(), {immutable, appendOnly});
  if (mounted) listed.push_back(mountPoint + "/file.txt");
  std::map<std::string, Snapshot> before;
  for (const std::string& path : listed) before[path] = Snap(path);

  const ReplacePreview preview = PlanFiles(replace_test::Targets(listed), replace_test::Request("color", "hue"));
  const RunSummary applied = ApplyPlans(preview.files, Options());
  const std::map<std::string, std::string> expected = {
      {immutable, "it is immutable"},
      {appendOnly, "it is append-only"},
      {mountPoint + "/file.txt", "read-only file system"},
  };
  for (const std::string& path : listed) {
    SCOPED_TRACE(path);
    const FileSummary* summary = replace_test::SummaryOf(applied, path);
    ASSERT_NE(summary, nullptr);
    const Snapshot now = Snap(path);
    // The kept inode proves the file was written where it is, which also leaves it with its owner
    // although root did the writing.
    if (path == other) {
      EXPECT_EQ(summary->fate, FileFate::Replaced);
      EXPECT_NE(summary->why.find("another user"), std::string::npos);
      EXPECT_EQ(now.bytes, "their hue\n");
      EXPECT_EQ(now.inode, before[path].inode);
      EXPECT_EQ(now.owner, 65534u);
    } else {
      EXPECT_EQ(summary->fate, FileFate::Skipped);
      EXPECT_NE(summary->why.find(expected.at(path)), std::string::npos) << summary->why;
      // The whole Snapshot is compared, so a skipped file must keep its inode, mode and links as
      // well as its bytes.
      EXPECT_EQ(now, before[path]);
    }
  }
  UndoLastRun(Options());
  // Both the replace and the undo write this file in place, so even the inode must match the first
  // Snapshot.
  EXPECT_EQ(Snap(other), before[other]);
  if (flags) {
    EXPECT_TRUE(setFlag(immutable, 0) || true);
    // Neither file can be deleted while it is marked, not even by root, so the flags are set to
    // zero before the folder is cleared. Opening read-only is enough for the ioctl and is the only
    // mode an immutable file allows.
    for (const std::string& path : {immutable, appendOnly}) {
      const int fd = open(path.c_str(), O_RDONLY);
      int none = 0;
      ioctl(fd, FS_IOC_SETFLAGS, &none);
      close(fd);
    }
  }
  if (mounted) umount(mountPoint.c_str());
  // The skips come last because GTEST_SKIP returns from the test: by now the rows that could be
  // set up are checked and the marks and mount are dealt with.
  if (!flags) GTEST_SKIP() << "this file system takes no immutable or append-only mark; those rows were not run";
  if (!mounted) GTEST_SKIP() << "no tmpfs could be mounted; the read-only row was not run";
}

}  // namespace
}  // namespace gleaner
