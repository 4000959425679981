// What each construct of the search syntax matches, in both case modes, as
// the memory search reports it: the first match's byte offsets.
#include <gtest/gtest.h>

#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

// Runs each table row through FirstMatch once per case mode and compares half-open byte spans,
// with kNoMatch where nothing may be found. The MemorySearch tests then use RGrep directly or
// through AllMatches, which resumes at the previous match's end, and check what carries over
// between calls: skipped empty matches, the start position, a failed compile and shared compiled
// objects. In those tests the case flag -1 is case-sensitive and 0 folds case.
struct SyntaxCase {
  const char* pattern;
  std::string_view text;
  Span sensitive;
  Span folding;
};

void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << "'" << c.pattern << "' in '" << c.text << "'"; }

class Syntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(Syntax, FirstMatchInBothCaseModes) {
  const SyntaxCase& c = GetParam();
  EXPECT_EQ(FirstMatch(c.pattern, kRGrepCaseSensitive, c.text), c.sensitive) << "case-sensitive";
  EXPECT_EQ(FirstMatch(c.pattern, kRGrepIgnoreCase, c.text), c.folding) << "folding case";
}

using namespace std::string_view_literals;

// Parentheses, braces, '?' and '/' are plain, as are '^' and '$' in mid-pattern. An escaped letter
// such as \Z stands for that letter, case included: \q\Z finds "qZ" at 3, but when folding already
// "qz" at 0.
INSTANTIATE_TEST_SUITE_P(PlainCharacters, Syntax, ::testing::Values(
    SyntaxCase{"abc", "xxabcxx", {2, 5}, {2, 5}},
    SyntaxCase{"abc", "xxABCxx", kNoMatch, {2, 5}},
    SyntaxCase{"f(x){y}?/", "a f(x){y}?/ b", {2, 11}, {2, 11}},
    SyntaxCase{"a\\.b", "axb a.b", {4, 7}, {4, 7}},
    SyntaxCase{"\\*\\+\\-\\[\\|\\&\\^\\$", "*+-[|&^$", {0, 8}, {0, 8}},
    SyntaxCase{"\\q\\Z", "qz qZ", {3, 5}, {0, 2}},
    SyntaxCase{"C:\\", "a C:\\x", {2, 5}, {2, 5}},  // a trailing backslash stands for itself
    SyntaxCase{"a^b", "a^b", {0, 3}, {0, 3}},
    SyntaxCase{"a$b", "a$b", {0, 3}, {0, 3}}));

INSTANTIATE_TEST_SUITE_P(AnyCharacter, Syntax, ::testing::Values(
    SyntaxCase{"a.c", "xabc", {1, 4}, {1, 4}},
    SyntaxCase{"a.c", "a\nc", kNoMatch, kNoMatch},
    SyntaxCase{"a.c", "a\rc", kNoMatch, kNoMatch},
    SyntaxCase{"a.c", "a\0c"sv, {0, 3}, {0, 3}}));

// A negated set excludes both cases when folding: [^a] on "aAb" takes 'A' at 1 case-sensitively,
// but 'b' at 2 when folding. It also refuses CR and LF, so a match cannot run into the next line.
INSTANTIATE_TEST_SUITE_P(Sets, Syntax, ::testing::Values(
    SyntaxCase{"[bc]+", "abcd", {1, 3}, {1, 3}},
    SyntaxCase{"[a-c]x", "zbx", {1, 3}, {1, 3}},
    SyntaxCase{"[a-c]x", "zBx", kNoMatch, {1, 3}},
    SyntaxCase{"[^a]", "aAb", {1, 2}, {2, 3}},
    SyntaxCase{"[]x]", "a]", {1, 2}, {1, 2}},
    SyntaxCase{"[^]a]", "]ab", {2, 3}, {2, 3}},
    SyntaxCase{"[\\]]", "a]", {1, 2}, {1, 2}},
    SyntaxCase{"[a\\-z]", "b-", {1, 2}, {1, 2}},
    SyntaxCase{"[a-]", "b-", {1, 2}, {1, 2}},
    SyntaxCase{"[*.|]", "ab|", {2, 3}, {2, 3}},
    SyntaxCase{"a[^b]c", "a\nc", kNoMatch, kNoMatch},
    SyntaxCase{"a[^b]c", "a\rc", kNoMatch, kNoMatch}));

