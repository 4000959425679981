// File-name wildcard matching for the tree scanner's mask.
//
// The matcher is the usual two-cursor walk that remembers only the last '*':
// when the text after a star fails, that star absorbs one more character and
// the rest is tried again. Earlier stars never need revisiting, so the cost
// is at most mask length times name length, never exponential.
//
// Letters are compared by their Unicode case folding, the same equivalence
// the walk's case-insensitive sort uses, so "*É*" finds "é" as "*E*" finds
// "e". Mask and name advance separately, since a character and its folded
// partner may take different numbers of bytes (the Kelvin sign and "k").
#include <QChar>
#include <cstdint>
#include <string_view>

#include "core/walk/treescan.h"
#include "regex/utf8.h"

namespace gleaner {
namespace {

char32_t FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// A stray byte that begins no sequence is kept apart from every character,
// so it matches only itself.
constexpr char32_t kStrayByteBase = 0x110000;

// The character at S[I], case-folded, and its length in bytes.
char32_t FoldedCharAt(std::string_view s, size_t i, size_t* length) {
  const auto lead = static_cast<uint8_t>(s[i]);
  *length = rx::Utf8CharLengthAt(s, i);
  if (lead < 0x80) return FoldAscii(lead);
  if (*length == 1) return kStrayByteBase + lead;
  char32_t code = lead & (0x7F >> *length);
  for (size_t k = 1; k < *length; ++k) code = (code << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
  return QChar::toCaseFolded(code);
}

// Compares the characters at MASK[M] and NAME[N]; on a match moves both on.
bool SameCharacter(std::string_view mask, size_t& m, std::string_view name, size_t& n) {
  const auto a = static_cast<uint8_t>(mask[m]);
  const auto b = static_cast<uint8_t>(name[n]);
  if (a < 0x80 && b < 0x80) {
    if (FoldAscii(a) != FoldAscii(b)) return false;
    ++m;
    ++n;
    return true;
  }
  size_t maskLength = 0, nameLength = 0;
  if (FoldedCharAt(mask, m, &maskLength) != FoldedCharAt(name, n, &nameLength)) return false;
  m += maskLength;
  n += nameLength;
  return true;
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
      n += rx::Utf8CharLengthAt(name, n);
    } else if (m < mask.size() && SameCharacter(mask, m, name, n)) {
      // both moved on
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      starName += rx::Utf8CharLengthAt(name, starName);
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
  // And for a final dot: the name has no extension, so "*." finds README
  // and Makefile but not notes.txt.
  if (mask.size() >= 2 && mask.ends_with('.') && name.find('.') == std::string_view::npos) {
    return GlobMatches(mask.substr(0, mask.size() - 1), name);
  }
  return false;
}

}  // namespace gleaner
