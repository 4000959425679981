// The cost budget: a pattern over it is refused before RE2 is asked, with a
// reason that says what to shorten; a pattern of the same length within it
// compiles and finds its matches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "regex/file_search.h"
#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

std::string Repeat(std::string_view unit, size_t times, std::string_view tail = "") {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += unit;
  return out.append(tail);
}

struct BudgetCase {
  const char* name;
  std::string refused;   // over the budget
  std::string reason;    // the end of the refusal's text
  std::string accepted;  // as long, within the budget
  std::string text;      // where ACCEPTED finds FOUND
  Span found;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class PatternBudget : public ::testing::TestWithParam<BudgetCase> {};

// What the process writes to its standard error while this lives.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()), saved_(::dup(2)) {
    std::fflush(stderr);
    if (file_ != nullptr) ::dup2(::fileno(file_), 2);
  }
  ~StderrCapture() { Restore(); }
  std::string Text() {
    Restore();
    std::string text;
    if (file_ == nullptr) return "(no capture)";
    std::rewind(file_);
    char chunk[256];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) text.append(chunk, n);
    std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

TEST_P(PatternBudget, RefusesAtOnceAndAcceptsAsLongAPatternWithin) {
  const BudgetCase& c = GetParam();
  ASSERT_EQ(c.refused.size(), c.accepted.size());
  StderrCapture stderrText;  // RE2 must not log into the terminal
  RGrepBlock block;
  EXPECT_EQ(CompileRGrep(c.refused, kRGrepIgnoreCase, block), kRGrepTooComplex);
  EXPECT_EQ(block.error, "The search text is too complex: " + c.reason);
  EXPECT_EQ(block.compiled, nullptr);
  FileSearch search;
  std::string error;
  EXPECT_FALSE(search.Compile(c.refused, kRGrepCaseSensitive, &error));
  EXPECT_EQ(error, block.error);

  EXPECT_EQ(CompileRGrep(c.accepted, kRGrepIgnoreCase, block), 0) << block.error;
  EXPECT_EQ(FirstMatch(c.accepted, kRGrepIgnoreCase, c.text), c.found);
  EXPECT_EQ(stderrText.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, PatternBudget, ::testing::Values(
    // 40 KB of optional atoms once took 23 GB; 4096 of them compile at once.
    BudgetCase{"Characters", Repeat("a-", 20000), "it has 20000 characters and groups; shorten it to at most 4096.",
               "[" + Repeat("ab", 19999) + "]", "xb", {1, 2}},
    BudgetCase{"OptionalAtoms", Repeat("a-", 4097), "it has 4097 characters and groups; shorten it to at most 4096.",
               Repeat("a-", 4095, "[xy]"), "y aa", {0, 1}},
    BudgetCase{"AnyCharacters", Repeat(".", 257), "it has 257 '.' and [...] groups; use at most 256.",
               Repeat(".", 256, "x"), Repeat("y", 300, "x"), {44, 301}},
    BudgetCase{"Sets", Repeat("[ab]", 257), "it has 257 '.' and [...] groups; use at most 256.",
               Repeat("[ab]", 256, "cxyz"), Repeat("a", 256, "cxyz"), {0, 260}},
    BudgetCase{"Conjunction", Repeat("a&", 16, "a"), "it joins 17 parts with '&'; use at most 16.",
               Repeat("a|", 16, "a"), "ba", {1, 2}},
    BudgetCase{"ConjunctionsAcrossAlternatives", Repeat("a&b|", 8, "c&d"),
               "it joins 18 parts with '&'; use at most 16.", Repeat("a&b-", 8, "c&d"), "b a c d", {2, 3}}));

TEST(PatternBudget, LongAndChainsAndDotRunsWithinItFindTheirLines) {
  TempDir dir;
  const std::string path = dir.Write("a.txt", "abc\n" + Repeat("x", 300) + "\nb a c\n");
  FileSearch search;
  const std::string chain = Repeat("a&b&", 7, "a&c");  // 16 operands
  ASSERT_TRUE(search.Compile(chain, kRGrepCaseSensitive));
  ASSERT_TRUE(search.Open(path));
  std::string_view line;
  std::vector<std::string> lines;
  while (search.NextMatchingLine(line)) lines.emplace_back(line);
  search.Close();
  EXPECT_EQ(lines, (std::vector<std::string>{"1:abc\r\n", "3:b a c\r\n"}));

  ASSERT_TRUE(search.Compile(Repeat(".", 256), kRGrepCaseSensitive));
  ASSERT_TRUE(search.Open(path));
  lines.clear();
  while (search.NextMatchingLine(line)) lines.emplace_back(line.substr(0, 4));
  search.Close();
  EXPECT_EQ(lines, (std::vector<std::string>{"2:xx"}));
}

}  // namespace
}  // namespace gleaner::rx::testing