// A '-' after an atom makes it optional, and a repeat sign with no atom before it is plain. Among
// alternatives starting at the same place the longest wins, whatever their order: x|ab|abcd on
// "abcd" gives {0, 4}, not {0, 2}.
INSTANTIATE_TEST_SUITE_P(Repeats, Syntax, ::testing::Values(
    SyntaxCase{"ab*c", "ac", {0, 2}, {0, 2}},
    SyntaxCase{"ab*c", "abbbc", {0, 5}, {0, 5}},
    SyntaxCase{"ab+c", "ac", kNoMatch, kNoMatch},
    SyntaxCase{"ab+c", "aBbc", kNoMatch, {0, 4}},
    SyntaxCase{"ab-c", "ac abc", {0, 2}, {0, 2}},
    SyntaxCase{"ab-c", "abbc", kNoMatch, kNoMatch},
    SyntaxCase{"a*", "baaa", {1, 4}, {1, 4}},    // greedy; the empty match at 0 is skipped
    SyntaxCase{"ba**", "baaa", {0, 4}, {0, 4}},  // a** reads as a*
    SyntaxCase{"ba+-", "b", {0, 1}, {0, 1}},     // a+- reads as a*
    SyntaxCase{"*a", "x*a", {1, 3}, {1, 3}},     // plain at the start
    SyntaxCase{"+a", "a+a", {1, 3}, {1, 3}},
    SyntaxCase{"-a", "a-a", {1, 3}, {1, 3}},
    SyntaxCase{"x|*", "a*", {1, 2}, {1, 2}},     // plain after |
    SyntaxCase{"^*", "a\n*b", {2, 3}, {2, 3}},   // plain after a line-start anchor
    SyntaxCase{"x|ab|abcd", "abcd", {0, 4}, {0, 4}}));  // leftmost-longest

// An escaped \r\n closing the pattern, even with \> after it, is a line end and adds nothing to
// the span; in mid-pattern it is the letters r and n. A lone CR ends no line, so ab$ fails on
// "ab\rc".
INSTANTIATE_TEST_SUITE_P(LineAnchors, Syntax, ::testing::Values(
    SyntaxCase{"^ab", "ab", {0, 2}, {0, 2}},
    SyntaxCase{"^ab", "xab", kNoMatch, kNoMatch},
    SyntaxCase{"^ab", "x\nAb", kNoMatch, {2, 4}},
    SyntaxCase{"ab$", "xab", {1, 3}, {1, 3}},
    SyntaxCase{"ab$", "ab\r\nz", {0, 2}, {0, 2}},  // the CR is not part of the match
    SyntaxCase{"ab$", "ab\nz", {0, 2}, {0, 2}},
    SyntaxCase{"ab$", "abc", kNoMatch, kNoMatch},
    SyntaxCase{"ab$", "ab\rc", kNoMatch, kNoMatch},
    SyntaxCase{"ab\\r\\n", "ab\r\n", {0, 2}, {0, 2}},
    SyntaxCase{"a$\\r\\n", "a$ a$\r\n", {3, 5}, {3, 5}},  // a plain $, then the line end
    SyntaxCase{"a\\r\\nb", "arnb", {0, 4}, {0, 4}},       // only at the very end
    // A whole-word search for a text ending in "$": the word, then the line end.
    SyntaxCase{"\\<ab\\r\\n\\>", "xab ab\r\nabrn", {4, 6}, {4, 6}},
    SyntaxCase{"\\<ab\\r\\n\\>", "ab-rn", kNoMatch, kNoMatch},
    SyntaxCase{"x$|^y", "y x", {0, 1}, {0, 1}},
    SyntaxCase{"^x$", "ax\nx\r\n", {3, 4}, {3, 4}}));

