// Which patterns are refused, and the reason a window shows for each.
#include <gtest/gtest.h>

#include "regex/file_search.h"
#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

// Feeds each malformed pattern in the table to CompileRGrep, FileSearch::Compile and SCompileRGrep
// and expects all three to refuse it. The first two must also give the table's exact reason, and
// the block must end without a compiled object. Two further tests mark the limits: odd patterns
// that still compile, and a FileSearch that can open, read and close a file after a refusal.
struct InvalidCase {
  const char* pattern;
  const char* reason;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << "'" << c.pattern << "'"; }

class InvalidPattern : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidPattern, IsRefusedWithItsReason) {
  const InvalidCase& c = GetParam();
  RGrepBlock block;
  EXPECT_NE(CompileRGrep(c.pattern, kRGrepIgnoreCase, block), 0);
  EXPECT_EQ(block.error, c.reason);
  EXPECT_EQ(block.compiled, nullptr);

  FileSearch search;
  std::string error;
  EXPECT_FALSE(search.Compile(c.pattern, kRGrepCaseSensitive, &error));
  EXPECT_EQ(error, c.reason);
  EXPECT_NE(SCompileRGrep(c.pattern, kRGrepCaseSensitive), 0);
}

// Positions start at 1 and count characters: 'é' is two bytes in UTF-8, yet the '[' after it is at
// position 2. A ']' straight after '[' or '[^' is a member of the set, so "[]" is still unclosed.
INSTANTIATE_TEST_SUITE_P(Table, InvalidPattern, ::testing::Values(
    InvalidCase{"", "The pattern is empty"},
    InvalidCase{"ab[cd", "Unclosed '[' at position 3"},
    InvalidCase{"[]", "Unclosed '[' at position 1"},
    InvalidCase{"[^]", "Unclosed '[' at position 1"},
    InvalidCase{"x[a\\", "Unclosed '[' at position 2"},
    InvalidCase{"é[", "Unclosed '[' at position 2"},  // positions count characters
    InvalidCase{"[z-a]", "Invalid range 'z-a' at position 2"},
    InvalidCase{"a|", "Nothing after '|' at position 2"},
    InvalidCase{"|a", "Nothing before '|' at position 1"},
    InvalidCase{"a||b", "Nothing before '|' at position 3"},
    InvalidCase{"a&", "Nothing after '&' at position 2"},
    InvalidCase{"&a", "Nothing before '&' at position 1"},
    InvalidCase{"a&|b", "Nothing before '|' at position 3"},
    InvalidCase{"a\nb", "Line break in the pattern at position 2"},
    InvalidCase{"[a\r]", "Line break in the pattern at position 3"}));

TEST(ValidEdgePatterns, Compile) {
  for (const char* pattern : {"C:\\", "\\", "^", "$", "^$", "\\r\\n", "[]]", "[^]]", "[-]", "\\<", "*", "a**"}) {
    RGrepBlock block;
    EXPECT_EQ(CompileRGrep(pattern, kRGrepCaseSensitive, block), 0) << pattern << ": " << block.error;
  }
}

TEST(InvalidPatternInFileSearch, FindsNothingAndCrashesNothing) {
  TempDir dir;
  // The second line holds the refused pattern as plain text, so a fallback to a literal search
  // would return it.
  const std::string path = dir.Write("a.txt", "abc\n[abc\n");
  FileSearch search;
  ASSERT_FALSE(search.Compile("[abc", kRGrepCaseSensitive));
  ASSERT_TRUE(search.Open(path));
  std::string_view line;
  EXPECT_FALSE(search.NextMatchingLine(line));
  EXPECT_EQ(search.CountRemainingLines(), 0);
  EXPECT_EQ(search.Close(), 0);
}

}  // namespace
}  // namespace gleaner::rx::testing
