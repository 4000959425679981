// Minimal UTF-8 reading for the pattern parser.
//
// Contract: IsValidUtf8 tells whether TEXT is well-formed UTF-8 (no
// overlong forms, no surrogates, nothing above U+10FFFF). DecodeUtf8 reads
// the character at TEXT[I] of a text known to be valid and stores its byte
// length in *LENGTH. Neither fails nor allocates.
//
// Thread safety: pure functions.
#pragma once

#include <cstddef>
#include <string_view>

namespace gleaner::rx {

bool IsValidUtf8(std::string_view text);
char32_t DecodeUtf8(std::string_view text, size_t i, size_t* length);

}  // namespace gleaner::rx