// Digits and '_' belong to words, but 'é' does not start one: in "-é a" it takes bytes 1 and 2,
// and \<. passes over it to 'a' at 4.
INSTANTIATE_TEST_SUITE_P(WordBoundaries, Syntax, ::testing::Values(
    SyntaxCase{"\\<cat\\>", "concat cat", {7, 10}, {7, 10}},
    SyntaxCase{"\\<cat\\>", "cat_ cat2", kNoMatch, kNoMatch},
    SyntaxCase{"\\<cat\\>", "(CAT)", kNoMatch, {1, 4}},
    SyntaxCase{"\\<cat", "cats", {0, 3}, {0, 3}},
    SyntaxCase{"cat\\>", "cats bobcat", {8, 11}, {8, 11}},
    // \< is the start of a word and \> its end, not just any boundary.
    SyntaxCase{"b\\<", "b-", kNoMatch, kNoMatch},
    SyntaxCase{"-\\<b", "a-b", {1, 3}, {1, 3}},
    SyntaxCase{"\\<-", "a-", kNoMatch, kNoMatch},
    SyntaxCase{"\\>-", "a-", {1, 2}, {1, 2}},
    SyntaxCase{"\\>b", "-b", kNoMatch, kNoMatch},
    SyntaxCase{"\\>cat", "a cat", kNoMatch, kNoMatch},
    SyntaxCase{"cat\\<", "cat dog", kNoMatch, kNoMatch},
    SyntaxCase{"t\\> \\<d", "cat dog", {2, 5}, {2, 5}},
    SyntaxCase{"\\<[-a]", "b- a", {3, 4}, {3, 4}},
    SyntaxCase{"[-a]\\>", "-b a", {3, 4}, {3, 4}},
    SyntaxCase{"\\<[a-z]+\\>", "x_ AB ab", {6, 8}, {3, 5}},
    SyntaxCase{"\\<.", "-é a", {4, 5}, {4, 5}},
    SyntaxCase{"x&-\\>", "x -y", kNoMatch, kNoMatch},
    SyntaxCase{"x&-\\<", "x -y\nx-", {0, 1}, {0, 1}}));

// Leftmost holds across alternatives, whichever is listed first: on "xc ba" the operand pair a&b
// would give 'a' at 4, but c matches at 1 and wins.
INSTANTIATE_TEST_SUITE_P(AlternativesAndConjunctions, Syntax, ::testing::Values(
    SyntaxCase{"cat|dog", "hotdog", {3, 6}, {3, 6}},
    SyntaxCase{"cat&dog", "dog cat", {4, 7}, {4, 7}},      // the match of the first operand
    SyntaxCase{"cat&dog", "cat\ndog", kNoMatch, kNoMatch},  // not in one line
    SyntaxCase{"cat&DOG", "dog cat", kNoMatch, {4, 7}},
    SyntaxCase{"a&b|c", "c", {0, 1}, {0, 1}},               // (a and b) or c
    SyntaxCase{"a&b|c", "a", kNoMatch, kNoMatch},
    SyntaxCase{"a&b|c", "xc ba", {1, 2}, {1, 2}},
    SyntaxCase{"x&^y", "ax\nyx", {4, 5}, {4, 5}},           // anchors work in each operand
    SyntaxCase{"a&+", "a\na+", {2, 3}, {2, 3}}));            // plain after &

