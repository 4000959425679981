// The file search: which lines it reports, how, and that block boundaries,
// line-break styles and odd files change nothing.
#include "regex/file_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

// Runs FileSearch over small generated files and checks which lines it reports and how many it
// counts. A search is compiled first; the helpers then drive it in line mode (Open,
// NextMatchingLine until false, Close) or hand it a descriptor to count from, in one call or in
// two steps. Expected values come from tables, from a second FileSearch with other sizes, or from
// the installed grep. Reported lines have the form "number:text" plus CR LF, whatever break the
// file itself uses.
std::vector<std::string> MatchingLines(FileSearch& search, const std::string& path) {
  std::vector<std::string> out;
  if (!search.Open(path)) return out;
  std::string_view line;
  while (search.NextMatchingLine(line)) out.emplace_back(line);
  // Close returns the number of lines handed out since Open, so each use of this helper checks
  // that tally as well.
  EXPECT_EQ(search.Close(), static_cast<int64_t>(out.size()));
  return out;
}

int64_t Count(FileSearch& search, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  // -2 keeps a file that did not open apart from the -1 with which CountMatchingLines reports a
  // failure.
  if (fd < 0) return -2;
  const int64_t n = search.CountMatchingLines(fd);
  ::close(fd);
  return n;
}

// The count as the per-file search takes it: the first block read ahead and
// handed out, the file's size known, then the rest of the count.
int64_t PrimedCount(FileSearch& search, const std::string& path, std::string* firstBlock) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -2;
  // Seeking to the end yields the size but leaves the offset there too, so BeginCount has to read
  // from the file's start without relying on the offset.
  const off_t size = ::lseek(fd, 0, SEEK_END);
  firstBlock->assign(search.BeginCount(fd, size));
  const int64_t n = search.CountRemainingLines();
  ::close(fd);
  return n;
}

using Lines = std::vector<std::string>;

// One row of the table. The content is a std::string rather than a C string because a row may hold
// NUL bytes.
struct FileCase {
  const char* name;
  const char* pattern;
  // -1 matches case exactly and 0 folds it: "cat&dog" finds "Cat dog" only with 0.
  int32_t caseFlag;
  std::string content;
  Lines expected;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileLines : public ::testing::TestWithParam<FileCase> {};

// One compiled object serves both modes in turn, so state left over from line mode would show up
// as a wrong count.
TEST_P(FileLines, LineModeAndCountingModeAgree) {
  const FileCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("f.txt", c.content);
  FileSearch search;
  ASSERT_TRUE(search.Compile(c.pattern, c.caseFlag));
  EXPECT_EQ(MatchingLines(search, path), c.expected);
  EXPECT_EQ(Count(search, path), static_cast<int64_t>(c.expected.size()));
}

// The NUL row passes explicit lengths, 6 for the content and 7 for the expected line, because a
// std::string built from a bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(Table, FileLines, ::testing::Values(
    FileCase{"LfFile", "t", -1, "one\ntwo\nthree\n", {"2:two\r\n", "3:three\r\n"}},
    FileCase{"CrLfFile", "t", -1, "one\r\ntwo\r\nthree\r\n", {"2:two\r\n", "3:three\r\n"}},
    FileCase{"LastLineWithoutBreak", "e", -1, "one\ntwo\nthree", {"1:one\r\n", "3:three\r\n"}},
    FileCase{"LoneCrStaysInTheText", "b", -1, "a\rb\n", {"1:a\rb\r\n"}},
    FileCase{"EmptyLinesCount", "^$", -1, "a\n\r\n\nb\n", {"2:\r\n", "3:\r\n"}},
    FileCase{"NoLineAfterTheLastBreak", "^", -1, "a\nb\n", {"1:a\r\n", "2:b\r\n"}},
    FileCase{"EndOfLineText", "o\\r\\n", -1, "foo\r\nbar\noo\nxo x\n", {"1:foo\r\n", "3:oo\r\n"}},
    FileCase{"EmptyMatchesCountInLines", "x*", -1, "a\nb", {"1:a\r\n", "2:b\r\n"}},
    FileCase{"OneLinePerManyMatches", "a", -1, "aaaa\nb\naa\n", {"1:aaaa\r\n", "3:aa\r\n"}},
    FileCase{"Conjunction", "cat&dog", -1, "cat\ndog\ndog cat\nCat dog\n", {"3:dog cat\r\n"}},
    FileCase{"ConjunctionFolding", "cat&dog", 0, "cat\ndog\ndog cat\nCat dog\n",
             {"3:dog cat\r\n", "4:Cat dog\r\n"}},
    FileCase{"ConjunctionOrPlain", "a&b|^c", -1, "ab\nc\nxc\nb\n", {"1:ab\r\n", "2:c\r\n"}},
    FileCase{"EmptyFile", "a", -1, "", {}},
    FileCase{"OnlyABreak", "^$", -1, "\n", {"1:\r\n"}},
    FileCase{"NulInsideALine", "b", -1, std::string("a\0b\nc\n", 6), {std::string("1:a\0b\r\n", 7)}}));

