// The literal fast paths must find exactly what the plain RE2 path finds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/compiled_pattern.h"
#include "regex/fast_path_switch.h"
#include "regex/file_search.h"
#include "regex/literal_scanner.h"
#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

std::vector<std::string> Lines(const std::string& pattern, int32_t caseFlag, const std::string& path,
                               size_t block, bool fast) {
  SetFastPathsEnabled(fast);
  FileSearch search(block);
  std::vector<std::string> out;
  if (!search.Compile(pattern, caseFlag) || !search.Open(path)) return out;
  std::string_view line;
  while (search.NextMatchingLine(line)) out.emplace_back(line);
  search.Close();
  SetFastPathsEnabled(true);
  return out;
}

// Text where needles, their case variants and near misses sit at every
// distance from line starts and ends.
std::string MixedText() {
  static const char* const kPieces[] = {"PM_RESUME", "pm_resume", "Pm_ReSuMe", "PM_RESUM", "M_RESUME", "_RESUME",
                                        "static", "STATIC", "inline", "x", "\\", "@", "`", "[", "{", "é", "É",
                                        "\xff", "int", "interrupt", " ", " ", "\t", "42", "foo", "bar",
                                        "7", "\r", "\xE2\x84\xAA", "\xC5\xBF", "st", "K", "S",
                                        "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x84",
                                        "\xF0\x9F\x98\x80", "\xE0\xA0\x80", "\xF4\x8F\xBF\xBF", "\x80" "e",
                                        "\xE0\x80\x80", "\xF0\x80\x80\x80", "\xF5\x80\x80\x80", "\xC1\xBF"};
  std::mt19937 rng(99);
  std::string text;
  for (int line = 0; line < 3000; ++line) {
    const int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) text += kPieces[rng() % std::size(kPieces)];
    text += (rng() % 4 == 0) ? "\r\n" : "\n";
  }
  return text + "PM_RESUME";
}

struct FastCase {
  const char* pattern;
  int32_t caseFlag;
};

void PrintTo(const FastCase& c, std::ostream* os) { *os << "'" << c.pattern << "' flag " << c.caseFlag; }

class FastPaths : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastPaths, GiveThePlainPathsLines) {
  TempDir dir;
  const std::string path = dir.Write("mixed.txt", MixedText());
  const FastCase& c = GetParam();
  const auto plain = Lines(c.pattern, c.caseFlag, path, FileSearch::kDefaultBlockSize, false);
  EXPECT_FALSE(plain.empty());
  for (const size_t block : {size_t{7}, size_t{4096}, FileSearch::kDefaultBlockSize}) {
    EXPECT_EQ(Lines(c.pattern, c.caseFlag, path, block, true), plain) << "block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FastPaths, ::testing::Values(
    FastCase{"PM_RESUME", -1}, FastCase{"PM_RESUME", 0},                // exact literal
    FastCase{"\\[{", -1}, FastCase{"@", 0}, FastCase{"\\\\x", 0},        // bytes that must not fold
    FastCase{"x", 0}, FastCase{"é", -1}, FastCase{"é", 0},              // one byte; beyond ASCII
    FastCase{"PM_RESUME|static|inline|int", -1},                          // several needles
    FastCase{"PM_RESUME|static|inline|int", 0},
    FastCase{"\\<PM_RESUME\\>", -1}, FastCase{"\\<int\\>", 0},           // required literals
    FastCase{"[A-Z]+_RESUME", -1}, FastCase{"[a-z]+_RESUME", 0},
    FastCase{"^static", 0}, FastCase{"inline$", -1}, FastCase{"inline\\r\\n", 0},
    FastCase{"static&inline", -1}, FastCase{"static&INLINE|foobar", 0},
    FastCase{"int.*rupt", -1}, FastCase{"ÉTAT|static", 0},
    // No literal, a match on most lines: RE2 skips ahead to a byte that can start one.
    FastCase{"[0-9][0-9]", -1}, FastCase{"^[a-z]", -1}, FastCase{"[a-z]$", 0},
    FastCase{"x*e", -1}, FastCase{"[a-z]&[0-9]", 0}, FastCase{"[é-ÿ][a-z]|@", 0},
    // The byte automaton: repeats, both anchors with CR LF and a lone CR,
    // alternatives, letters that fold to ASCII only (not to the Kelvin sign
    // or the long s), a line that ends the file without a break.
    FastCase{"[a-z]+", -1}, FastCase{"[0-9]+x-", 0}, FastCase{"^[a-z]+$", 0}, FastCase{"^[a-z ]+$", -1},
    FastCase{"r-[0-9]*[a-z]$|^@", -1}, FastCase{"\\x*@|42$|^7", 0}, FastCase{"[k]|s", 0},
    FastCase{"[kst]+t", 0}, FastCase{"K|k", -1}, FastCase{"[Kk]", -1}, FastCase{"[s]", 0}, FastCase{"\\<k", 0},
    FastCase{"x|[S]|s", -1}, FastCase{"[K]|[k]", -1}, FastCase{"e\\r\\n", 0}, FastCase{"[E]", 0},
    FastCase{"[m-t]-[m-t]-[m-t]-e", 0},
    // '.' and negated sets take every character but CR and LF, of one to
    // four bytes, as RE2 reads UTF-8; malformed bytes, as far as it checks.
    FastCase{".e", -1}, FastCase{"x.", 0}, FastCase{"[^a-z ]e", -1}, FastCase{"..x|@.", 0},
    FastCase{"é.", -1}, FastCase{"^.*é$", -1}, FastCase{".\\r\\n", 0}, FastCase{"[^ ]+$", 0}));

