// Where the viewer lays a match's band on a matching line: the match's own
// characters, counted as the box counts them, for every match on the line.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "core/results/match_stretches.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

// SetRGrepEncoding is called on no object, so its setting is shared and outlasts a test. Each test
// here gets UTF-8 whatever the locale says, and TearDown hands the choice back to the locale so
// that tests run later in the same process are not affected.
class MatchStretchesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }
};

// The characters each stretch covers in the line as the box shows it.
std::vector<std::string> Covered(const std::string& line, bool opensText, const std::vector<CharStretch>& stretches) {
  // Only the whole text's start loses a byte-order mark: a later line is
  // shown as the middle of the text.
  const QString shown = opensText ? QString::fromUtf8(QByteArray::fromStdString(line))
                                  : QString::fromUtf8(QByteArray::fromStdString("\n" + line)).mid(1);
  std::vector<std::string> covered;
  // Start and length count QString's UTF-16 units, not bytes, so mid() can take them as they are.
  // A stretch counted in bytes would cut out the wrong text after the first letter beyond ASCII.
  for (const CharStretch& s : stretches) covered.push_back(shown.mid(s.start, s.length).toStdString());
  return covered;
}

TEST_F(MatchStretchesTest, EveryMatchOnTheLineInTheBoxsCharacters) {
  struct Case {
    const char* name;
    std::string line, pattern;
    bool caseSensitive;
    std::vector<CharStretch> stretches;
    std::vector<std::string> covered;
  };
  // Positions can be checked by hand. In "caf\xC3\xA9 fox" the accented letter is two bytes but
  // one unit, so "fox" starts at 5 and not 6. A character beyond the BMP is four bytes and two
  // units, so the second one starts at 2 + 5 = 7. The cut-off \xE2\x82 takes two places, 5 and 6,
  // which puts "fox" at 8.
  const Case cases[] = {
      {"every match, not the line", "a fox, a fox", "fox", false, {{2, 3}, {9, 3}}, {"fox", "fox"}},
      {"case folded", "Fox fOX", "fox", false, {{0, 3}, {4, 3}}, {"Fox", "fOX"}},
      {"case respected", "Fox fox", "fox", true, {{4, 3}}, {"fox"}},
      {"letters beyond ASCII fold too", "\xC3\x89" "cole \xC3\xA9" "cole", "\xC3\xA9" "cole", false,
       {{0, 5}, {6, 5}}, {"\u00C9cole", "\u00E9cole"}},
      {"whole words only: not inside a word", "cat concat cat", "\\<cat\\>", false, {{0, 3}, {11, 3}},
       {"cat", "cat"}},
      {"a tab is one character", "\tab\tab", "ab", false, {{1, 2}, {4, 2}}, {"ab", "ab"}},
      {"a lone CR is one character", "x\ry", "y", false, {{2, 1}}, {"y"}},
      {"two-byte letters before the match count once", "caf\xC3\xA9 fox", "fox", false, {{5, 3}}, {"fox"}},
      {"a character beyond the BMP is two", "\xF0\x9F\xA6\x8A fox \xF0\x9F\xA6\x8A", "\xF0\x9F\xA6\x8A", false,
       {{0, 2}, {7, 2}}, {"\U0001F98A", "\U0001F98A"}},
      {"a match of letters beyond ASCII", "le caf\xC3\xA9 noir", "caf\xC3\xA9", false, {{3, 4}}, {"caf\u00E9"}},
      {"bytes no UTF-8 holds count as the decoder shows them", "\xFF\xFE x \xE2\x82 fox", "fox", false, {{8, 3}},
       {"fox"}},
      {"'&': the first operand's matches, where the library reports the match", "dog cat dog", "dog&cat", false,
       {{0, 3}, {8, 3}}, {"dog", "dog"}},
      {"'|': every alternative", "cat dog", "dog|cat", false, {{0, 3}, {4, 3}}, {"cat", "dog"}},
      {"a pattern that can match empty bands only what it takes", "ab xx b", "x*", false, {{3, 2}}, {"xx"}},
      {"an anchor alone takes nothing", "abc", "^", false, {}, {}},
      {"anchored at the line's end", "fox fox", "fox$", false, {{4, 3}}, {"fox"}},
      {"an invalid pattern marks nothing", "a[b", "[", false, {}, {}},
      {"an empty line", "", "x", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineStretches stretches(c.pattern, c.caseSensitive);
    const std::vector<CharStretch> found = stretches.Of(c.line, false);
    EXPECT_EQ(found, c.stretches);
    // Cutting the text out of the decoded line checks the numbers a second way: a wrong start in
    // the table would show up here as the wrong characters.
    EXPECT_EQ(Covered(c.line, false, found), c.covered);
  }
}

// The mark is three bytes but one character. The decoder drops it at the start of the text, so
// "fox" is at 0; on a later line it stays and pushes "fox" to 1.
TEST_F(MatchStretchesTest, AByteOrderMarkCountsOnlyWhereTheTextDoesNotOpenWithIt) {
  const std::string line = "\xEF\xBB\xBF" "fox";
  LineStretches stretches("fox", false);
  struct Case {
    bool opensText;
    std::vector<CharStretch> stretches;
  };
  for (const Case& c : {Case{true, {{0, 3}}}, Case{false, {{1, 3}}}}) {
    SCOPED_TRACE(c.opensText);
    const std::vector<CharStretch> found = stretches.Of(line, c.opensText);
    EXPECT_EQ(found, c.stretches);
    EXPECT_EQ(Covered(line, c.opensText, found), std::vector<std::string>{"fox"});
  }
}

TEST_F(MatchStretchesTest, OneMatcherServesLineAfterLineUpToTheRoomGiven) {
  LineStretches stretches("x", false);
  // Room for two keeps the first two matches from the left; the third, at 4, is dropped.
  EXPECT_EQ(stretches.Of("x x x", false, 2), (std::vector<CharStretch>{{0, 1}, {2, 1}}));
  // The call before stopped early, yet this line is searched from its own start.
  EXPECT_EQ(stretches.Of("-x", false), (std::vector<CharStretch>{{1, 1}}));
  EXPECT_EQ(stretches.Of("x", false, 0), (std::vector<CharStretch>{}));
}

}  // namespace
}  // namespace gleaner