// A fixture of many lines of varied length, searched with read blocks from
// one byte up: lines and matches cut by every possible block boundary.
TEST(FileSearchBlocks, EveryBlockSizeGivesTheSameLines) {
  std::string content;
  // Line i has i % 17 leading x's, "needle" when i is divisible by 3, and CR LF when i is even.
  // These combinations repeat after 17 * 3 * 2 = 102 lines, so 120 lines hold each of them at
  // least once.
  for (int i = 0; i < 120; ++i) {
    content += std::string(static_cast<size_t>(i % 17), 'x') + (i % 3 == 0 ? "needle" : "noodle");
    content += (i % 2 == 0) ? "\r\n" : "\n";
  }
  content += "last needle";
  TempDir dir;
  const std::string path = dir.Write("blocks.txt", content);
  for (const char* pattern : {"needle", "^x*needle$", "d&x", "e\\r\\n"}) {
    FileSearch reference;
    ASSERT_TRUE(reference.Compile(pattern, -1));
    const Lines expected = MatchingLines(reference, path);
    ASSERT_FALSE(expected.empty()) << pattern;
    // The longest line takes 16 + 6 + 2 = 24 bytes, so these sizes run from blocks far shorter
    // than a line to blocks that hold several. Size 1 splits every CR LF pair.
    for (size_t block = 1; block <= 64; ++block) {
      FileSearch search(block);
      ASSERT_TRUE(search.Compile(pattern, -1));
      EXPECT_EQ(MatchingLines(search, path), expected) << pattern << " block " << block;
      EXPECT_EQ(Count(search, path), static_cast<int64_t>(expected.size())) << pattern << " block " << block;
      std::string firstBlock;
      EXPECT_EQ(PrimedCount(search, path, &firstBlock), static_cast<int64_t>(expected.size()))
          << pattern << " block " << block;
      // The block handed out must be exactly the first bytes of the file, neither shortened to a
      // line end nor extended to one.
      EXPECT_EQ(firstBlock, content.substr(0, block)) << pattern << " block " << block;
    }
  }
}

TEST(FileSearchBlocks, LineLongerThanTheBlock) {
  // The line is 105,006 bytes, over 25 blocks of 4096, and its match begins 100,000 bytes in, so
  // many reads pass before it can be reported.
  const std::string longLine = std::string(100000, 'y') + "needle" + std::string(5000, 'z');
  TempDir dir;
  const std::string path = dir.Write("long.txt", std::string("a\n") + longLine + "\nneedle\n");
  FileSearch search(4096);
  ASSERT_TRUE(search.Compile("needle", -1));
  EXPECT_EQ(MatchingLines(search, path), (Lines{std::string("2:") + longLine + "\r\n", "3:needle\r\n"}));
  // The grown buffer is given back; the next file still searches correctly.
  const std::string small = dir.Write("small.txt", "needle\nx\nneedle");
  EXPECT_EQ(MatchingLines(search, small), (Lines{"1:needle\r\n", "3:needle\r\n"}));
}

