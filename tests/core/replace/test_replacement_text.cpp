// The replacement text's escapes, its refusals, Preserve case, and the
// searches Replace refuses.
#include <gtest/gtest.h>

#include "core/replace/replacement_text.h"
#include "core/search/pattern.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

// These tests read a typed replacement with ParseReplacement, whose second argument turns Preserve
// case on, and compare what Expand makes of it for one match. The last test asks RefusalOfSearch
// about a built pattern, where an empty answer means the search can be replaced. The fixture sets
// the search encoding to UTF-8 before each test and hands it back to the locale afterwards, so no
// test leaves its choice to the next.
class ReplacementText : public ::testing::Test {
 protected:
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }
};

TEST_F(ReplacementText, EscapesExpandForOneMatch) {
  struct Case {
    const char* typed;
    const char* match;
    const char* lineBreak;
    const char* expected;
  };
  // A typed \n becomes the line break handed to Expand, so the same a\nb gives CR LF in one row
  // and a bare LF in the next. A $ or backslash that begins no known escape stays as typed.
  const Case cases[] = {
      {"plain", "x", "\n", "plain"},
      {"<$0>", "word", "\n", "<word>"},
      {"$0$0", "ab", "\n", "abab"},
      {"cost $$5", "x", "\n", "cost $5"},
      {"a\\nb", "x", "\r\n", "a\r\nb"},
      {"a\\nb", "x", "\n", "a\nb"},
      {"a\\tb", "x", "\n", "a\tb"},
      {"back\\\\slash", "x", "\n", "back\\slash"},
      {"lone $ and \\ stay", "x", "\n", "lone $ and \\ stay"},
      {"$x \\q end$", "x", "\n", "$x \\q end$"},
      {"", "x", "\n", ""},
  };
  for (const Case& c : cases) {
    const Replacement parsed = ParseReplacement(c.typed, false);
    EXPECT_EQ(parsed.error, "") << c.typed;
    EXPECT_EQ(parsed.Expand(c.match, c.lineBreak), c.expected) << c.typed;
  }
}

TEST_F(ReplacementText, GroupsAreRefusedInWords) {
  // Both spellings of a group, $1 and \2, are refused, also in the middle of a text. The refused
  // result holds no pieces, so nothing half-read is left to expand.
  for (const char* typed : {"$1", "x\\2y", "$9"}) {
    const Replacement parsed = ParseReplacement(typed, false);
    EXPECT_NE(parsed.error.find("the search syntax has no groups"), std::string::npos) << typed;
    EXPECT_TRUE(parsed.pieces.empty());
  }
}

TEST_F(ReplacementText, PreserveCaseFollowsTheMatch) {
  struct Case {
    const char* match;
    const char* typed;
    const char* expected;
  };
  // An all-lower or all-upper match recasts the whole replacement; a capital followed by small
  // letters gives the same shape, so "sHADE" for "Color" becomes "Shade". A mixed match such as
  // "cOLOR", or one without letters such as "42", leaves the text as typed.
  const Case cases[] = {
      {"color", "Shade", "shade"},       {"COLOR", "shade", "SHADE"},       {"Color", "sHADE", "Shade"},
      {"cOLOR", "Shade", "Shade"},       {"42", "Shade", "Shade"},          {"élan", "ÉTÉ", "été"},
      {"ÉLAN", "été", "ÉTÉ"},            {"Élan", "été", "Été"},            {"Color", "$0!", "Color!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseReplacement(c.typed, true).Expand(c.match, "\n"), c.expected) << c.match << " " << c.typed;
  }
  EXPECT_EQ(ParseReplacement("Shade", false).Expand("color", "\n"), "Shade");
}

TEST_F(ReplacementText, SearchesThatFindLinesAreRefused) {
  EXPECT_NE(RefusalOfSearch(BuildSearchPattern("a&b", false, false)).find("'&'"), std::string::npos);
  // One alternative with an unescaped & is enough to refuse the whole search, while the last check
  // shows that | alone is no reason to.
  EXPECT_NE(RefusalOfSearch(BuildSearchPattern("x|a&b", false, false)).find("'&'"), std::string::npos);
  EXPECT_EQ(RefusalOfSearch(BuildSearchPattern("a&b", true, false)), "");  // a literal '&'
  EXPECT_EQ(RefusalOfSearch(BuildSearchPattern("a\\&b", false, false)), "");
  EXPECT_EQ(RefusalOfSearch(BuildSearchPattern("[&]", false, false)), "");
  EXPECT_EQ(RefusalOfSearch(BuildSearchPattern("colou-r|hue", false, true)), "");
}

}  // namespace
}  // namespace gleaner
