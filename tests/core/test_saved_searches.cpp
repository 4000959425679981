// The saved searches' stored form: entries newest first, four fields each,
// the two terminators, the option letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/saved_searches.h"

namespace gleaner {
namespace {

TEST(SavedSearchForm, OptionLettersInTheirFixedOrder) {
  EXPECT_EQ(OptionLetters({true, true, true, true, true, true, true}), "XBIZCWL");
  EXPECT_EQ(OptionLetters({}), "");
  EXPECT_EQ(OptionLetters({.text = true, .binary = true, .inclSub = true}), "XBI");
  EXPECT_EQ(OptionLetters({.zip = true, .literal = true}), "ZL");
}

TEST(SavedSearchForm, LettersGiveBackTheirBoxesAndANameForEach) {
  struct Case {
    std::string letters;
    std::string summary;
  };
  const std::vector<Case> cases = {
      {"XBIZCWL", "Text, Binary, Subdirectories, Zip, Case-sensitive, Whole words, Literal"},
      {"XI", "Text, Subdirectories"},
      {"LX", "Text, Literal"},  // in the boxes' order, whatever the stored one
      {"", "None"},
      {"Q?", "None"},  // letters of no box tick none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    EXPECT_EQ(OptionsSummary(c.letters), c.summary);
  }
  // Letters and boxes go both ways.
  for (const char* letters : {"XBIZCWL", "XI", "ZL", ""}) {
    EXPECT_EQ(OptionLetters(BoxesOfLetters(letters)), letters);
  }
}

TEST(SavedSearchForm, AnEntryIsItsFieldsEachEndedThenTheEntryEnd) {
  EXPECT_EQ(EntryText({"/home/a", "fo+", "*.txt", "XB"}),
            "/home/a\x7f" "fo+\x7f*.txt\x7fXB\x7f\xc2\x80");
  EXPECT_EQ(EntryText({"/", "x", "*.*", ""}), "/\x7fx\x7f*.*\x7f\x7f\xc2\x80");
}

TEST(SavedSearchForm, EntriesReadBackInStoredOrder) {
  const SavedSearch a{"/srv/Größe", "À la carte|Ärger", "*.txt,*.doc", "XBI"};
  const SavedSearch b{"/tmp/東京", "\xc3\x80\xc3\x80", "*.*", ""};
  const std::string value = EntryText(b) + EntryText(a) + EntryText(a);
  const std::vector<SavedSearch> read = ParseSearches(value);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], b);
  EXPECT_EQ(read[1], a);
  EXPECT_EQ(read[2], a);
}

TEST(SavedSearchForm, OddValuesGiveWhatEntriesTheyHold) {
  EXPECT_TRUE(ParseSearches("").empty());
  // A last piece without its end is an entry too.
  const auto cut = ParseSearches("/a\x7fx\x7f*.c");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], (SavedSearch{"/a", "x", "*.c", ""}));
  // The single byte 80 (inside "À") is no entry end.
  const auto letters = ParseSearches("/\xc3\x80\x7f\xc3\x80\x7f*\x7f\x7f");
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].Directory, "/\xc3\x80");
}

TEST(SavedSearchForm, FieldsHoldingATerminatorAreRefused) {
  EXPECT_FALSE(RefusedField({"/À", "Ä€", "*.*", "X"}));
  EXPECT_EQ(RefusedField({"/a\xc2\x80", "x", "*.*", ""}), "directory");
  EXPECT_EQ(RefusedField({"/a", "x\x7f", "*.*", ""}), "search text");
  EXPECT_EQ(RefusedField({"/a", "x", "*.\xc2\x80", ""}), "file specifications");
}

}  // namespace
}  // namespace gleaner
