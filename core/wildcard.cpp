// File-name wildcard matching for the tree scanner's mask.
//
// The matcher is the usual two-cursor walk that remembers only the last '*':
// when the text after a star fails, that star absorbs one more character and
// the rest is tried again. Earlier stars never need revisiting, so the cost
// is at most mask length times name length, never exponential.
#include <cstdint>
#include <string_view>

#include "core/treescan.h"
#include "regex/utf8.h"

namespace gleaner {
namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Bytes one character takes at I: a whole UTF-8 sequence when one starts
// there, otherwise a single byte (names need not be valid UTF-8).
size_t CharLengthAt(std::string_view s, size_t i) {
  const size_t length = rx::Utf8SequenceLength(static_cast<uint8_t>(s[i]));
  if (length <= 1 || i + length > s.size()) return 1;
  for (size_t k = 1; k < length; ++k) {
    if (!rx::IsUtf8Continuation(static_cast<uint8_t>(s[i + k]))) return 1;
  }
  return length;
}

bool GlobMatches(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0;
  size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n += CharLengthAt(name, n);
    } else if (m < mask.size() && FoldAscii(mask[m]) == FoldAscii(name[n])) {
      ++m;
      ++n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      starName += CharLengthAt(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  if (mask.empty() || name.empty()) return false;
  if (mask == "*" || mask == "*.*") return true;
  if (GlobMatches(mask, name)) return true;
  // The system's rule for a final ".*": it also stands for "no extension",
  // which is what makes "*.*" match a name without a dot.
  if (mask.size() >= 2 && mask.ends_with(".*")) {
    return GlobMatches(mask.substr(0, mask.size() - 2), name);
  }
  return false;
}

}  // namespace gleaner