TEST(MemorySearch, StepsThroughEveryMatchAndEnds) {
  EXPECT_EQ(AllMatches("a", -1, "aaa"), (std::vector<Span>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(AllMatches("x*", -1, "axxbx"), (std::vector<Span>{{1, 3}, {4, 5}}));
  EXPECT_TRUE(AllMatches("x*", -1, "aaa").empty());    // only empty matches: none reported
  EXPECT_EQ(AllMatches("a-b*", -1, "xabbyb"), (std::vector<Span>{{1, 4}, {5, 6}}));
  EXPECT_EQ(AllMatches("^x*$", -1, "\nxx\r\n\nx"), (std::vector<Span>{{1, 3}, {6, 7}}));
  // The 'q' needs no partner, but x* counts only on a line that also has a 'y', so "xx" on the
  // second line is not reported.
  EXPECT_EQ(AllMatches("q|x*&y", -1, "xq y\nxx"), (std::vector<Span>{{0, 1}, {1, 2}}));
  EXPECT_TRUE(AllMatches("^", -1, "a\nb\n").empty());
  EXPECT_TRUE(AllMatches("\\r\\n", -1, "a\r\nb\r\n").empty());
  EXPECT_EQ(AllMatches("cat&dog", -1, "cat dog cat\ncat\ndog cat"),
            (std::vector<Span>{{0, 3}, {8, 11}, {20, 23}}));
  // At 5 both b&z and bc match, and the longer gives {5, 7}. The last line has no 'z', yet bc
  // still matches there.
  EXPECT_EQ(AllMatches("ab|b&z|bc", -1, "abc zbc\nbc"), (std::vector<Span>{{0, 2}, {5, 7}, {8, 10}}));
}

TEST(MemorySearch, ABufferRewrittenBetweenCallsIsSearchedAfresh) {
  std::string buffer = "c a b";
  RGrepBlock block;
  ASSERT_EQ(CompileRGrep("a&b|c", -1, block), 0);
  ASSERT_EQ(RGrep(buffer, buffer.data(), block), 1);
  ASSERT_EQ(block.matchEnd, buffer.data() + 1);
  buffer = "c xxx";  // same address and size, as a sliding window leaves it
  // The old text had an 'a' at 2 and a 'b' on the same line. A result remembered by address and
  // size would report that 'a' here, though the buffer no longer holds one.
  EXPECT_EQ(RGrep(buffer, block.matchEnd, block), 0);
}

TEST(MemorySearch, NulBytesAreOrdinaryCharacters) {
  const std::string_view text = "a\0b\0abc\0"sv;
  EXPECT_EQ(AllMatches("abc", -1, text), (std::vector<Span>{{4, 7}}));
  EXPECT_EQ(AllMatches("b.", -1, text), (std::vector<Span>{{2, 4}, {5, 7}}));
}

TEST(MemorySearch, StartInsideTheTextSeesTheByteBefore) {
  const std::string text = "ab\nb";
  RGrepBlock block;
  ASSERT_EQ(CompileRGrep("^b", -1, block), 0);
  // Offset 1 is the 'b' of "ab". Taken alone, the rest of the text would begin a line and a word
  // there; the 'a' before it rules out both, so the match is at 3.
  ASSERT_EQ(RGrep(text, text.data() + 1, block), 1);
  EXPECT_EQ(block.matchStart, text.data() + 3);
  ASSERT_EQ(CompileRGrep("\\<b", -1, block), 0);
  ASSERT_EQ(RGrep(text, text.data() + 1, block), 1);
  EXPECT_EQ(block.matchStart, text.data() + 3);
}

TEST(MemorySearch, RefusesWhatItCannotSearch) {
  const std::string text = "abc";
  RGrepBlock empty;
  EXPECT_EQ(RGrep(text, text.data(), empty), 0);  // nothing compiled
  RGrepBlock block;
  ASSERT_EQ(CompileRGrep("c", -1, block), 0);
  EXPECT_EQ(RGrep(text, text.data() + 3, block), 0);  // at the end
  EXPECT_EQ(RGrep(text, text.data() + 4, block), 0);  // past the end
  EXPECT_EQ(RGrep(std::string_view(), nullptr, block), 0);
  // The block still holds the compiled "c", which occurs in the text. The refusal must drop it, or
  // the next RGrep would return 1.
  ASSERT_NE(CompileRGrep("[", -1, block), 0);
  EXPECT_EQ(RGrep(text, text.data(), block), 0);  // a failed compile leaves nothing to run
}

TEST(MemorySearch, SamePatternReusesTheCompiledObject) {
  RGrepBlock a, b, c;
  ASSERT_EQ(CompileRGrep("cache[0-9]+me", 0, a), 0);
  ASSERT_EQ(CompileRGrep("cache[0-9]+me", 0, b), 0);
  ASSERT_EQ(CompileRGrep("cache[0-9]+me", -1, c), 0);
  // Both blocks are still alive, so equal addresses mean one shared object, not reused memory. The
  // case flag tells otherwise equal patterns apart.
  EXPECT_EQ(a.compiled.get(), b.compiled.get());
  EXPECT_NE(a.compiled.get(), c.compiled.get());
}

}  // namespace
}  // namespace gleaner::rx::testing
