// What the text utility routines promise: 1-based positions, the byte case
// rule, in-place changes, token reading, and deletion that never follows a
// symbolic link out of the tree it removes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/textutil.h"

namespace fs = std::filesystem;
using namespace gleaner;

namespace {

// ---------------------------------------------------------------- strings

struct StripCase {
  // The test passes a copy of s and compares that copy with after over its full length, so the
  // padding blanks count as part of the expected text.
  std::string s, set;
  int start;
  int result;
  std::string after;
};

// StripChars closes the gaps in place and returns how many bytes are kept, counting those before
// start. In the first case a, b and c move together, the result is 3 and two blanks fill the
// string up to its old length of 5. An empty set, an empty text or a start outside the text gives
// 0 and leaves the text as it was, so 0 can also mean that nothing was done.
TEST(StripChars, RemovesFromStartAndPadsWithBlanks) {
  const std::vector<StripCase> cases = {
      {"ab\1c\2", "\1\2", 1, 3, "abc  "},
      {"\1a\1b", "\1", 3, 3, "\1ab "},  // bytes before START are kept
      {"xyz", "q", 1, 3, "xyz"},
      {"aaa", "a", 1, 0, "   "},
      {"abc", "", 1, 0, "abc"},
      {"", "a", 1, 0, ""},
      {"abc", "b", 0, 0, "abc"},
      {"abc", "b", 4, 0, "abc"},
  };
  for (const StripCase& c : cases) {
    std::string s = c.s;
    EXPECT_EQ(StripChars(s, c.set, c.start), c.result) << c.s << " start " << c.start;
    EXPECT_EQ(s, c.after) << c.s << " start " << c.start;
  }
  // This is the pairing a caller uses: the returned count cuts off the blanks. Without the resize
  // the string would stay 5 bytes long. The start is left out here and the text is handled from
  // its first byte.
  std::string s = "ab\1c\2";
  s.resize(static_cast<size_t>(StripChars(s, "\1\2")));
  EXPECT_EQ(s, "abc");
}

// Shared by the WildPos and CharSetPos tests; for the latter, pattern holds the set. The sign of
// start selects case folding and its absolute value is the 1-based position to begin at. An
// expected 0 means not found.
struct PosCase {
  std::string text, pattern;
  int start;
  int expected;
};

// The result is counted from the beginning of the text, not from start: "abc" sought in "abcabc"
// from 2 is found at 4. With "o?W" the o at 5 fits because the blank at 6 meets the wildcard and W
// stands at 7. An empty pattern, or a start of 0 or past the end, finds nothing.
TEST(WildPos, FindsWithWildcardsAndOptionalCaseFolding) {
  const std::vector<PosCase> cases = {
      {"Hello World", "o?W", 1, 5},
      {"Hello", "hello", 1, 0},
      {"Hello", "hello", -1, 1},
      {"abc", "abcd", 1, 0},
      {"abcabc", "abc", 2, 4},
      {"abcabc", "abc", -2, 4},
      {"abc", "c", 3, 3},
      {"abc", "c", 4, 0},
      {"abc", "bc", 3, 0},  // fewer bytes left than the pattern holds
      {"abc", "a", 0, 0},
      {"", "a", 1, 0},
      {"abc", "", 1, 0},
      {"a?c", "?", 1, 1},  // '?' is always a wildcard
      {"ab", "??", 1, 1},
      // The byte rule, text byte as the named side: '`' also meets '@',
      // but '@' does not meet '`', and '[' (91) has no partner above 122.
      {"x`", "@", -1, 2},
      {"x@", "`", -1, 0},
      {"[", "{", -1, 0},
      {"\xC4", "\xE4", -1, 0},  // nothing above 122 is folded
  };
  for (const PosCase& c : cases) {
    EXPECT_EQ(WildPos(c.text, c.pattern, c.start), c.expected)
        << "'" << c.text << "' '" << c.pattern << "' " << c.start;
  }
}

// The text decides which member is found, not the order within the set: ";," on "a,b;c" gives the
// comma at 2, and from 3 on the semicolon at 4. The folding rule is lopsided, so swapping its two
// sides changes results: "x@" with "`" gives 2 here but 0 in WildPos.
TEST(CharSetPos, FindsFirstMemberOfSet) {
  const std::vector<PosCase> cases = {
      {"a,b;c", ";,", 1, 2},
      {"a,b;c", ";,", 3, 4},
      {"a,b;c", ";,", 6, 0},
      {"a,b;c", ";,", 0, 0},
      {"", ",", 1, 0},
      {"abc", "", 1, 0},
      {"ABC", "b", 1, 0},
      {"ABC", "b", -1, 2},
      {"abc", "B", -3, 0},
      // Here the set member is the named side.
      {"x@", "`", -1, 2},
      {"x`", "@", -1, 0},
  };
  for (const PosCase& c : cases) {
    EXPECT_EQ(CharSetPos(c.text, c.pattern, c.start), c.expected)
        << "'" << c.text << "' '" << c.pattern << "' " << c.start;
  }
}

TEST(ReplaceCharSetAndReplaceChar, OverwriteInPlaceKeepingLength) {
  std::string s = "a\tb\1c";
  ReplaceCharSet(s, "\t\1", ' ');
  EXPECT_EQ(s, "a b c");
  ReplaceCharSet(s, "", 'x');
  EXPECT_EQ(s, "a b c");

  std::string path = "C:\\dir\\file";
  ReplaceChar(path, '\\', '/');
  EXPECT_EQ(path, "C:/dir/file");
  // Replacing a byte by itself has to end and change nothing. A loop that searched again until no
  // '/' was left would not finish.
  ReplaceChar(path, '/', '/');
  EXPECT_EQ(path, "C:/dir/file");
  std::string list = "a,b,";
  // NUL is an ordinary replacement byte. The expected string is built with an explicit length of
  // 4, since a plain literal would end at its first NUL and hide the rest.
  ReplaceChar(list, ',', '\0');
  EXPECT_EQ(list, std::string("a\0b\0", 4));
}

struct ReplaceCase {
  std::string s, find, replacement;
  bool ignoreCase;
  int count;
  std::string after;
};

// The scan goes on behind the inserted text, so "aaa" with "a" to "aa" makes 3 replacements and
// ends at 6 bytes. An empty replacement changes nothing and returns 0, so this routine cannot be
// used to delete text. The '?' in find is a wildcard, which is why it replaces all 4 bytes of
// "a1b2".
TEST(ReplaceAll, ReplacesEveryOccurrenceButNeverInsertedText) {
  const std::vector<ReplaceCase> cases = {
      {"a.b.c", ".", "\\.", false, 2, "a\\.b\\.c"},
      {"aaa", "a", "aa", false, 3, "aaaaaa"},
      {"a.b", ".", "", false, 0, "a.b"},
      {"a.b", "", "x", false, 0, "a.b"},
      {"a1b2", "?", "x", false, 4, "xxxx"},
      {"aAa", "a", "b", false, 2, "bAb"},
      {"aAa", "a", "b", true, 3, "bbb"},
      {"abab", "ab", "x", false, 2, "xx"},
      {"", "a", "b", false, 0, ""},
  };
  for (const ReplaceCase& c : cases) {
    std::string s = c.s;
    EXPECT_EQ(ReplaceAll(s, c.find, c.replacement, c.ignoreCase), c.count) << c.s;
    EXPECT_EQ(s, c.after) << c.s;
  }
}

// The position is both input and output: it moves to the byte after the delimiter, or to 0 once a
// token has run to the end of the text. "*.TXT" fills 1 to 5 and the comma is at 6, so the next
// read begins at 7. An empty token with a position other than 0 is therefore a real empty field,
// not the end.
TEST(NextToken, ReadsTokensUntilTheTextIsUsedUp) {
  const std::string text = "*.TXT,,*.DOC";
  int pos = 1;
  std::string token;
  NextToken(text, ",", pos, token);
  EXPECT_EQ(token, "*.TXT");
  EXPECT_EQ(pos, 7);
  NextToken(text, ",", pos, token);
  EXPECT_EQ(token, "");
  EXPECT_EQ(pos, 8);
  NextToken(text, ",", pos, token);
  EXPECT_EQ(token, "*.DOC");
  EXPECT_EQ(pos, 0);

  // The last read left 0, which counts as the end of the text, so a new text needs the position
  // set back to 1.
  pos = 1;
  NextToken("A,", ",", pos, token);
  EXPECT_EQ(token, "A");
  EXPECT_EQ(pos, 3);  // past the end: a caller's loop stops, no empty token
}

TEST(NextToken, OutOfRangePositionOrNoDelimitersEndTheText) {
  struct Case {
    std::string text, delims;
    int pos;
  };
  for (const Case& c : std::vector<Case>{{"a,b", ",", 0}, {"a,b", ",", 4}, {"a,b", "", 1}, {"", ",", 1}}) {
    int pos = c.pos;
    // The old value shows that the token is cleared when nothing can be read, rather than left
    // over from an earlier call.
    std::string token = "stale";
    NextToken(c.text, c.delims, pos, token);
    EXPECT_EQ(token, "") << c.text << " at " << c.pos;
    EXPECT_EQ(pos, 0) << c.text << " at " << c.pos;
  }
}

// Unlike NextToken, a missing token leaves the caller's string alone, so a default can be put
// there beforehand. An empty text has no first token, yet "a|b|" has an empty third one. With
// includeDelimiter the token keeps the delimiter that ended it, so the last token, "c", gains
// none.
TEST(NthToken, PicksTokenNOrLeavesThePresetValue) {
  struct Case {
    std::string text, delims;
    int n;
    bool includeDelimiter;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a|b|c", "|", 1, false, "a"},
      {"a|b|c", "|", 2, false, "b"},
      {"a|b|c", "|", 3, false, "c"},
      {"a|b|c", "|", 4, false, "preset"},
      {"a|b|", "|", 3, false, ""},  // a final delimiter starts one more token
      {"a|b|", "|", 4, false, "preset"},
      {"a||c", "|", 2, false, ""},
      {"a|b;c", "|;", 3, false, "c"},
      {"a|b|c", "|", 2, true, "b|"},
      {"a|b|c", "|", 3, true, "c"},
      {"a|b|c", "|", 0, false, "preset"},
      {"", "|", 1, false, "preset"},
      {"a|b", "", 1, false, "preset"},
  };
  for (const Case& c : cases) {
    std::string token = "preset";
    NthToken(c.text, c.delims, c.n, token, c.includeDelimiter);
    EXPECT_EQ(token, c.expected) << c.text << " n=" << c.n;
  }
}

// ---------------------------------------------------------------- deletion

class DeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "gleaner-test-XXXXXX").string();
    // mkdtemp writes the generated name over the X characters, so it needs the string's own
    // writable buffer. A fatal failure here keeps the test body from running.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
  }

  void TearDown() override {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec)) {
      // is_directory follows links, so links are ruled out separately; otherwise the permission
      // change would land on the link's target.
      if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
        // A test may leave folders without write permission, and their entries could then not be
        // removed. The iterator descends only after this step, so a folder is opened up before it
        // is read.
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
      }
    }
    fs::remove_all(root_, ec);
  }

  fs::path MakeFile(const fs::path& relative) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the data is written out
    // before the path is returned.
    std::ofstream(path) << "data";
    return path;
  }

  // A folder with a file, a subfolder and a hidden file in the subfolder.
  fs::path MakeTree(const fs::path& relative) {
    MakeFile(relative / "top.txt");
    MakeFile(relative / "sub" / ".hidden");
    return root_ / relative;
  }

  static bool Exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself. With a check that follows links, a dangling link
    // left behind would pass for deleted.
    return fs::exists(fs::symlink_status(path, ec));
  }

  fs::path root_;
};

