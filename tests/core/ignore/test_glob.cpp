// The ignore files' glob against the cases Git's own matcher is known to
// give, a row each: what every star, set and escape does, with a path and
// with a name alone.
#include "core/ignore/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rows fill this aggregate by position, so the field order is part of the table: swapping the two
// strings or the two flags would still compile and silently change what each row tests. The
// pointers refer to string literals, which outlive the copies gtest keeps.
struct Case {
  const char* pattern;
  const char* text;
  // When true, a slash in the text is a boundary that '?', a lone '*' and a set may not match;
  // when false it is an ordinary character. So "f?o" against "f/o" is expected to fail with true
  // and to match with false.
  bool pathname;
  // The expected verdict. A malformed pattern expects false even against its own spelling, as
  // "[ab" against "[ab" shows.
  bool matches;
};

// Holds no state. Each row runs as a separate test, so one failing row does not hide the others.
class GlobTable : public testing::TestWithParam<Case> {};

TEST_P(GlobTable, MatchesAsGitDoes) {
  const Case& c = GetParam();
  // The message spells out the row because the comparison alone shows two booleans, and gtest has
  // no readable printer for Case.
  EXPECT_EQ(gleaner::GlobMatches(c.pattern, c.text, c.pathname), c.matches)
      << "pattern '" << c.pattern << "' text '" << c.text << "' pathname " << c.pathname;
}

// These name the third field in the rows; the bare true or false after it is the expected result.
constexpr bool kPath = true;
constexpr bool kName = false;

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobTable,
    testing::Values(
        // Literals, '?' and '*'.
        Case{"foo", "foo", kPath, true}, Case{"foo", "fo", kPath, false}, Case{"foo", "fooo", kPath, false},
        Case{"Foo", "foo", kPath, false},  // case counts
        Case{"f?o", "fxo", kPath, true}, Case{"f?o", "f/o", kPath, false}, Case{"f?o", "f/o", kName, true},
        Case{"*", "", kPath, true}, Case{"*", "abc", kPath, true}, Case{"*", "a/b", kPath, false},
        Case{"*", "a/b", kName, true}, Case{"*.c", "x.c", kPath, true}, Case{"*.c", "d/x.c", kPath, false},
        Case{"a*b*c", "aXbYc", kPath, true}, Case{"a*b*c", "aXbY", kPath, false}, Case{"a*", "a", kPath, true},
        Case{"*a", "bbba", kPath, true}, Case{"*a*a*a", "aaa", kPath, true}, Case{"*a*a*a", "aa", kPath, false},
        // A single star before a slash spans one folder name.
        Case{"foo/*", "foo/bar", kPath, true}, Case{"foo/*", "foo/bar/hello.c", kPath, false},
        Case{"*/b", "a/b", kPath, true}, Case{"*/b", "x/a/b", kPath, false}, Case{"a/*/c", "a/b/c", kPath, true},
        Case{"a/*/c", "a/c", kPath, false},
        // "**" at the ends and between slashes.
        Case{"**/foo", "foo", kPath, true}, Case{"**/foo", "a/b/foo", kPath, true},
        Case{"**/foo3/bar3", "k/foo3/bar3", kPath, true}, Case{"**/foo3/bar3", "k/foo3/q/bar3", kPath, false},
        Case{"abc/**", "abc/x", kPath, true}, Case{"abc/**", "abc/x/y/z", kPath, true},
        Case{"abc/**", "abc", kPath, false}, Case{"ab/**/b.txt", "ab/b.txt", kPath, true},
        Case{"ab/**/b.txt", "ab/x/y/b.txt", kPath, true}, Case{"ab/**/b.txt", "ab/x/c.txt", kPath, false},
        Case{"ab/**/b.txt", "abx/b.txt", kPath, false}, Case{"**", "a/b/c", kPath, true},
        Case{"a/**/b/**/c", "a/x/b/y/z/c", kPath, true},
        // Other runs of stars are one star.
        Case{"a**b", "axxb", kPath, true}, Case{"a**b", "ax/xb", kPath, false}, Case{"**b", "x/b", kPath, false},
        Case{"a/**b", "a/x/b", kPath, false}, Case{"***/b", "x/y/b", kPath, true},
        // Sets.
        Case{"*.[oa]", "x.o", kPath, true}, Case{"*.[oa]", "x.a", kPath, true}, Case{"*.[oa]", "x.c", kPath, false},
        Case{"[a-c]x", "bx", kPath, true}, Case{"[a-c]x", "dx", kPath, false}, Case{"[!a-c]x", "dx", kPath, true},
        Case{"[^a-c]x", "ax", kPath, false}, Case{"[]]", "]", kPath, true}, Case{"[]a]", "a", kPath, true},
        Case{"[!]]", "a", kPath, true}, Case{"[!]]", "]", kPath, false}, Case{"[a-]", "-", kPath, true},
        Case{"[\\]]", "]", kPath, true}, Case{"[[:digit:]]x", "7x", kPath, true},
        Case{"[[:digit:]]x", "ax", kPath, false}, Case{"[[:alpha:][:digit:]]", "q", kPath, true},
        Case{"[[:upper:]]", "a", kPath, false}, Case{"[[:space:]]", " ", kPath, true},
        Case{"a[/]b", "a/b", kPath, false}, Case{"a[/]b", "a/b", kName, true},
        // Malformed: an unclosed set, an unknown class, a final backslash.
        Case{"[ab", "a", kPath, false}, Case{"[ab", "[ab", kPath, false}, Case{"[[:nope:]]", "a", kPath, false},
        Case{"a\\", "a", kPath, false}, Case{"a\\", "a\\", kPath, false},
        // Escapes.
        Case{"\\*", "*", kPath, true}, Case{"\\*", "x", kPath, false}, Case{"\\#hash.txt", "#hash.txt", kPath, true},
        Case{"\\!important!.txt", "!important!.txt", kPath, true}, Case{"sp\\ ", "sp ", kPath, true},
        Case{"sp\\ ", "sp", kPath, false}, Case{"\\[x]", "[x]", kPath, true}));

}  // namespace
