// The file specification of a search run: the text the walk uses and the
// masks it is split into.
//
// Contract: SpecForWalk upper-cases ASCII letters only (other bytes pass
// unchanged) and, when archives are searched and the text names neither
// "*.*" nor "*.ZIP", appends ",*.ZIP" so the walk meets the archives.
// MasksOf splits a text at commas with NextToken's rules and trims each mask
// of leading and trailing blanks and control characters; it always yields at
// least one mask (an empty one for an empty text), an empty mask for a
// leading or doubled comma, and nothing for a single trailing comma.
//
// Failure: none; every text gives a result. Thread safety: pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

std::string UpperAscii(std::string_view text);

// The upper-cased file specification with the ",*.ZIP" rule applied.
std::string SpecForWalk(const std::string& fileSpec, bool searchZip);

// The masks of a specification text, in order, one walk each.
std::vector<std::string> MasksOf(const std::string& specText);

}  // namespace gleaner
