// The code set in which patterns and texts are read.
//
// Contract: ResolvedEncoding() returns the override set by SetRGrepEncoding
// (ygrep.h) or, without one, UTF-8 when the C library's LC_CTYPE code set
// is UTF-8 and Latin-1 for any other (8-bit) code set. It never fails.
//
// Thread safety: the override is an atomic; reading and setting it from
// several threads is safe. Patterns compiled before a change keep the code
// set they were compiled with.
#pragma once

namespace gleaner::rx {

enum class Encoding { Utf8, Latin1 };

Encoding ResolvedEncoding();

}  // namespace gleaner::rx
