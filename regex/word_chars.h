// Whether the character before or at a position of a text is a word
// character: a letter or decimal digit of any script, or the underscore.
//
// Contract: TEXT is read as UTF-8 unless BYTEWISE (then each byte is a
// Latin-1 character). The text's edges count as non-word, and so does a
// byte that is not part of a valid UTF-8 character. Never fails.
//
// Thread safety: safe from any thread (the character tables are built once,
// thread-safely, on first use).
#pragma once

#include <cstddef>
#include <string_view>

namespace gleaner::rx {

bool IsWordCharAt(std::string_view text, size_t pos, bool bytewise);
bool IsWordCharBefore(std::string_view text, size_t pos, bool bytewise);

// A word boundary at POS: one side is a word character and the other not.
inline bool IsWordBoundary(std::string_view text, size_t pos, bool bytewise) {
  return IsWordCharBefore(text, pos, bytewise) != IsWordCharAt(text, pos, bytewise);
}

}  // namespace gleaner::rx
