// Reading patterns and texts as UTF-8 or Latin-1.
#include <gtest/gtest.h>

#include <clocale>

#include "regex/file_search.h"
#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

class EncodingTest : public ::testing::Test {
 protected:
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
};

struct EncodedCase {
  const char* pattern;
  int32_t caseFlag;
  std::string_view text;
  Span expected;
};

void PrintTo(const EncodedCase& c, std::ostream* os) { *os << "'" << c.pattern << "' in '" << c.text << "'"; }

class Utf8Matches : public ::testing::TestWithParam<EncodedCase> {};
class Latin1Matches : public ::testing::TestWithParam<EncodedCase> {
 protected:
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Latin1); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
};

TEST_P(Utf8Matches, FirstMatch) {
  EXPECT_EQ(FirstMatch(GetParam().pattern, GetParam().caseFlag, GetParam().text), GetParam().expected);
}
TEST_P(Latin1Matches, FirstMatch) {
  EXPECT_EQ(FirstMatch(GetParam().pattern, GetParam().caseFlag, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Matches, ::testing::Values(
    EncodedCase{"é", -1, "xé", {1, 3}},
    EncodedCase{"é", -1, "xÉ", kNoMatch},
    EncodedCase{"é", 0, "xÉ", {1, 3}},
    EncodedCase{"CAFÉ", 0, "un café", {3, 8}},
    EncodedCase{"straße", 0, "STRASSE Straße", {8, 15}},
    EncodedCase{"x.y", -1, "xéy", {0, 4}},          // '.' takes the whole character
    EncodedCase{"é+", -1, "éé", {0, 4}},            // a repeat takes the whole character
    EncodedCase{"[à-ÿ]+", -1, "aéèz", {1, 5}},
    EncodedCase{"[^é]", -1, "éa", {2, 3}},
    EncodedCase{"abc", -1, "\xff\xfe abc", {3, 6}},  // invalid bytes do not stop the search
    EncodedCase{"abc", 0, "\xc3 ABC \xe9", {2, 5}},
    EncodedCase{"\xe9", -1, "caf\xe9", {3, 4}},      // a pattern that is not UTF-8: byte for byte
    EncodedCase{"k", 0, "\u212A K", {4, 5}},          // ASCII letters fold within ASCII only
    EncodedCase{"\\<élan\\>", -1, "élans un élan", {10, 15}},
    EncodedCase{"\\<é", -1, "né é", {4, 6}},                 // letters beyond ASCII are word characters
    EncodedCase{"\\<café\\>", 0, "cafés écafé CAFÉ", {15, 20}},
    EncodedCase{"\\<x\\>", -1, "éx x", {4, 5}},
    EncodedCase{"\\<x\\>", -1, "\xffx", {1, 2}}));           // an invalid byte is no letter

INSTANTIATE_TEST_SUITE_P(Table, Latin1Matches, ::testing::Values(
    EncodedCase{"\xe9", -1, "x\xe9", {1, 2}},
    EncodedCase{"\xe9", 0, "x\xc9", {1, 2}},
    EncodedCase{"\xe9", -1, "x\xc9", kNoMatch},
    EncodedCase{"x.y", -1, "x\xe9y", {0, 3}},
    EncodedCase{"[\xe0-\xff]+", -1, "a\xe9\xe8z", {1, 3}},
    EncodedCase{"\\<x\\>", -1, "\xe9x x", {3, 4}},              // a Latin-1 letter is a word character
    EncodedCase{"é", -1, "xé", {1, 3}}));  // UTF-8 bytes are two Latin-1 characters

TEST_F(EncodingTest, FollowsTheLocaleUnlessOverridden) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  SetRGrepEncoding(RGrepEncoding::FromLocale);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    EXPECT_EQ(FirstMatch("x.y", -1, "xéy"), (Span{0, 4}));
  }
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(FirstMatch("x.y", -1, "xéy"), kNoMatch);  // 'é' is two characters in an 8-bit code set
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(EncodingTest, FileSearchFoldsUtf8AndSurvivesInvalidBytes) {
  TempDir dir;
  const std::string path = dir.Write("u.txt", "Éclair\n\xff\xfe\n\xc3 éclair \xe9\nnone\n");
  FileSearch search;
  ASSERT_TRUE(search.Compile("éclair", 0));
  ASSERT_TRUE(search.Open(path));
  std::string_view line;
  ASSERT_TRUE(search.NextMatchingLine(line));
  EXPECT_EQ(line, "1:Éclair\r\n");
  ASSERT_TRUE(search.NextMatchingLine(line));
  EXPECT_EQ(line, "3:\xc3 éclair \xe9\r\n");
  EXPECT_FALSE(search.NextMatchingLine(line));
  search.Close();
}

TEST_F(EncodingTest, CompiledPatternsAreKeptApartByEncoding) {
  RGrepBlock utf8, latin1;
  ASSERT_EQ(CompileRGrep("x.y", -1, utf8), 0);
  SetRGrepEncoding(RGrepEncoding::Latin1);
  ASSERT_EQ(CompileRGrep("x.y", -1, latin1), 0);
  EXPECT_NE(utf8.compiled.get(), latin1.compiled.get());
  FileSearch search;
  ASSERT_TRUE(search.Compile("x.y", -1));
  TempDir dir;
  const std::string path = dir.Write("a.txt", "xéy\nx\xe9y\n");
  EXPECT_EQ(search.CountRemainingLines(), 0);  // nothing open yet
  ASSERT_TRUE(search.Open(path));
  EXPECT_EQ(search.CountRemainingLines(), 1);
  search.Close();
  SetRGrepEncoding(RGrepEncoding::Utf8);
  ASSERT_TRUE(search.Compile("x.y", -1));  // recompiles for the new code set
  ASSERT_TRUE(search.Open(path));
  EXPECT_EQ(search.CountRemainingLines(), 1);
  search.Close();
}

}  // namespace
}  // namespace gleaner::rx::testing