// Which patterns the byte automaton takes: where it says no, the search
// goes to RE2, so a wrong yes is a wrong count.
TEST(ByteDfaCover, TakesPatternsWhoseBytesTellTheirCharacters) {
  const struct {
    const char* pattern;
    bool foldCase;
    bool covered;
  } cases[] = {
      {"[0-9][0-9]", false, true}, {"[a-z]+", true, true}, {"e", true, true}, {"^[a-z]$|x+y*z", true, true},
      {".e", false, true}, {"[^a]x", true, true}, {"é.", false, true}, {"x.-y.*z", true, true},
      {"é", true, false},  // folded beyond ASCII
      {"[a-é]", false, false},  // a set beyond ASCII
      {"\\<int", false, false},  // word boundaries
      {"a&b", false, false},  // operands of '&'
      {"a*", false, false}, {"x|y-", false, false},  // a term that matches empty
      {"k", true, true}, {"[Ss]", false, true}, {"[^k]", false, false},  // RE2 folds the last beyond ASCII
      {".........", false, false},  // more positions than the automaton has
  };
  for (const auto& c : cases) {
    std::string error;
    const auto compiled = CompiledPattern::Build(c.pattern, c.foldCase, Encoding::Utf8, &error);
    ASSERT_TRUE(compiled) << c.pattern << ": " << error;
    EXPECT_EQ(compiled->byteDfa() != nullptr, c.covered) << c.pattern;
  }
}

// Read byte for byte, '.' and negated sets take any byte but CR and LF.
TEST(FastPathsLatin1, GiveThePlainPathsLines) {
  TempDir dir;
  const std::string path = dir.Write("mixed.txt", MixedText());
  SetRGrepEncoding(RGrepEncoding::Latin1);
  for (const char* pattern : {".e", "[^a-z ]x", "\xC3.", "^.*\xA9$", "[\x80-\xFF][0-9]", "\xC3\xA9"}) {
    const auto plain = Lines(pattern, -1, path, FileSearch::kDefaultBlockSize, false);
    EXPECT_FALSE(plain.empty()) << pattern;
    EXPECT_EQ(Lines(pattern, -1, path, 4096, true), plain) << pattern;
  }
  SetRGrepEncoding(RGrepEncoding::Utf8);
}

std::vector<Span> Matches(const std::string& pattern, int32_t caseFlag, std::string_view text, bool fast) {
  SetFastPathsEnabled(fast);
  auto out = AllMatches(pattern, caseFlag, text, 1000000);
  SetFastPathsEnabled(true);
  return out;
}

