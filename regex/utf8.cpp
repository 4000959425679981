/*
 * Decodes UTF-8 and validates it strictly; the validator calls the decoder only after checking the
 * length and continuation bytes, which the decoder takes for granted.
 */
#include "regex/utf8.h"

namespace gleaner::rx {

char32_t DecodeUtf8(std::string_view text, size_t i, size_t* length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t n = Utf8SequenceLength(lead);
  *length = n == 0 ? 1 : n;
  if (n <= 1) return lead;
  // Keeps the lead's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and (3 << 6) | 0x29
  // gives 0xE9.
  char32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return cp;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t n = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if (!IsUtf8Continuation(static_cast<unsigned char>(text[i + k]))) return false;
    }
    size_t len = 0;
    const char32_t cp = DecodeUtf8(text, i, &len);
    // Two-byte overlong forms need no test, since C0 and C1 already get length 0.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += n;
  }
  return true;
}

}  // namespace gleaner::rx
