// The file search: which lines it reports, how, and that block boundaries,
// line-break styles and odd files change nothing.
#include "regex/file_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

std::vector<std::string> MatchingLines(FileSearch& search, const std::string& path) {
  std::vector<std::string> out;
  if (!search.Open(path)) return out;
  std::string_view line;
  while (search.NextMatchingLine(line)) out.emplace_back(line);
  EXPECT_EQ(search.Close(), static_cast<int64_t>(out.size()));
  return out;
}

int64_t Count(FileSearch& search, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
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
  const off_t size = ::lseek(fd, 0, SEEK_END);
  firstBlock->assign(search.BeginCount(fd, size));
  const int64_t n = search.CountRemainingLines();
  ::close(fd);
  return n;
}

using Lines = std::vector<std::string>;

struct FileCase {
  const char* name;
  const char* pattern;
  int32_t caseFlag;
  std::string content;
  Lines expected;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileLines : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileLines, LineModeAndCountingModeAgree) {
  const FileCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("f.txt", c.content);
  FileSearch search;
  ASSERT_TRUE(search.Compile(c.pattern, c.caseFlag));
  EXPECT_EQ(MatchingLines(search, path), c.expected);
  EXPECT_EQ(Count(search, path), static_cast<int64_t>(c.expected.size()));
}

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
    for (size_t block = 1; block <= 64; ++block) {
      FileSearch search(block);
      ASSERT_TRUE(search.Compile(pattern, -1));
      EXPECT_EQ(MatchingLines(search, path), expected) << pattern << " block " << block;
      EXPECT_EQ(Count(search, path), static_cast<int64_t>(expected.size())) << pattern << " block " << block;
      std::string firstBlock;
      EXPECT_EQ(PrimedCount(search, path, &firstBlock), static_cast<int64_t>(expected.size()))
          << pattern << " block " << block;
      EXPECT_EQ(firstBlock, content.substr(0, block)) << pattern << " block " << block;
    }
  }
}

TEST(FileSearchBlocks, LineLongerThanTheBlock) {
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

TEST(FileSearchFiles, MissingFileYieldsNothing) {
  TempDir dir;
  FileSearch search;
  ASSERT_TRUE(search.Compile("a", -1));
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
    for (int k = 0; k < i; ++k) content += (k % 2 == 0) ? "k\n" : "-\n";
    const std::string path = dir.Write(std::string("f") + std::to_string(i), content);
    EXPECT_EQ(Count(search, path), (i + 1) / 2) << i;
    EXPECT_EQ(MatchingLines(search, path).size(), static_cast<size_t>((i + 1) / 2)) << i;
  }
}

}  // namespace
}  // namespace gleaner::rx::testing
