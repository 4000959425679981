// The saved searches' stored form: one string value "Searches" holding the
// entries newest first, each entry its four fields (directory, search text,
// file specifications, option letters) each ended by U+007F, and then
// U+0080 to end the entry. No count, no header, no escaping.
//
// The terminators are the characters U+007F and U+0080 (in UTF-8 the bytes
// 7F and C2 80), never the single byte 80, which is also the second byte of
// letters such as "À"; UTF-8 never holds C2 80 inside another character, so
// every text survives. A field that itself holds one of the two characters
// cannot be stored: RefusedField names it and nothing is to be saved.
//
// The option letters are one capital per ticked box in the fixed order
// X (Text), B (Binary), I (subdirectories), Z (zip), C (case), W (whole
// words), L (literal).
//
// Failure: none; a damaged value reads as whatever entries it yields (a last
// piece without its end is an entry too). Window-free, no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

inline constexpr std::string_view kSearchesValue = "Searches";
inline constexpr std::string_view kFieldEnd = "\x7f";         // U+007F
inline constexpr std::string_view kEntryEnd = "\xc2\x80";     // U+0080

struct SearchBoxes {
  bool text = false, binary = false, inclSub = false, zip = false, caseSensitive = false,
       word = false, literal = false;
};

struct SavedSearch {
  std::string Directory;
  std::string SearchText;
  std::string FileSpecs;
  std::string Options;  // the letters
  friend bool operator==(const SavedSearch&, const SavedSearch&) = default;
};

std::string OptionLetters(const SearchBoxes& boxes);
// The boxes LETTERS tick; a letter it does not know ticks nothing.
SearchBoxes BoxesOfLetters(std::string_view letters);
// The ticked boxes as a reader would name them, in the letters' order:
// "Text, Binary, Subdirectories, Zip, Case-sensitive, Whole words,
// Literal"; "None" when none is ticked.
std::string OptionsSummary(std::string_view letters);

// The entry's stored text: each field, U+007F, then U+0080.
std::string EntryText(const SavedSearch& search);

// The name of the first field ("directory", "search text", "file
// specifications") that holds U+007F or U+0080, or nothing.
std::optional<std::string> RefusedField(const SavedSearch& search);

// The entries of a stored value, in stored order (newest first).
std::vector<SavedSearch> ParseSearches(std::string_view value);

// One value from two that were stored for the same name: LATER's entries,
// then those of EARLIER that LATER does not hold, so no search is lost.
std::string JoinSearches(std::string_view later, std::string_view earlier);

}  // namespace gleaner
