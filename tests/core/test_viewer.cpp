// The viewer's window-free rules: the display text of a binary file, where
// its matches are and which ones are kept, the matching lines of a text
// file, and the Previous/Next step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals/globals.h"
#include "core/results/viewer_state.h"
#include "core/results/viewer_text.h"
#include "fixture.h"

namespace gleaner {
namespace {

// Takes the set from freshly initialized globals, so the tests follow the program's own default.
// The string is copied before the cleanup call and does not depend on what that does to the
// globals.
std::string BinaryChars() {
  MainGlobals globals;
  InitMainGlobals(globals);
  const std::string chars = globals.BinaryChars;
  RemovePrivateTempPath(globals);
  return chars;
}

// The parameter is a copy that is changed in place and returned, so callers can pass constants and
// table entries.
std::string Display(std::string bytes) {
  MakeBinaryDisplayText(bytes, RemovalSet(BinaryChars()));
  return bytes;
}

TEST(ViewerDisplayText, KeepsTabLineBreaksFormFeedAndPrintableAsciiOnly) {
  const std::string set = RemovalSet(BinaryChars());
  // 95 printable codes, 32 to 126, and 4 control codes are kept, which leaves 256 - 99 = 157 to
  // remove.
  EXPECT_EQ(set.size(), 157u);
  std::string every;
  for (int code = 0; code < 256; ++code) every += static_cast<char>(code);
  std::string kept = "\t\n\f\r";
  for (int code = 32; code < 127; ++code) kept += static_cast<char>(code);
  EXPECT_EQ(Display(every), kept);
}

// The replacements have to come before the removal: 80, CF and CC are themselves in the removal
// set and would be gone before they could become blanks or line breaks. The compound document step
// does not look ahead, so an existing CR LF becomes CR LF LF.
TEST(ViewerDisplayText, WordPerfectAndCompoundDocumentSteps) {
  struct Case { const char* name; std::string bytes; std::string shown; };
  // Literals are split where a hex escape is followed by a letter such as b or d, which would
  // otherwise be read as part of the number. The length 11 in the first case takes in the
  // literal's closing NUL, which is removed like the inner one.
  const Case cases[] = {
      {"plain binary: NUL, DEL and accented bytes go", std::string("ab\0c\x7F\xE9" "d\r\ne", 11),
       "abcd\r\ne"},
      {"WordPerfect: 80 and CF become blanks, CC CC a line break",
       std::string("\xFFWPC" "a\x80" "b\xCF" "c\xCC\xCC" "d"), "WPCa b c\r\nd"},
      {"WordPerfect: pairs are taken left to right, a third CC stays alone (and goes)",
       std::string("\xFFWPC" "x\xCC\xCC\xCCy"), "WPCx\r\ny"},
      {"no WordPerfect header: CC CC is just removed", std::string("x\xCC\xCCy"), "xy"},
      {"compound document: each CR becomes CR LF", std::string("\xD0\xCF" "a\rb\r\nc"),
       "a\r\nb\r\n\nc"},
      {"CR kept as it is elsewhere", std::string("\x01" "a\rb"), "a\rb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Display(c.bytes), c.shown);
  }
}

// A match is a 0-based offset and a length. In "ab aaaab ab" with a maximum of 3, the 5-byte match
// at 3 is dropped whole; its tail "aab" would fit but is not reported, and the next result is at
// 9.
TEST(ViewerBinaryMatches, EachMatchAtItsOwnPlaceWithTheLimits) {
  struct Case {
    const char* name;
    std::string text, pattern;
    bool caseSensitive;
    // limit caps how many matches are returned, maxMatchLen how many bytes one match may have.
    int limit, maxMatchLen;
    std::vector<BinaryMatch> matches;
  };
  const Case cases[] = {
      {"every match, in order", "cat dog cat\r\ncat", "cat", false, 5000, 300, {{0, 3}, {8, 3}, {13, 3}}},
      {"case folded", "Cat cAT", "cat", false, 5000, 300, {{0, 3}, {4, 3}}},
      {"case respected", "Cat cat", "cat", true, 5000, 300, {{4, 3}}},
      {"the limit keeps the first ones", "a1 a2 a3", "a[0-9]", false, 2, 300, {{0, 2}, {3, 2}}},
      {"a match longer than the limit is passed over", "ab aaaab ab", "a+b", false, 5000, 3,
       {{0, 2}, {9, 2}}},
      {"a match as long as the limit counts", "aaab", "a+b", false, 5000, 4, {{0, 4}}},
      {"a word-start match is coloured where it is, not at an earlier copy", "xab ab", "\\<ab",
       false, 5000, 300, {{4, 2}}},
      {"a line-start match the same", "zab\nab", "^ab", false, 5000, 300, {{4, 2}}},
      {"an invalid pattern finds nothing", "a[b", "[", false, 5000, 300, {}},
      {"an empty text finds nothing", "", "a", false, 5000, 300, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindBinaryMatches(c.text, c.pattern, c.caseSensitive, c.limit, c.maxMatchLen), c.matches);
  }
}

// Line numbers count from 0, and a last line without a line break counts too. The line with three
// hits appears once, as 1.
TEST(ViewerTextMatches, EachMatchingLineOnceUpToTheLimits) {
  fixture::TempFolder folder;
  const std::string path = folder.Write("t.txt", "one\r\nfox fox fox\nno\nFox\nlast fox");
  EXPECT_EQ(FindMatchingLines(path, "fox", false, 5000, 1 << 30), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(FindMatchingLines(path, "fox", true, 5000, 1 << 30), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(FindMatchingLines(path, "fox", false, 1, 1 << 30), (std::vector<int32_t>{1}));
  EXPECT_EQ(FindMatchingLines(path, "fox", false, 5000, 4), (std::vector<int32_t>{1, 3}));
  // A pattern that does not compile and a file that does not exist both give an empty list, so
  // callers cannot tell them from a search without matches.
  EXPECT_EQ(FindMatchingLines(path, "[", false, 5000, 1 << 30), (std::vector<int32_t>{}));
  EXPECT_EQ(FindMatchingLines(folder.Path("missing.txt"), "fox", false, 5000, 1 << 30),
            (std::vector<int32_t>{}));
}

TEST(ViewerRead, ReadsUpToTheGivenSizeAndReportsAFileThatCannotBeOpened) {
  fixture::TempFolder folder;
  const std::string path = folder.Write("b.bin", std::string("0123456789"));
  std::string bytes;
  ASSERT_TRUE(ReadPrefix(path, 4, bytes));
  EXPECT_EQ(bytes, "0123");
  // The buffer still holds "0123"; the new content replaces it instead of being appended, and a
  // size beyond the end of the file adds no padding.
  ASSERT_TRUE(ReadPrefix(path, 100, bytes));
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_FALSE(ReadPrefix(folder.Path("gone.bin"), 4, bytes));
  // A failed read also empties the buffer, so old bytes are not shown for the wrong file.
  EXPECT_EQ(bytes, "");
}

// The result is an index into ViewMatchPos, or -1 when there is no further match; the step does
// not wrap around. The comparison is strict, so standing on 10 moves on to 20, and the reference
// need not be a match itself: 15 also leads to 20.
TEST(ViewerStep, NextIsTheFirstEntryAboveTheReferencePreviousTheLastBelow) {
  ViewerState state;
  state.ViewMatchCount = 3;
  state.ViewMatchPos[0] = 10;
  state.ViewMatchPos[1] = 20;
  state.ViewMatchPos[2] = 30;
  struct Case { int32_t reference; MatchDirection direction; int index; };
  const Case cases[] = {
      {0, MatchDirection::Next, 0},      {10, MatchDirection::Next, 1},
      {15, MatchDirection::Next, 1},     {30, MatchDirection::Next, -1},
      {31, MatchDirection::Previous, 2}, {30, MatchDirection::Previous, 1},
      {10, MatchDirection::Previous, -1}, {-1, MatchDirection::Previous, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(StepToMatch(state, c.reference, c.direction), c.index);
  }
  // The positions 10, 20 and 30 are still in the table, so this shows that the count alone decides
  // which entries are valid.
  state.ViewMatchCount = 0;
  EXPECT_EQ(StepToMatch(state, 0, MatchDirection::Next), -1);
}

// The requested number is clamped to 1 through 5000, so 9000 becomes 5000 and 0 becomes 1.
TEST(ViewerStep, TheTablesHoldAtMost5000AndAtLeastOne) {
  EXPECT_EQ(ViewerMatchLimit(500), 500);
  EXPECT_EQ(ViewerMatchLimit(9000), 5000);
  EXPECT_EQ(ViewerMatchLimit(0), 1);
}

}  // namespace
}  // namespace gleaner
