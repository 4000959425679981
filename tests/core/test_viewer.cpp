// The viewer's window-free rules: the display text of a binary file, where
// its matches are and which ones are kept, the matching lines of a text,
// the one reading of a file that gives both the text shown and its marks,
// and the Previous/Next step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals/globals.h"
#include "core/results/viewer_file.h"
#include "core/results/viewer_state.h"
#include "core/results/viewer_text.h"
#include "fixture.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

// The set comes from freshly initialised globals, so the tests use the program's own default
// instead of a copy kept here. It is copied out before the private temp folder that belongs to the
// globals is removed.
std::string BinaryChars() {
  MainGlobals globals;
  InitMainGlobals(globals);
  const std::string chars = globals.BinaryChars;
  RemovePrivateTempPath(globals);
  return chars;
}

// The bytes are taken by value because MakeBinaryDisplayText changes its argument in place, so the
// caller's string stays as it was.
std::string Display(std::string bytes) {
  MakeBinaryDisplayText(bytes, RemovalSet(BinaryChars()));
  return bytes;
}

// The kept characters are tab, LF, form feed and CR plus the 95 codes from 32 to 126, 99 together.
// The removal set is the rest of the 256 byte values, hence 157.
TEST(ViewerDisplayText, KeepsTabLineBreaksFormFeedAndPrintableAsciiOnly) {
  const std::string set = RemovalSet(BinaryChars());
  EXPECT_EQ(set.size(), 157u);
  std::string every;
  // All 256 values go in ascending order. The string starts with 00 01, so it has neither of the
  // headers that bring in the extra steps of the next test, and plain removal alone is measured.
  for (int code = 0; code < 256; ++code) every += static_cast<char>(code);
  std::string kept = "\t\n\f\r";
  // The loop stops before 127, because DEL is removed although it is an ASCII code.
  for (int code = 32; code < 127; ++code) kept += static_cast<char>(code);
  EXPECT_EQ(Display(every), kept);
}

