// The summary line a search run leaves in the status panel.
//
// Contract: " Found N match(es) in M file(s) of S searched", then SKIPPED
// as given (what the run left out on purpose, skipped.h; empty by default),
// followed by
// " - search canceled" when the run was stopped, else " - elapsed time " and
// the seconds with one decimal (rounded to nearest) and the caller's decimal
// separator, then " seconds". The singular is used only for exactly 1; 0
// takes the plural. Independent of the C locale.
//
// Failure: none. Thread safety: a pure function.
#pragma once

#include <cstdint>
#include <string>

namespace gleaner {

std::string SummaryLine(int32_t totalMatches, int32_t filesMatched, int32_t filesSearched,
                        bool canceled, double elapsedSeconds, char decimalSeparator = '.',
                        const std::string& skipped = {});

// Seconds with one decimal, e.g. "1.3" or with ',' "1,3".
std::string OneDecimal(double seconds, char decimalSeparator);

}  // namespace gleaner