TEST_F(DeletionTest, RefusesOperationsOtherThanDeleteAndAnEmptyList) {
  const fs::path file = MakeFile("keep.txt");
  for (int operation : {0, 1, 2, 4, 5, -1}) {
    EXPECT_FALSE(ShellFileOp(file.string(), (root_ / "other").string(), operation,
                             kFileOpSilentNoConfirm))
        << operation;
  }
  // Both lists have an empty first entry, so there is nothing to delete, and that counts as
  // failure.
  EXPECT_FALSE(ShellFileOp("", "", kFileOpDelete, kFileOpSilentNoConfirm));
  EXPECT_FALSE(ShellFileOp(",", "", kFileOpDelete, kFileOpSilentNoConfirm));
  EXPECT_TRUE(Exists(file));
  EXPECT_FALSE(Exists(root_ / "other"));
}

TEST_F(DeletionTest, DeletesEveryListedFileAndFolderWithContents) {
  const fs::path file = MakeFile("a.txt");
  const fs::path tree = MakeTree("tree");
  const fs::path kept = MakeFile("kept.txt");
  const std::string list = file.string() + "," + tree.string() + ",";
  EXPECT_TRUE(ShellFileOp(list, "", kFileOpDelete, kFileOpSilentNoConfirm));
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(kept));
}