std::string LineNumbers(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += line.substr(0, line.find(':') + 1);
  return out;
}

// Lines longer than the longest line held whole are searched in parts; the
// lines found are those of a search that holds every line whole.
TEST(FileSearchLongLines, PartsFindTheLinesWholeLinesFind) {
  std::string content;
  for (int i = 0; i < 60; ++i) {
    content += std::string(static_cast<size_t>(i * 53 % 1200), 'y') + (i % 3 == 0 ? "needle" : "noodle");
    content += std::string(static_cast<size_t>(i * 29 % 900), i % 4 == 0 ? 'x' : 'z');
    content += i % 2 == 0 ? "\r\n" : "\n";
  }
  content += std::string(1000, 'y') + " last needle";
  TempDir dir;
  const std::string path = dir.Write("long.txt", content);
  // Several patterns depend on what lies outside one part. "\<needle" may match only the first and
  // last lines, so the start of a part must not pass for a word start, and "^y&z$" needs its two
  // operands from opposite ends of the line.
  for (const char* pattern : {"needle", "^yy", "dlex", "le$", "\\<needle", "e\\>", "d&x", "^y&z$", "e\\r\\n", "n..d"}) {
    FileSearch whole;
    ASSERT_TRUE(whole.Compile(pattern, -1));
    const Lines expected = MatchingLines(whole, path);
    ASSERT_FALSE(expected.empty()) << pattern;
    for (const size_t block : {size_t{16}, size_t{64}}) {
      FileSearch parts(block, 256);
      ASSERT_TRUE(parts.Compile(pattern, -1));
      // Only the numbers are compared, because line mode shows just the start of a line too long
      // to be held whole.
      EXPECT_EQ(LineNumbers(MatchingLines(parts, path)), LineNumbers(expected)) << pattern << " block " << block;
      EXPECT_EQ(Count(parts, path), static_cast<int64_t>(expected.size())) << pattern << " block " << block;
    }
  }
}

TEST(FileSearchLongLines, LineModeGivesTheExactNumberAndTheLineStart) {
  TempDir dir;
  // The line's first 256 bytes end inside a character, which is left out.
  const struct {
    // "é" takes two bytes and "€" three. After 255 a's, "é" would end at byte 257, so it is
    // dropped and 255 bytes are shown; after 252 a's, "€" ends at byte 255 and one b still fits.
    std::string start;
    std::string shown;
  } cases[] = {
      {std::string(255, 'a') + "é", std::string(255, 'a')},
      {std::string(254, 'a') + "€", std::string(254, 'a')},
      {std::string(252, 'a') + "€", std::string(252, 'a') + "€b"},
      {std::string(256, 'a'), std::string(256, 'a')},
  };
  for (const auto& c : cases) {
    // The match lies 1000 b's beyond the start, outside the shown text. The short line after it
    // must be number 3, so the long line counts once however many parts it takes.
    const std::string path = dir.Write("cut.txt", "one\n" + c.start + std::string(1000, 'b') + "needle\nneedle\n");
    FileSearch search(64, 256);
    ASSERT_TRUE(search.Compile("needle", -1));
    EXPECT_EQ(MatchingLines(search, path), (Lines{"2:" + c.shown + "\r\n", "3:needle\r\n"})) << c.shown.size();
  }
}

// Returns grep's own count, or -1 if no number could be read. The -a option makes grep treat a
// file with NULs as text. Pattern and path go between single quotes unescaped, so neither may
// contain one.
long GrepCount(const std::string& pattern, const std::string& path) {
  const std::string cmd = "LC_ALL=C.UTF-8 grep -c -a -e '" + pattern + "' -- '" + path + "'";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return -1;
  long count = -1;
  if (std::fscanf(pipe, "%ld", &count) != 1) count = -1;
  pclose(pipe);
  return count;
}

