// Minimal UTF-8 reading, shared by the pattern parser, the word-character
// test and the file-name matcher so they agree on what a sequence is.
//
// Contract: Utf8SequenceLength gives the byte length of the sequence LEAD
// begins (1 to 4), or 0 for a byte that cannot begin one; it looks at LEAD
// alone, so the bytes after it may still be wrong. IsValidUtf8 tells whether TEXT is well-formed UTF-8 (no
// overlong forms, no surrogates, nothing above U+10FFFF). DecodeUtf8 reads
// the character at TEXT[I] of a text known to be valid and stores its byte
// length in *LENGTH. Utf8CharLengthAt gives the bytes the character at
// TEXT[I] takes: a whole sequence when a complete one starts there, else one
// byte (file names need not be valid UTF-8). None fails nor allocates.
//
// Thread safety: pure functions.
#pragma once

#include <cstddef>
#include <string_view>

namespace gleaner::rx {

inline size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

inline bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

inline size_t Utf8CharLengthAt(std::string_view text, size_t i) {
  const size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
  if (length <= 1 || i + length > text.size()) return 1;
  for (size_t k = 1; k < length; ++k) {
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[i + k]))) return 1;
  }
  return length;
}

bool IsValidUtf8(std::string_view text);
char32_t DecodeUtf8(std::string_view text, size_t i, size_t* length);

}  // namespace gleaner::rx