// The call succeeds because the entry before the gap was deleted; the path behind the gap is not
// looked at and does not turn the result to false.
TEST_F(DeletionTest, ListEndsAtItsFirstEmptyEntry) {
  const fs::path first = MakeFile("first.txt");
  const fs::path second = MakeFile("second.txt");
  EXPECT_TRUE(ShellFileOp(first.string() + ",," + second.string(), "", kFileOpDelete,
                          kFileOpSilentNoConfirm));
  EXPECT_FALSE(Exists(first));
  EXPECT_TRUE(Exists(second));
}

TEST_F(DeletionTest, MissingPathFailsTheListButNotDeleteOnePath) {
  const fs::path file = MakeFile("a.txt");
  const fs::path missing = root_ / "missing";
  EXPECT_FALSE(ShellFileOp(missing.string() + "," + file.string(), "", kFileOpDelete,
                           kFileOpSilentNoConfirm));
  EXPECT_FALSE(Exists(file));  // the rest of the list is still deleted
  // A single path that is already gone counts as success, unlike the same path in a list.
  EXPECT_TRUE(DeleteOnePath(missing.string()));
}

// If the string were split at the comma, its first part would name the neighbouring folder x,
// which has to survive.
TEST_F(DeletionTest, DeleteOnePathKeepsACommaInTheName) {
  const fs::path withComma = MakeTree("x,y");
  const fs::path x = MakeTree("x");
  const fs::path y = MakeTree("y");
  EXPECT_TRUE(DeleteOnePath(withComma.string()));
  EXPECT_FALSE(Exists(withComma));
  EXPECT_TRUE(Exists(x / "top.txt"));
  EXPECT_TRUE(Exists(y / "top.txt"));
}

