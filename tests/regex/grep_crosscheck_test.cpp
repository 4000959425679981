// Counting mode against GNU grep -c on a generated tree of text files, for
// patterns that mean the same in both syntaxes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "regex/file_search.h"
#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

// Counts matching lines in 300 generated files with FileSearch and with grep -c, and requires the
// same number for each file. Each table row gives one pattern in both syntaxes; the search is
// compiled once per row and then runs over the whole tree, while grep is started anew for each
// file through a shell. Patterns and paths are quoted for that shell, so they may contain any
// quote or bracket.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
  // quote added and the string reopened: a'b becomes 'a'\''b'.
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool GrepAvailable() { return std::system("grep --version > /dev/null 2>&1") == 0; }

// The options stay unquoted so that the shell splits "-F -i" into two arguments.
long GrepCount(const std::string& options, const std::string& pattern, const std::string& path) {
  const std::string cmd =
      std::string("LC_ALL=C.UTF-8 grep -c -a ") + options + " -e " + ShellQuote(pattern) + " -- " + ShellQuote(path);
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return -1;
  long count = -1;
  if (std::fscanf(pipe, "%ld", &count) != 1) count = -1;
  // The exit status is not used: grep exits with 1 when nothing matches, yet still prints the
  // count 0.
  pclose(pipe);
  return count;
}

// A few hundred files: LF and CR LF, short and long lines, some without a
// final line break, one with a quote in its name.
std::vector<std::string> MakeTree(const TempDir& dir) {
  static const char* const kWords[] = {"foo", "bar", "static", "Foo", "BAR", "x", "12x", "7", "int",
                                       "foobar", "_foo", "(", ")", "é", "É", "", " ", "\t", "3x3"};
  // The fixed seed gives the same tree on each run, so a failing path can be reproduced.
  std::mt19937 rng(1234);
  std::vector<std::string> paths;
  for (int f = 0; f < 300; ++f) {
    std::string content;
    const int lines = static_cast<int>(rng() % 60);
    const bool crlf = f % 3 == 0;
    for (int l = 0; l < lines; ++l) {
      // About one line in 25 gets 2000 words, roughly 6000 bytes, which is more than the 4096-byte
      // block used below.
      const int words = (rng() % 25 == 0) ? 2000 : static_cast<int>(rng() % 9);
      for (int w = 0; w < words; ++w) {
        content += kWords[rng() % std::size(kWords)];
        if (rng() % 2) content += ' ';
      }
      content += crlf ? "\r\n" : "\n";
    }
    // In a CR LF file, such as f = 15, this removes only the LF and leaves a CR as the last byte.
    if (f % 5 == 0 && !content.empty()) content.pop_back();  // no final line break
    const std::string name = std::string("d") + std::to_string(f % 7) + "/f" + std::to_string(f) + (f == 7 ? "'q" : "") + ".txt";
    paths.push_back(dir.Write(name, content));
  }
  return paths;
}

struct CrossCase {
  const char* ours;
  int32_t caseFlag;
  const char* grepOptions;
  const char* grepPattern;
};

void PrintTo(const CrossCase& c, std::ostream* os) { *os << "'" << c.ours << "' flag " << c.caseFlag; }

class GrepCrossCheck : public ::testing::TestWithParam<CrossCase> {};

TEST_P(GrepCrossCheck, CountsEqualGrepPerFile) {
  if (!GrepAvailable()) GTEST_SKIP() << "grep is not installed";
  const CrossCase& c = GetParam();
  static TempDir dir;
  // Static, so the tree is written once and shared by all rows. It must follow dir, which it
  // writes into.
  static const std::vector<std::string> paths = MakeTree(dir);
  FileSearch search(4096);  // small blocks: long lines cross them
  ASSERT_TRUE(search.Compile(c.ours, c.caseFlag));
  long total = 0;
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const int64_t ours = search.CountMatchingLines(fd);
    ::close(fd);
    const long expected = GrepCount(c.grepOptions, c.grepPattern, path);
    ASSERT_EQ(ours, expected) << path;
    total += expected;
  }
  // Equal zeros in every file would pass the loop yet prove nothing about the pattern.
  EXPECT_GT(total, 0) << "the fixture should hold matches";
}

// To grep a CR is an ordinary character, so rows ending in "$" add "\r?" on its side, where
// FileSearch takes CR LF as the break. In "x+-3" the "-" makes the repeat optional, hence "x*3".
INSTANTIATE_TEST_SUITE_P(Table, GrepCrossCheck, ::testing::Values(
    CrossCase{"foo", -1, "-F", "foo"},
    CrossCase{"foo", 0, "-F -i", "foo"},
    CrossCase{"é", 0, "-F -i", "é"},
    CrossCase{"foo.*bar", -1, "-G", "foo.*bar"},
    CrossCase{"foo.*bar", 0, "-G -i", "foo.*bar"},
    CrossCase{"^static", -1, "-G", "^static"},
    CrossCase{"[0-9][0-9]*x", -1, "-G", "[0-9][0-9]*x"},
    CrossCase{"\\<foo\\>", -1, "-G", "\\<foo\\>"},
    CrossCase{"\\<é", 0, "-G -i", "\\<é"},
    CrossCase{"foo|BAR|int|(", -1, "-E", "foo|BAR|int|\\("},
    CrossCase{"bar$", 0, "-E -i", "bar\r?$"},
    CrossCase{"^$", -1, "-E", "^\r?$"},
    CrossCase{"x+-3", -1, "-E", "x*3"},
    CrossCase{"[A-Z]+x", 0, "-E -i", "[A-Z]+x"},
    CrossCase{"[0-9][0-9]", -1, "-G", "[0-9][0-9]"},
    CrossCase{"^[a-z]", -1, "-G", "^[a-z]"},
    CrossCase{"[a-z]$", -1, "-E", "[a-z]\r?$"}));

}  // namespace
}  // namespace gleaner::rx::testing
