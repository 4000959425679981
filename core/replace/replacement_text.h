// The replacement text a Replace puts where each match was, and the search
// texts a Replace refuses.
//
// Contract: ParseReplacement reads TYPED as plain text in which "$0" stands
// for the whole match, "$$" for one dollar, "\n" for the file's own line
// break and "\t" for a tab; "\\" is one backslash. Every other character,
// a lone "$" or "\" included, stands for itself. Expand builds the bytes
// for one match: MATCH for "$0", LINEBREAK for "\n". With preserveCase
// the text is cased after the match: a match in lower case gets the
// text in lower case, one in upper case upper case, a capitalised one
// (first letter upper, the others lower) capitalised; any other match, or
// one without letters, gets it as typed. Letter case follows Unicode
// (QString's), over UTF-8.
//
// Failure: as a value. "$1" to "$9" and "\1" to "\9" are refused with the
// sentence that the search syntax has no groups; RefusalOfSearch gives the
// sentence refusing a pattern with '&' (it finds lines, not one stretch),
// empty for a pattern Replace can take. Nothing is thrown. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

struct ReplacementPiece {
  enum class Kind { Text, WholeMatch, LineBreak };
  Kind kind = Kind::Text;
  std::string text;  // Kind::Text
  bool operator==(const ReplacementPiece&) const = default;
};

struct Replacement {
  std::vector<ReplacementPiece> pieces;
  std::string error;  // refused: why, for the user
  bool preserveCase = false;

  std::string Expand(std::string_view match, std::string_view lineBreak) const;
};

Replacement ParseReplacement(std::string_view typed, bool preserveCase);

// The refusal of PATTERN (the built search pattern) for a Replace; empty
// when it may be used.
std::string RefusalOfSearch(std::string_view pattern);

// TEXT cased as MATCH is: lower, upper, capitalised, else TEXT as it is.
std::string CasedLike(std::string_view match, std::string_view text);

}  // namespace gleaner