TEST_F(DeletionTest, LinkInsideTheTreeIsRemovedNotFollowed) {
  const fs::path outside = MakeTree("outside");
  const fs::path outsideFile = MakeFile("outside-file.txt");
  const fs::path tree = MakeTree("tree");
  fs::create_directory_symlink(outside, tree / "sub" / "to-folder");
  fs::create_symlink(outsideFile, tree / "to-file");
  // A check that follows links would take this one for missing and skip it, and the folder could
  // then not be removed because it is not empty.
  fs::create_symlink(root_ / "nowhere", tree / "dangling");

  EXPECT_TRUE(ShellFileOp(tree.string(), "", kFileOpDelete, kFileOpSilentNoConfirm));
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(outside / "top.txt"));
  EXPECT_TRUE(Exists(outside / "sub" / ".hidden"));
  EXPECT_TRUE(Exists(outsideFile));
}

TEST_F(DeletionTest, LinkAsTheTopPathIsRemovedItself) {
  const fs::path target = MakeTree("target");
  // On POSIX systems a trailing slash makes the path resolve to the folder behind the link, so the
  // slashes must not reach the calls that inspect or remove it. The link is made anew in every
  // round because the round before deleted it.
  for (const std::string suffix : {"", "/", "//"}) {
    const fs::path link = root_ / "link";
    fs::create_directory_symlink(target, link);
    EXPECT_TRUE(DeleteOnePath(link.string() + suffix)) << "suffix '" << suffix << "'";
    EXPECT_FALSE(Exists(link)) << "suffix '" << suffix << "'";
    EXPECT_TRUE(Exists(target / "top.txt")) << "suffix '" << suffix << "'";
    EXPECT_TRUE(Exists(target / "sub" / ".hidden")) << "suffix '" << suffix << "'";
  }
}

TEST_F(DeletionTest, ReadOnlyFoldersAreRemovedToo) {
  const fs::path tree = MakeTree("tree");
  // Read and execute let a folder be listed and entered, but an ordinary user needs write
  // permission to remove its entries. Deletion must therefore add that permission itself, at both
  // levels.
  fs::permissions(tree / "sub", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(tree, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(DeleteOnePath(tree.string()));
  EXPECT_FALSE(Exists(tree));
}

TEST_F(DeletionTest, DotAndDotDotAreRefusedBeforeAnythingIsTouched) {
  const fs::path tree = MakeTree("tree");
  // Joining paths does not normalize them, so the string still ends in ".." and would resolve to
  // the tree itself. An empty path is refused as well, while a merely missing one succeeds.
  EXPECT_FALSE(DeleteOnePath((tree / "sub" / "..").string()));
  EXPECT_FALSE(DeleteOnePath((tree / ".").string()));
  EXPECT_FALSE(DeleteOnePath(""));
  EXPECT_TRUE(Exists(tree / "top.txt"));
  EXPECT_TRUE(Exists(tree / "sub" / ".hidden"));
}

}  // namespace
