// When the search field says that a "-" is not a hyphen: between two
// letters or digits, outside brackets, unescaped and without Literal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/search/hyphen_hint.h"

using namespace gleaner;

namespace {

TEST(HyphenHint, NamesTheCharacterMadeOptionalOnlyWhereAHyphenWasMeant) {
  struct Case {
    std::string text;
    bool literal;
    std::optional<char> optional;  // the character the note names, if any
  };
  const std::vector<Case> cases = {
      {"pm-runtime", false, 'm'},
      {"utf-8", false, 'f'},
      {"x86-64", false, '6'},
      {"a b-c", false, 'b'},
      {"first-second-third", false, 't'},  // the first is named
      {"pm-runtime", true, std::nullopt},  // Literal: a hyphen
      {"pm\\-runtime", false, std::nullopt},  // escaped: a hyphen
      {"[a-z]x", false, std::nullopt},         // a range
      {"[x\\]a-b]", false, std::nullopt},      // still inside the brackets
      {"[0-9]a-b", false, 'a'},                // after them
      {"colou-r", false, 'u'},                 // meant, but told all the same
      {"-abc", false, std::nullopt},           // a leading "-" is plain
      {"abc-", false, std::nullopt},
      {"a -b", false, std::nullopt},
      {"a- b", false, std::nullopt},
      {"a--b", false, std::nullopt},
      {"é-x", false, std::nullopt},  // not an ASCII letter
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> hint = HyphenHint(c.text, c.literal);
    ASSERT_EQ(hint.has_value(), c.optional.has_value());
    if (hint) {
      EXPECT_EQ(*hint, "\"-\" makes the \"" + std::string(1, *c.optional) +
                           "\" before it optional; tick Literal to search for a hyphen");
    }
  }
}

}  // namespace