TEST(ViewerDisplayText, WordPerfectAndCompoundDocumentSteps) {
  struct Case { const char* name; std::string bytes; std::string shown; };
  // Literals are split after some hex escapes because an escape takes in each hex digit that
  // follows: "\x80b" would be read as one number. Length 11 in the first row covers the NUL inside
  // the text and the literal's closing NUL, and both are removed. In the compound document row a
  // CR LF already there becomes CR LF LF, since the CR gains an LF whatever follows it.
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

// Each expected match is a byte offset and a length in the text as given. In the first row the CR
// and LF at 11 and 12 are counted, so the third "cat" is at 13.
TEST(ViewerBinaryMatches, EachMatchAtItsOwnPlaceWithTheLimits) {
  struct Case {
    const char* name;
    std::string text, pattern;
    bool caseSensitive;
    // The limit is the number of matches kept. maxMatchLen is the longest match still reported,
    // inclusive: "aaab" of 4 bytes passes with 4.
    int limit, maxMatchLen;
    std::vector<BinaryMatch> matches;
  };
  // After a match that is too long the scan goes on behind it, not inside it. In "ab aaaab ab"
  // with a maximum of 3, the 5 bytes at offset 3 are dropped and the "ab" at their end is not
  // reported, so the next match is at 9. The anchored rows check that "\<" and "^" see the text
  // before the match: in "xab ab" the copy at 1 follows a letter, and the one at 4 is taken.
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

// A mark holds the zero-based line, the byte offset of that line in the text and its length
// without the break. "one" and its CR LF take bytes 0 to 4, so the "fox" line is {1, 5, 11},
// marked once for its three matches.
TEST(ViewerTextMatches, EachMatchingLineOnceUpToTheLimitWithoutItsLineBreak) {
  const std::string text = "one\r\nfox fox fox\nno\nFox\nlast fox";
  struct Case {
    const char* name;
    std::string pattern;
    bool caseSensitive;
    // This counts marked lines, not matches: with 1, the line of three matches is still marked
    // whole.
    int limit;
    std::vector<ViewerMark> marks;
  };
  // In the '&' row both letters have to be in the same line. "one" and "no" have an n and an o,
  // while "last fox" has an o but no n and is left out.
  const Case cases[] = {
      {"a line of three matches once", "fox", false, 5000, {{1, 5, 11}, {3, 20, 3}, {4, 24, 8}}},
      {"case respected", "fox", true, 5000, {{1, 5, 11}, {4, 24, 8}}},
      {"the limit keeps the first lines", "fox", false, 1, {{1, 5, 11}}},
      {"a CR LF line ends before its CR", "one", false, 5000, {{0, 0, 3}}},
      {"'&' holds within one line", "n&o", false, 5000, {{0, 0, 3}, {2, 17, 2}}},
      {"an invalid pattern marks nothing", "[", false, 5000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MatchingLineMarks(text, c.pattern, c.caseSensitive, c.limit), c.marks);
  }
  // An empty line of CR LF, and a last line ending in a lone CR, which is
  // then the line's own.
  EXPECT_EQ(MatchingLineMarks("\r\nx\r", "^", false, 5000), (std::vector<ViewerMark>{{0, 0, 0}, {1, 2, 2}}));
  EXPECT_EQ(MatchingLineMarks("", "x", false, 5000), (std::vector<ViewerMark>{}));
}

// Each mark as "line|marked text", read out of the text shown, so a mark
// that does not index into it fails; a line is checked against the line
// breaks before the mark.
std::vector<std::string> MarkedTexts(const ViewerFile& file) {
  std::vector<std::string> texts;
  const std::string_view text = file.text;
  for (const ViewerMark& mark : file.marks) {
    // The range is checked before the text is cut out, because substr throws for a start past the
    // end and silently shortens a length that runs over it. The sign tests come first, so the cast
    // to size_t never turns a negative offset into a huge one.
    if (mark.offset < 0 || mark.length < 0 || static_cast<size_t>(mark.offset) + mark.length > text.size()) {
      // A placeholder keeps the list at one entry for each mark, so the comparison fails on this
      // entry and still shows the others.
      texts.push_back("out of the text");
      continue;
    }
    // Marks in a binary file's display text have line -1 and no line to check. For the others, the
    // number of LFs before the offset is the zero-based line.
    if (mark.line >= 0) {
      EXPECT_EQ(mark.line, std::count(text.begin(), text.begin() + mark.offset, '\n'));
    }
    texts.push_back(std::to_string(mark.line) + "|" + std::string(text.substr(mark.offset, mark.length)));
  }
  return texts;
}

// UTF-16LE of ASCII text.
std::string Utf16LeOf(std::string_view ascii) {
  std::string bytes;
  // The braces make a string of two characters, the letter as low byte and a zero as high byte.
  // With parentheses the same arguments would mean a count and a fill character.
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// Request fills in what ReadViewerFile needs, and Read is the short way for a file that exists.
// Tests that need another size, pattern, limit or legacy encoding change a Request and call
// ReadViewerFile themselves.
class ViewerFileTest : public ::testing::Test {
 protected:
  // The regex encoding is a setting that outlasts a single test, so it is set before each one and
  // put back to the locale's afterwards. Otherwise tests that run later would search as UTF-8.
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }

  // The size is passed in, not looked up, so a test can give one that differs from the file's real
  // size. The legacy encoding keeps its default, with which the Windows-1252 row of the first test
  // is decoded.
  static ViewerRequest Request(const std::string& path, bool binary, int64_t size, int64_t maxShownBytes) {
    ViewerRequest request;
    request.path = path;
    request.binary = binary;
    request.size = size;
    request.maxShownBytes = maxShownBytes;
    request.pattern = "needle";
    request.limit = 5000;
    request.binaryChars = BinaryChars();
    return request;
  }
  // The file has to exist, since file_size throws if it doesn't. Cases with missing or unreadable
  // files therefore build their Request directly.
  static ViewerFile Read(const std::string& path, bool binary = false, int64_t maxShownBytes = 1 << 20) {
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    return ReadViewerFile(Request(path, binary, size, maxShownBytes));
  }

  fixture::TempFolder folder;
};

// Marks have to count bytes of the text shown, not of the file. In the legacy row the third line
// starts at byte 20 of the file but at byte 21 of the shown text, because the E9 before it has
// become two bytes.
TEST_F(ViewerFileTest, TheMarksIndexIntoTheTextShownWhateverTheFileHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    bool binary;
    std::string text;  // as UTF-8
    // Decoded text is held as UTF-8 whatever the file's encoding was, while a binary file's
    // display text is Latin-1.
    TextCodeSet codeSet;
    const char* label;
    std::vector<std::string> marked;
  };
  // The leading NUL of the binary row is built with an explicit length, because a plain literal
  // would end there. Three bytes are removed in that row, so its second "needle" moves from offset
  // 17 in the file to 14 in the text.
  const Case cases[] = {
      {"UTF-8", "caf\xC3\xA9 one\nthe needle here\nnothing\nNEEDLE at \xC3\xA9t\xC3\xA9\n", false,
       "caf\xC3\xA9 one\nthe needle here\nnothing\nNEEDLE at \xC3\xA9t\xC3\xA9\n", TextCodeSet::Utf8, "",
       {"1|the needle here", "3|NEEDLE at \xC3\xA9t\xC3\xA9"}},
      {"UTF-8 with BOM: offsets count from after the mark", "\xEF\xBB\xBFneedle\nx needle", false,
       "needle\nx needle", TextCodeSet::Utf8, "UTF-8 with BOM", {"0|needle", "1|x needle"}},
      {"UTF-16LE with BOM", "\xFF\xFE" + Utf16LeOf("first\r\nthe needle\r\nlast\r\nneedle"), false,
       "first\r\nthe needle\r\nlast\r\nneedle", TextCodeSet::Utf8, "UTF-16LE with BOM",
       {"1|the needle", "3|needle"}},
      {"legacy code page: its letters take two bytes each", "caf\xE9 needle\r\nplain\r\n\xE0 la needle\r\n", false,
       "caf\xC3\xA9 needle\r\nplain\r\n\xC3\xA0 la needle\r\n", TextCodeSet::Utf8, "Windows-1252",
       {"0|caf\xC3\xA9 needle", "2|\xC3\xA0 la needle"}},
      {"CR LF lines, an empty one, the last without a break", "a\r\nneedle\r\n\r\nb needle", false,
       "a\r\nneedle\r\n\r\nb needle", TextCodeSet::Utf8, "", {"1|needle", "3|b needle"}},
      {"binary: the marks are the matches of the display text",
       std::string("\0", 1) + "ab needle\x01\r\ncd \xFFneedle", true, "ab needle\r\ncd needle", TextCodeSet::Latin1, "",
       {"-1|needle", "-1|needle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewerFile file = Read(folder.Write("f", c.bytes), c.binary);
    EXPECT_EQ(file.error, "");
    // ShownText turns the stored bytes into characters by the code set, so this compares what the
    // user sees, whereas the marks below are checked against the bytes.
    EXPECT_EQ(ShownText(file), QString::fromUtf8(c.text));
    EXPECT_EQ(file.codeSet, c.codeSet);
    EXPECT_EQ(file.label, c.label);
    EXPECT_FALSE(file.cut);
    EXPECT_EQ(MarkedTexts(file), c.marked);
  }
}

TEST_F(ViewerFileTest, TextKeptAsStoredShowsBytesNoUtf8HoldsAsReplacementCharacters) {
  // No legacy code page: a byte no UTF-8 holds early on is no sign of one.
  ViewerRequest request = Request(folder.Write("u.txt", "caf\xC3\xA9 \xFF needle\n"), false, 0, 1 << 20);
  request.legacyEncoding.clear();
  const ViewerFile file = ReadViewerFile(request);
  EXPECT_EQ(file.codeSet, TextCodeSet::Utf8);
  // The replacement character appears only in the shown string. The stored text keeps the single
  // byte FF, so the marked line is 14 bytes long and its offsets need no adjustment.
  EXPECT_EQ(ShownText(file), QString::fromUtf8("caf\xC3\xA9 \xEF\xBF\xBD needle\n"));
  EXPECT_EQ(MarkedTexts(file), (std::vector<std::string>{"0|caf\xC3\xA9 \xFF needle"}));
}

// Each match stretch as "line|characters", read out of the text as the box
// is given it, so a stretch counted in bytes, or off by a line, fails.
std::vector<std::string> StretchedTexts(const ViewerFile& file) {
  const QString shown = ShownText(file);
  std::vector<std::string> texts;
  for (const ViewerStretch& stretch : file.stretches) {
    // A stretch refers to its line by an index into the marks. at() throws on an index out of
    // range, where plain indexing would read past the end.
    const int line = file.marks.at(static_cast<size_t>(stretch.mark)).line;
    qsizetype start = 0;
    // Each pass moves to the character behind the next line break, so after as many passes as the
    // line number, start is where that line begins.
    for (int k = 0; k < line; ++k) start = shown.indexOf(u'\n', start) + 1;
    // The stretch is counted from the start of its line in UTF-16 units, as QString counts. In the
    // first line of the test below, the first "needle" starts at unit 7: four for the letters and
    // the blank, two for the emoji, one for the tab. In UTF-8 bytes it would be 11.
    texts.push_back(std::to_string(line) + "|" +
                    shown.mid(start + stretch.chars.start, stretch.chars.length).toStdString());
  }
  return texts;
}

TEST_F(ViewerFileTest, EachMatchsStretchIsFoundInTheCharactersShownWhateverTheEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string pattern;
    std::vector<std::string> stretched;
  };
  const std::string text = "\xC3\xA9t\xC3\xA9 \xF0\x9F\xA6\x8A\tneedle needle\r\nno\r\n\xC3\xA0 NEEDLE\r\n";
  // The second match lies behind 5 MiB of filler, at character 5242888 of the line, so its
  // position has to be carried across the pieces in which the line is searched.
  const std::string longLine = "needle " + std::string(size_t{5} << 20, 'x') + " needle";
  // The pattern is given as UTF-8 for each encoding. The Windows-1252 row has a shorter text
  // because that code page has no emoji. In the row of malformed bytes the stretch is right only
  // if it counts as many replacement characters as the shown text has.
  const Case cases[] = {
      {"UTF-8 with a tab and CR LF", text, "needle", {"0|needle", "0|needle", "2|NEEDLE"}},
      {"UTF-8 with a BOM", "\xEF\xBB\xBF" + text, "needle", {"0|needle", "0|needle", "2|NEEDLE"}},
      {"UTF-16LE", "\xFF\xFE" + fixture::Iconv(text, "UTF-16LE", "UTF-8"), "needle",
       {"0|needle", "0|needle", "2|NEEDLE"}},
      {"UTF-16BE, a match of letters beyond ASCII", "\xFE\xFF" + fixture::Iconv(text, "UTF-16BE", "UTF-8"),
       "\xC3\xA9t\xC3\xA9", {"0|\xC3\xA9t\xC3\xA9"}},
      {"Windows-1252", fixture::Iconv(text.substr(0, 2) + " needle\r\n\xC3\xA0 needle", "WINDOWS-1252", "UTF-8"),
       "\xC3\xA0 needle", {"1|\xC3\xA0 needle"}},
      {"bytes no UTF-8 holds before the match", "a \xFF\xE2\x82 needle\n", "needle", {"0|needle"}},
      {"a line longer than the search holds whole", longLine, "needle", {"0|needle", "0|needle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 64 MiB cap is far above the longest case, so no text here is cut.
    ViewerRequest request = Request(folder.Write("f", c.bytes), false, 0, int64_t{64} << 20);
    request.pattern = c.pattern;
    // Outside the Windows-1252 row the name is empty, so a byte like FF is not taken as a sign of
    // a legacy code page.
    request.legacyEncoding = c.name == std::string("Windows-1252") ? "Windows-1252" : "";
    const ViewerFile file = ReadViewerFile(request);
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(StretchedTexts(file), c.stretched);
  }
}

TEST_F(ViewerFileTest, PastTheirLimitTheLinesAreStillMarkedWithoutBands) {
  // 5000 lines of 30 matches: more bands than are kept.
  std::string line;
  // Thirty matches, each followed by a blank so that they stay separate.
  for (int k = 0; k < 30; ++k) line += "x ";
  std::string many;
  for (int k = 0; k < 5000; ++k) many += line + "\n";
  ASSERT_GT(5000u * 30, kMaxViewerStretches);
  ViewerRequest request = Request(folder.Write("many.txt", many), false, 0, int64_t{64} << 20);
  request.pattern = "x";
  const ViewerFile file = ReadViewerFile(request);
  EXPECT_EQ(file.marks.size(), 5000u);
  ASSERT_EQ(file.stretches.size(), kMaxViewerStretches);
  EXPECT_EQ(file.stretches.back().mark, static_cast<int32_t>(kMaxViewerStretches / 30 - 1) + (kMaxViewerStretches % 30 ? 1 : 0));
  // The request's limit counts lines, so one line still brings its 30 stretches.
  request.limit = 1;
  EXPECT_EQ(ReadViewerFile(request).stretches.size(), 30u);
}

// The three lines take 11, 11 and 13 bytes, 35 together. A limit of 30 falls inside the third, so
// the text goes back to byte 22; a limit of 35 leaves it whole.
TEST_F(ViewerFileTest, ALongerTextIsCutAfterItsLastWholeLineAndMarkedOnlyInThePartShown) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t maxShownBytes;
    std::string text;
    bool cut;
    std::vector<std::string> marked;
  };
  const std::string lines = "needle one\nneedle two\nneedle three\n";
  // The limit applies after decoding: the UTF-16 file has 72 bytes, yet it is cut at the same
  // place as the plain one. A line with no break before the limit cannot be cut back, so it ends
  // at byte 50, and its mark ends there too.
  const Case cases[] = {
      {"cut after the last whole line", lines, 30, "needle one\nneedle two\n", true,
       {"0|needle one", "1|needle two"}},
      {"a text of just the limit is whole", lines, static_cast<int64_t>(lines.size()), lines, false,
       {"0|needle one", "1|needle two", "2|needle three"}},
      {"decoded text counts its decoded bytes", "\xFF\xFE" + Utf16LeOf(lines), 30, "needle one\nneedle two\n",
       true, {"0|needle one", "1|needle two"}},
      {"one long line is cut at the limit", "x needle " + std::string(100, 'x') + "needle", 50,
       "x needle " + std::string(41, 'x'), true, {"0|x needle " + std::string(41, 'x')}},
      {"a match past the limit marks nothing", std::string(100, 'x') + "needle", 50, std::string(50, 'x'), true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewerFile file = Read(folder.Write("f", c.bytes), false, c.maxShownBytes);
    EXPECT_EQ(file.text, c.text);
    EXPECT_EQ(file.cut, c.cut);
    EXPECT_EQ(MarkedTexts(file), c.marked);
  }
}

TEST_F(ViewerFileTest, ABinaryFileIsReadUpToItsListedSizeAndTheLimit) {
  const std::string path = folder.Write("b.bin", "01 needle 89");
  // The bytes read are the smaller of the two numbers, and cut is set only when the limit is what
  // stopped the reading. With size 9 the last three bytes of the file are left out without a cut.
  // "01 nee" has lost half of its match and so has no mark.
  struct Case { int64_t size, maxShownBytes; const char* text; bool cut; size_t marks; };
  const Case cases[] = {{12, 6, "01 nee", true, 0},   {12, 100, "01 needle 89", false, 1},
                        {9, 100, "01 needle", false, 1}, {0, 100, "", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " of at most " << c.maxShownBytes);
    const ViewerFile file = ReadViewerFile(Request(path, true, c.size, c.maxShownBytes));
    EXPECT_EQ(file.text, c.text);
    EXPECT_EQ(file.cut, c.cut);
    EXPECT_EQ(file.marks.size(), c.marks);
  }
}

TEST_F(ViewerFileTest, AFileThatCannotBeOpenedOrReadGivesTheReasonAndNothingShown) {
  const struct { const char* name; std::string path; const char* failed; } cases[] = {
      {"missing", folder.Path("missing.txt"), "Cannot open"},
      {"a folder", folder.MakeFolder("a-folder"), "Cannot open"},
      {"a FIFO, refused unread", folder.Fifo("fifo"), "Cannot open"},
      // The process's own memory, read from address 0, fails.
      {"a read that fails", "/proc/self/mem", "Cannot read"},
  };
  for (const auto& c : cases) {
    // Text and binary files are both tried, and each has to give the same message. The size of 100
    // makes the binary case really attempt a read, since size 0 would give an empty text.
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (binary ? ", binary" : ", text"));
      const ViewerFile file = ReadViewerFile(Request(c.path, binary, 100, 1 << 20));
      const std::string head = std::string(c.failed) + " file \"" + c.path + "\". ";
      EXPECT_EQ(file.error.substr(0, head.size()), head) << file.error;
      // This has to stop the test if it fails, because the next check reads the character just
      // behind the head.
      ASSERT_GT(file.error.size(), head.size());
      // The reason follows as a sentence of its own and starts with a capital. The cast is needed
      // because isupper is undefined for a negative char.
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(file.error[head.size()]))) << file.error;
      EXPECT_EQ(file.text, "");
      EXPECT_TRUE(file.marks.empty());
      EXPECT_FALSE(file.cut);
      EXPECT_EQ(file.label, "");
    }
  }
}

// Both comparisons are strict. With matches at 10, 20 and 30, Next from 10 gives the entry at 20
// and Previous from 30 also gives 20, so a step from a match never returns that same match. -1
// means there is none in that direction.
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
  // The old positions are still in the table, so -1 here shows that the count decides which
  // entries are valid.
  state.ViewMatchCount = 0;
  EXPECT_EQ(StepToMatch(state, 0, MatchDirection::Next), -1);
}

// The setting is clamped to the range 1 to 5000: 9000 becomes 5000 and 0 becomes 1.
TEST(ViewerStep, TheTablesHoldAtMost5000AndAtLeastOne) {
  EXPECT_EQ(ViewerMatchLimit(500), 500);
  EXPECT_EQ(ViewerMatchLimit(9000), 5000);
  EXPECT_EQ(ViewerMatchLimit(0), 1);
}

}  // namespace
}  // namespace gleaner
