/*
 * Turns saved searches into one string value and back, and ticked boxes into option letters and
 * back. EntryText writes the fields as they are, with nothing escaped, so RefusedField has to be
 * asked before a search is stored. ParseSearches cuts at the same terminators that EntryText adds,
 * and JoinSearches uses both to merge two values. No state is kept between calls.
 */
#include "core/settings/saved_searches.h"

#include <algorithm>
#include <utility>

#include "core/text/textutil.h"

namespace gleaner {
namespace {

// The entry end is looked for as its two bytes together, so "À" (C3 80) passes and only a real
// U+0080 (C2 80) is found.
bool HoldsTerminator(std::string_view field) {
  return field.find(kFieldEnd) != std::string_view::npos ||
         field.find(kEntryEnd) != std::string_view::npos;
}

}  // namespace

std::string OptionLetters(const SearchBoxes& boxes) {
  std::string letters;
  if (boxes.text) letters += 'X';
  if (boxes.binary) letters += 'B';
  if (boxes.inclSub) letters += 'I';
  if (boxes.zip) letters += 'Z';
  if (boxes.caseSensitive) letters += 'C';
  if (boxes.word) letters += 'W';
  if (boxes.literal) letters += 'L';
  return letters;
}

// Order and repeats in LETTERS do not matter, but case does: "BX" and "XBX" tick the same two
// boxes, "x" ticks none.
SearchBoxes BoxesOfLetters(std::string_view letters) {
  const auto has = [letters](char letter) { return letters.find(letter) != std::string_view::npos; };
  SearchBoxes boxes;
  boxes.text = has('X');
  boxes.binary = has('B');
  boxes.inclSub = has('I');
  boxes.zip = has('Z');
  boxes.caseSensitive = has('C');
  boxes.word = has('W');
  boxes.literal = has('L');
  return boxes;
}

// Going through the boxes puts the names in the fixed order whatever the order stored: "LX" gives
// "Text, Literal".
std::string OptionsSummary(std::string_view letters) {
  const SearchBoxes boxes = BoxesOfLetters(letters);
  const std::pair<bool, const char*> named[] = {
      {boxes.text, "Text"},          {boxes.binary, "Binary"},
      {boxes.inclSub, "Subdirectories"}, {boxes.zip, "Zip"},
      {boxes.caseSensitive, "Case-sensitive"}, {boxes.word, "Whole words"},
      {boxes.literal, "Literal"}};
  std::string summary;
  for (const auto& [ticked, name] : named) {
    if (!ticked) continue;
    if (!summary.empty()) summary += ", ";
    summary += name;
  }
  return summary.empty() ? "None" : summary;
}

// An empty field still gets its end, so the later fields keep their places; four empty fields make
// six bytes.
std::string EntryText(const SavedSearch& search) {
  std::string entry;
  for (const std::string* field :
       {&search.Directory, &search.SearchText, &search.FileSpecs, &search.Options}) {
    entry += *field;
    entry += kFieldEnd;
  }
  entry += kEntryEnd;
  return entry;
}

std::optional<std::string> RefusedField(const SavedSearch& search) {
  if (HoldsTerminator(search.Directory)) return "directory";
  if (HoldsTerminator(search.SearchText)) return "search text";
  if (HoldsTerminator(search.FileSpecs)) return "file specifications";
  if (HoldsTerminator(search.Options)) return "option letters";
  return std::nullopt;
}

std::vector<SavedSearch> ParseSearches(std::string_view value) {
  std::vector<SavedSearch> searches;
  while (!value.empty()) {
    const size_t end = value.find(kEntryEnd);
    const std::string_view entry = value.substr(0, end);
    // Without an entry end the piece is all that remains, and emptying VALUE ends the loop.
    // Otherwise both bytes of the end are skipped, so a value that closes properly yields no extra
    // empty entry.
    value = end == std::string_view::npos ? std::string_view{} : value.substr(end + kEntryEnd.size());
    // The field end is one byte that occurs in UTF-8 only as U+007F, so the
    // byte-wise token reader splits the fields exactly.
    SavedSearch search;
    NthToken(entry, kFieldEnd, 1, search.Directory);
    NthToken(entry, kFieldEnd, 2, search.SearchText);
    NthToken(entry, kFieldEnd, 3, search.FileSpecs);
    NthToken(entry, kFieldEnd, 4, search.Options);
    searches.push_back(std::move(search));
  }
  return searches;
}

std::string JoinSearches(std::string_view later, std::string_view earlier) {
  const std::vector<SavedSearch> kept = ParseSearches(later);
  std::string joined;
  // Entries are written anew rather than the two values put end to end: a last piece of LATER
  // without its end would otherwise run into the first entry of EARLIER.
  for (const SavedSearch& search : kept) joined += EntryText(search);
  for (const SavedSearch& search : ParseSearches(earlier)) {
    // All four fields must match exactly for an entry to be dropped. LATER holding A, B and
    // EARLIER holding B, C give A, B, C. Only LATER is compared with, so a repeat within EARLIER
    // stays.
    if (std::find(kept.begin(), kept.end(), search) == kept.end()) joined += EntryText(search);
  }
  return joined;
}

}  // namespace gleaner
