// What the pattern builder promises: which search texts are refused and how,
// the pattern text each search text becomes, and the expression token list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/pattern.h"

using namespace gleaner;

namespace {

// The two flags go to BuildSearchPattern in this order, and the result must equal the pattern
// exactly.
struct BuildCase {
  std::string text;
  bool literal;
  bool wholeWords;
  std::string pattern;
};

// Expected patterns are raw strings: every backslash in them is one
// character the library receives.
TEST(BuildSearchPattern, TurnsSearchTextIntoLibraryPattern) {
  // A single "$" at the very end becomes the four characters \r\n; one elsewhere stays, so "a$$"
  // gives a$\r\n. A literal search escapes the operators but still takes the last "$" as the line
  // end: "50$$" gives 50\$\r\n. The word marks go around the finished text, which puts \> after
  // the line end in the "a$" row.
  const std::vector<BuildCase> cases = {
      {"abc", false, false, "abc"},
      {"a$", false, false, R"(a\r\n)"},
      {"$a", false, false, "$a"},
      {"a$$", false, false, R"(a$\r\n)"},
      {"a.b*c", false, false, "a.b*c"},
      {"$", true, false, R"(\r\n)"},
      {"a.b*c", true, false, R"(a\.b\*c)"},
      {"x|y&z", true, false, R"(x\|y\&z)"},
      {"[a-z]", true, false, R"(\[a\-z\])"},
      {"^+", true, false, R"(\^\+)"},
      {"a$b", true, false, R"(a\$b)"},
      {"50$", true, false, R"(50\r\n)"},
      {"50$$", true, false, R"(50\$\r\n)"},
      // A typed backslash is escaped too, so a literal search finds exactly
      // what was typed; the end-of-line text is never escaped.
      {R"(C:\temp)", true, false, R"(C:\\temp)"},
      {R"(a\b)", true, false, R"(a\\b)"},
      {R"(a\.)", true, false, R"(a\\\.)"},
      {R"(a\$)", true, false, R"(a\\\r\n)"},
      {R"(a\b)", false, false, R"(a\b)"},
      {"cat", false, true, R"(\<cat\>)"},
      {"c.t", true, true, R"(\<c\.t\>)"},
      {"a$", false, true, R"(\<a\r\n\>)"},
      {"", true, false, ""},
  };
  for (const BuildCase& c : cases) {
    EXPECT_EQ(BuildSearchPattern(c.text, c.literal, c.wholeWords), c.pattern)
        << "'" << c.text << "' literal=" << c.literal << " words=" << c.wholeWords;
  }
}

// Records what the window would show.
struct Refusals {
  // Text first, then caption, one entry for each call of the sink.
  std::vector<std::pair<std::string, std::string>> shown;
  // The function returned holds a pointer to this object, so the object has to stay alive and in
  // place for as long as the sink is used.
  RefusalSink Sink() {
    return [this](const std::string& text, const std::string& caption) {
      shown.emplace_back(text, caption);
    };
  }
};

TEST(CheckSearchPattern, RefusesOperatorOnlyTextsUnlessLiteral) {
  for (const std::string text : {"+", "*", ".", "^", "$", ".+", ".*"}) {
    Refusals refusals;
    // A leftover value shows that the call clears the reason. An operator-only text is told
    // through the sink, and the error string comes back empty.
    std::string error = "stale";
    EXPECT_FALSE(CheckSearchPattern(text, false, refusals.Sink(), &error)) << text;
    ASSERT_EQ(refusals.shown.size(), 1u) << text;
    EXPECT_EQ(refusals.shown[0].first, "Search pattern cannot consist only of \"" + text + "\"");
    EXPECT_EQ(refusals.shown[0].second, "Regular Expression Error");
    EXPECT_EQ(error, "");

    EXPECT_TRUE(CheckSearchPattern(text, true, refusals.Sink())) << text;
    // Still the one entry from the call before: the literal search added none.
    EXPECT_EQ(refusals.shown.size(), 1u) << "literal " << text;
  }
}

TEST(CheckSearchPattern, CompilesEverythingElseAsTyped) {
  // Only the exact seven texts are refused outright; these go to the compile.
  for (const std::string text : {" .*", ".* ", "a$", "++a", "cat|dog", "[a-z]+"}) {
    Refusals refusals;
    std::string error = "stale";
    EXPECT_TRUE(CheckSearchPattern(text, false, refusals.Sink(), &error)) << text;
    EXPECT_TRUE(refusals.shown.empty()) << text;
    EXPECT_EQ(error, "") << text;
  }
}

TEST(CheckSearchPattern, TextsOverTheBudgetAreRefusedWithWhatToShorten) {
  // As operators 257 dots go over the budget, while the same dots taken literally pass at the end
  // of this test. The budget thus weighs what the text turns into, not its length alone.
  const std::string dots(257, '.');
  const std::string long_literal(5000, 'x');
  for (const auto& [text, literal] : {std::pair{dots, false}, std::pair{long_literal, true},
                                      std::pair{long_literal, false}}) {
    Refusals refusals;
    std::string error;
    EXPECT_FALSE(CheckSearchPattern(text, literal, refusals.Sink(), &error)) << text.size();
    // Unlike the operator-only texts, these are refused through the error string, and the sink is
    // never called.
    EXPECT_TRUE(refusals.shown.empty());
    // rfind with position 0 tests for a prefix. What follows it, the advice on what to shorten, is
    // left open.
    EXPECT_EQ(error.rfind("The search text is too complex: ", 0), 0u) << error;
  }
  // Literal dots are plain characters, within the budget.
  std::string error;
  // A null sink is accepted here, as nothing has to be shown.
  EXPECT_TRUE(CheckSearchPattern(dots, true, nullptr, &error));
  EXPECT_EQ(error, "");
}

TEST(CheckSearchPattern, CompileFailureIsRefusedSilentlyWithTheReason) {
  Refusals refusals;
  std::string error;
  EXPECT_FALSE(CheckSearchPattern("ab[cd", false, refusals.Sink(), &error));
  EXPECT_TRUE(refusals.shown.empty());
  EXPECT_FALSE(error.empty());

  EXPECT_FALSE(CheckSearchPattern("ab[cd", false, nullptr));  // no sink, no reason wanted
  // Taken literally, the bracket is escaped and compiles. The error string still holds the reason
  // from the first call, so finding it empty proves that success clears it.
  EXPECT_TRUE(CheckSearchPattern("ab[cd", true, refusals.Sink(), &error));
  EXPECT_EQ(error, "");
}

TEST(RegExpTokens, ListHoldsTheThirteenItemsInOrder) {
  const std::vector<std::string> expected = {
      "^ : Start of line",
      "$ : End of line",
      ". : Any character",
      "* : 0 or more occurrences",
      "+ : 1 or more occurrences",
      "[] : Any character in group",
      "[^] : Exclude characters in group",
      "- : Optional match",
      R"(\ : Literal character)",
      "| : Or",
      "&: And",
      R"(\<: Beginning of word)",
      R"(\>: End of word)",
  };
  EXPECT_EQ(RegExpTokenItems(), expected);
}

TEST(RegExpTokens, TokenIsTheTextBeforeTheFirstBlankOrColon) {
  // Some items have a blank before the colon and others, such as "&: And", have none. The token
  // therefore ends at whichever comes first.
  const std::vector<std::string> tokens = {"^", "$", ".",  "*", "+",  "[]", "[^]",
                                           "-", R"(\)", "|", "&", R"(\<)", R"(\>)"};
  // The loop indexes both lists by the same number, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(RegExpTokenItems().size(), tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(RegExpTokenOf(RegExpTokenItems()[i]), tokens[i]) << RegExpTokenItems()[i];
  }
  // Without a blank or colon the whole text is the token, and empty text gives an empty one.
  EXPECT_EQ(RegExpTokenOf("word"), "word");
  EXPECT_EQ(RegExpTokenOf(""), "");
}

TEST(RegExpTokens, ChosenTokenIsAppendedAtTheEnd) {
  EXPECT_EQ(AppendRegExpToken("cat", "&: And"), "cat&");
  EXPECT_EQ(AppendRegExpToken("x", R"(\<: Beginning of word)"), R"(x\<)");
  // The token is added as it is, even inside a group still open; the text before it is not
  // examined.
  EXPECT_EQ(AppendRegExpToken("[a", "[^] : Exclude characters in group"), "[a[^]");
  EXPECT_EQ(AppendRegExpToken("", "$ : End of line"), "$");
}

}  // namespace