// A sparse file makes a 64 MiB line cheap on disk; its NULs lie past the
// first look, so the file is text. Counted a part at a time, as grep counts.
TEST(FileSearchLongLines, HugeSparseLineCountsAsGrepDoes) {
  if (std::system("grep --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "grep is not installed";
  TempDir dir;
  const std::string path = dir.Write("sparse.txt", "needle at the start");
  const off_t hole = off_t{64} << 20;
  ASSERT_EQ(::truncate(path.c_str(), hole), 0);
  {
    // Append mode is needed: a plain output stream would empty the file and lose the hole.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << " x\nsecond needle\nno\n";
  }
  const struct {
    const char* ours;
    const char* grep;
  } cases[] = {{"needle", "needle"}, {" x$", " x$"}, {"^needle", "^needle"}, {"t\\>", "t\\>"}};
  for (const auto& c : cases) {
    FileSearch search;
    ASSERT_TRUE(search.Compile(c.ours, -1));
    EXPECT_EQ(Count(search, path), GrepCount(c.grep, path)) << c.ours;
  }
  // The '&' operands meet in one line although 64 MiB lie between them.
  FileSearch search;
  ASSERT_TRUE(search.Compile("needle&x", -1));
  EXPECT_EQ(Count(search, path), 1);
  const Lines lines = MatchingLines(search, path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), (size_t{64} << 10) + 4);  // "1:", the line's first 64 KiB, CR LF
  // The 21 characters are "1:" and the 19 bytes written first; the rest of the shown text is NULs
  // from the hole.
  EXPECT_EQ(lines[0].substr(0, 21), "1:needle at the start");
}

TEST(FileSearchFiles, MissingFileYieldsNothing) {
  TempDir dir;
  FileSearch search;
  ASSERT_TRUE(search.Compile("a", -1));
  // After a failed Open the usual loop still ends at once and Close gives 0, so a caller needs no
  // separate path.
  EXPECT_FALSE(search.Open((dir.path() / "missing.txt").string()));
  std::string_view line;
  EXPECT_FALSE(search.NextMatchingLine(line));
  EXPECT_EQ(search.Close(), 0);
  EXPECT_EQ(search.CountMatchingLines(-1), -1);
}

TEST(FileSearchFiles, ReadErrorIsReportedAsMinusOne) {
  TempDir dir;
  FileSearch search;
  ASSERT_TRUE(search.Compile("a", -1));
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);  // reading a folder fails
  ASSERT_GE(fd, 0);
  // A result of 0 would look like a file without matches, so a failed read has to give -1.
  EXPECT_EQ(search.CountMatchingLines(fd), -1);
  ::close(fd);
}

TEST(FileSearchFiles, CountingLeavesTheDescriptorOffsetAlone) {
  TempDir dir;
  const std::string path = dir.Write("f.txt", "a\nb\na\n");
  FileSearch search;
  ASSERT_TRUE(search.Compile("a", -1));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Offset 2 is the start of line "b". A count that began there would find one "a" instead of two.
  ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);
  EXPECT_EQ(search.CountMatchingLines(fd), 2);
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 2);
  EXPECT_EQ(search.CountMatchingLines(fd), 2);  // again, from the start
  ::close(fd);
}

TEST(FileSearchFiles, OneObjectSearchesFileAfterFile) {
  TempDir dir;
  FileSearch search;
  ASSERT_TRUE(search.Compile("k", -1));
  for (int i = 1; i <= 30; ++i) {
    std::string content;
    // Even k writes a matching line, so i lines hold (i + 1) / 2 matches: 3 for i = 5. Each file
    // is longer than the last, and both modes run on the same object.
    for (int k = 0; k < i; ++k) content += (k % 2 == 0) ? "k\n" : "-\n";
    const std::string path = dir.Write(std::string("f") + std::to_string(i), content);
    EXPECT_EQ(Count(search, path), (i + 1) / 2) << i;
    EXPECT_EQ(MatchingLines(search, path).size(), static_cast<size_t>((i + 1) / 2)) << i;
  }
}

}  // namespace
}  // namespace gleaner::rx::testing