// The first match from START alone, as a caller starting mid-text sees it.
Span MatchFrom(const std::string& pattern, int32_t caseFlag, std::string_view text, size_t start, bool fast) {
  SetFastPathsEnabled(fast);
  RGrepBlock block;
  Span out = kNoMatch;
  if (CompileRGrep(pattern, caseFlag, block) == 0 && RGrep(text, text.data() + start, block) == 1) {
    out = {block.matchStart - text.data(), block.matchEnd - text.data()};
  }
  SetFastPathsEnabled(true);
  return out;
}

// A binary file as the memory search gets it: NULs turned into bytes 1,
// runs without any line feed, lone CRs, CR LF, invalid UTF-8, and the
// needles with their near misses everywhere, the first and last bytes too.
std::string BinaryText() {
  static const char* const kPieces[] = {"PM_RESUME", "pm_resume", "Pm_ReSuMe", "PM_RESUM", "_RESUME", "resume",
                                        "static", "STATIC", "inline", "int", "interrupt", "x", "k", "\xE2\x84\xAA",
                                        "\x01", "\x01\x01\x01", "\r", "\xff", "\xC3", "é", "É", " ", "\t", "@"};
  std::mt19937 rng(5);
  std::string text = "PM_RESUME";
  for (int chunk = 0; chunk < 2500; ++chunk) {
    const int n = static_cast<int>(rng() % 10);
    for (int k = 0; k < n; ++k) text += kPieces[rng() % std::size(kPieces)];
    const unsigned r = rng() % 10;
    text += r < 4 ? "\n" : r < 6 ? "\r\n" : "\x01";  // some lines run on for long
  }
  return text + "static inline PM_RESUME";
}

class MemoryFastPaths : public ::testing::TestWithParam<FastCase> {};

TEST_P(MemoryFastPaths, StepThroughTheTextAsThePlainPathDoes) {
  const FastCase& c = GetParam();
  const std::string text = BinaryText();
  const auto plain = Matches(c.pattern, c.caseFlag, text, false);
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(Matches(c.pattern, c.caseFlag, text, true), plain);
}

