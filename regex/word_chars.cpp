/*
 * Tells whether the character at or before a position is a word character. ASCII is settled by
 * comparison; anything else is cut out as one character, validated as UTF-8 unless bytewise, and
 * matched against an RE2 class.
 */
#include "regex/word_chars.h"

#include <re2/re2.h>

#include "regex/utf8.h"

namespace gleaner::rx {
namespace {

bool IsAsciiWord(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// RE2 knows which characters beyond ASCII are letters and digits.
const re2::RE2& WordClass(bool bytewise) {
  static const auto make = [](re2::RE2::Options::Encoding encoding) {
    re2::RE2::Options options;
    options.set_encoding(encoding);
    return new re2::RE2("[\\pL\\p{Nd}_]", options);
  };
  // Initialized once, thread-safely, and never deleted, so the returned reference stays valid
  // until the process ends.
  static const re2::RE2* const utf8 = make(re2::RE2::Options::EncodingUTF8);
  static const re2::RE2* const latin1 = make(re2::RE2::Options::EncodingLatin1);
  return bytewise ? *latin1 : *utf8;
}

bool IsWordSequence(std::string_view character, bool bytewise) {
  return re2::RE2::FullMatch(re2::StringPiece(character.data(), character.size()), WordClass(bytewise));
}

}  // namespace

bool IsWordCharAt(std::string_view text, size_t pos, bool bytewise) {
  if (pos >= text.size()) return false;
  const auto c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) return IsAsciiWord(c);
  if (bytewise) return IsWordSequence(text.substr(pos, 1), true);
  const size_t expected = Utf8SequenceLength(c);
  if (expected == 0) return false;
  // Stops at the first byte that does not continue the sequence, so a cut-off character stays
  // short and fails IsValidUtf8.
  size_t n = 1;
  while (n < expected && pos + n < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[pos + n]))) ++n;
  const std::string_view character = text.substr(pos, n);
  return IsValidUtf8(character) && IsWordSequence(character, false);
}

bool IsWordCharBefore(std::string_view text, size_t pos, bool bytewise) {
  if (pos == 0 || pos > text.size()) return false;
  const auto c = static_cast<unsigned char>(text[pos - 1]);
  if (c < 0x80) return IsAsciiWord(c);
  if (bytewise) return IsWordSequence(text.substr(pos - 1, 1), true);
  // Steps back over at most three continuation bytes: for C3 A9 and pos 2, start goes from 1 to 0.
  // A stray 80 after them yields C3 A9 80, which fails validation and counts as non-word.
  size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && IsUtf8Continuation(static_cast<unsigned char>(text[start]))) --start;
  const std::string_view character = text.substr(start, pos - start);
  return IsValidUtf8(character) && IsWordSequence(character, false);
}

}  // namespace gleaner::rx
