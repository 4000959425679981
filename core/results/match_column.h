// Where on a matching line its first match begins, for an editor started at
// that line: the column from 1, counted in characters (UTF-8 sequences; a
// byte that begins none counts as one).
//
// Failure: a line the pattern does not match (or an invalid pattern) gives
// column 1. Not thread-safe across calls sharing nothing; compiles per call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gleaner {

int64_t FirstMatchColumn(std::string_view line, const std::string& pattern, bool caseSensitive);

}  // namespace gleaner