// Starting anywhere, inside a match or a line whose '&' needle lies before
// the start, at the very end; the small texts put lines at the text's edges.
TEST_P(MemoryFastPaths, FindThePlainFirstMatchFromEveryStart) {
  const FastCase& c = GetParam();
  const std::string texts[] = {
      "PM_RESUME", "static inline PM_RESUME\r\nint interrupt\n", "\nresume\x01static inline\r",
      "pm_resume static\x01inline int\n\ninline\r\nPM_RESUME static",
      "x\xE2\x84\xAA" "k\xC3 \xC3\xA9tat \xC3\x89TAT_RESUME\n resume_RESUME\r\n",
  };
  for (const std::string& text : texts) {
    for (size_t start = 0; start <= text.size(); ++start) {
      ASSERT_EQ(MatchFrom(c.pattern, c.caseFlag, text, start, true),
                MatchFrom(c.pattern, c.caseFlag, text, start, false))
          << "text '" << text << "' from " << start;
    }
    EXPECT_EQ(Matches(c.pattern, c.caseFlag, text, true), Matches(c.pattern, c.caseFlag, text, false))
        << "text '" << text << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MemoryFastPaths, ::testing::Values(
    FastCase{"PM_RESUME", -1}, FastCase{"PM_RESUME", 0},                   // exact literal
    FastCase{"x", 0}, FastCase{"k", 0}, FastCase{"é", -1},                 // one byte; Kelvin sign; UTF-8
    FastCase{"PM_RESUM|PM_RESUME|static", -1},                               // longest at one start
    FastCase{"\\<resume\\>", -1}, FastCase{"\\<int\\>", 0},                  // whole words
    FastCase{"[A-Z]+_RESUME", -1}, FastCase{"[a-z]+_RESUME", 0},
    FastCase{"^static", 0}, FastCase{"inline$", -1}, FastCase{"inline\\r\\n", 0},
    FastCase{"static&inline", -1}, FastCase{"in&PM_RESUME", 0},             // needle in the other term
    FastCase{"x*&static", 0}, FastCase{"static&INLINE|resume", 0},         // empty first term; mixed
    FastCase{"int.*rupt", -1}, FastCase{"ÉTAT|static", 0}));

// The scanner against a plain search, at every start, on texts whose
// length puts the needles at each offset of the vector loop and its tail.
// The later sets share parts at different offsets, so one pair of bytes
// serves needles that start before it by different lags, one of them
// longer than a vector block.
struct ScanCase {
  std::vector<Needle> needles;
  const char* alphabet;
};

class LiteralScannerFind : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LiteralScannerFind, AgreesWithASimpleSearch) {
  const std::vector<Needle>& needles = GetParam().needles;
  const std::string alphabet = GetParam().alphabet;
  const LiteralScanner scanner(needles);
  const auto simple = [&](std::string_view text, size_t from, size_t* length) {
    for (size_t pos = from; pos < text.size(); ++pos) {
      size_t best = 0;
      for (const Needle& n : needles) {
        if (pos + n.bytes.size() > text.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.bytes.size() && same; ++k) {
          const unsigned char t = static_cast<unsigned char>(text[pos + k]);
          const unsigned char b = static_cast<unsigned char>(n.bytes[k]);
          const bool letter = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
          same = (n.foldAscii && letter) ? (t | 0x20) == (b | 0x20) : t == b;
        }
        if (same) best = std::max(best, n.bytes.size());
      }
      if (best > 0) {
        *length = best;
        return pos;
      }
    }
    return std::string_view::npos;
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string text(rng() % 300, ' ');
    for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
    // Plant whole needles too, so long ones occur at all.
    for (int planted = rng() % 3; planted > 0 && !text.empty(); --planted) {
      const Needle& n = needles[rng() % needles.size()];
      text.insert(rng() % text.size(), n.bytes);
    }
    for (size_t from = 0; from <= text.size(); from += 1 + rng() % 5) {
      size_t gotLength = 0, wantLength = 0;
      const size_t got = scanner.Find(text, from, &gotLength);
      const size_t want = simple(text, from, &wantLength);
      ASSERT_EQ(got, want) << "text '" << text << "' from " << from;
      if (want != std::string_view::npos) {
        ASSERT_EQ(gotLength, wantLength);
      }
    }
  }
}

const std::string kLongNeedle = std::string(70, 'b') + "QzQ";

INSTANTIATE_TEST_SUITE_P(Table, LiteralScannerFind, ::testing::Values(
    ScanCase{{{"aB@", true}, {"zz", false}, {"Q", false}, {"a`b", true}}, "aAbB@`zZqQ ."},
    ScanCase{{{"xQzQ", false}, {"bxQzQ", false}, {"abbxQzQ", false}, {"Q@", false}}, "abxQz@ ."},
    ScanCase{{{"xqZq", true}, {"QZQ", true}, {"bQzQ", false}}, "abxqQzZ ."},
    ScanCase{{{kLongNeedle, false}, {"QzQ", false}, {"xQzQ", false}}, "bxQz ."},
    ScanCase{{{"xxqZq", true}, {"QzQ", true}}, "xqQzZ ."}));

// Needles that share a part are looked for with one pair of bytes; a
// shared pair far commoner than the needles' own is not taken.
TEST(LiteralScannerFilters, NeedlesShareAPairWhereItPays) {
  struct Case {
    std::vector<Needle> needles;
    size_t filters;
  };
  const Case cases[] = {
      {{{"PM_RESUME"}, {"ERR_RESUME"}, {"PM_SUSPEND"}, {"DEV_RESUME"}}, 1},
      {{{"mutex_lock"}, {"spin_lock"}, {"rcu_read_lock"}}, 1},
      {{{"PM_RESUME", true}, {"pm_resume", false}}, 2},  // one folds, one does not
      {{{"foo"}, {"bar"}}, 2},
      {{{"QX e"}, {"JZ e"}}, 2},  // only " e" in common
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiteralScanner(c.needles).FilterCount(), c.filters) << c.needles[0].bytes;
  }
}

}  // namespace
}  // namespace gleaner::rx::testing
