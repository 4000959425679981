// The note the window shows under the search field when the text holds a
// "-" that a reader would take for a hyphen: in the search syntax a "-"
// after a character makes that character optional, so "pm-runtime" finds
// "pmruntime" and never "pm-runtime".
//
// Contract: window-free. HyphenHint answers the note for the first "-"
// that stands between two ASCII letters or digits outside a bracket
// expression and is not escaped by a backslash, naming the character
// before it; nothing with LITERAL ticked (every "-" is then a hyphen) or
// when no "-" is such. The note tells and never refuses: the search runs
// as typed. Failure: none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gleaner {

std::optional<std::string> HyphenHint(std::string_view searchText, bool literal);

}  // namespace gleaner
