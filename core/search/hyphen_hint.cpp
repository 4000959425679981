/*
 * Scans the search text once, stepping over escaped characters and bracket expressions, and builds
 * the note at the first hyphen with a letter or digit on both sides.
 */
#include "core/search/hyphen_hint.h"

namespace gleaner {
namespace {

bool LetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<std::string> HyphenHint(std::string_view searchText, bool literal) {
  if (literal) return std::nullopt;
  bool inBrackets = false;
  for (size_t at = 0; at < searchText.size(); ++at) {
    const char c = searchText[at];
    if (c == '\\') {
      ++at;  // the next character is plain
      continue;
    }
    if (inBrackets) {
      inBrackets = c != ']';
      continue;
    }
    if (c == '[') {
      inBrackets = true;
      continue;
    }
    // A hyphen at either end of the text lacks a neighbour to test. In "pm-runtime" the hyphen is
    // at 2, between m and r, so the note names m.
    if (c != '-' || at == 0 || at + 1 >= searchText.size()) continue;
    const char before = searchText[at - 1];
    // An escaped letter before it ("\n-x") is still that letter.
    if (!LetterOrDigit(before) || !LetterOrDigit(searchText[at + 1])) continue;
    return "\"-\" makes the \"" + std::string(1, before) +
           "\" before it optional; tick Literal to search for a hyphen";
  }
  return std::nullopt;
}

}  // namespace gleaner
