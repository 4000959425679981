// The string routines of textutil.h. Positions are 1-based throughout; the
// helpers convert to 0-based indices only where they touch the string.
#include "core/text/textutil.h"

#include <cstdlib>

namespace gleaner {
namespace {

int Length(std::string_view s) { return static_cast<int>(s.size()); }

unsigned char ByteAt(std::string_view s, int position) {
  return static_cast<unsigned char>(s[static_cast<size_t>(position - 1)]);
}

// The case-insensitive modes pair a byte of the named side in 65..122 with
// that byte XOR 32 on the other side, as long as the partner stays <= 122.
// This is deliberately not tolower(): it also pairs '`' with '@' and leaves
// every byte above 122 alone, whatever the locale.
bool FoldedEqual(unsigned char named, unsigned char other) {
  if (named == other) return true;
  if (named < 65 || named > 122) return false;
  const unsigned char partner = named ^ 32;
  return partner <= 122 && partner == other;
}

bool BytesMatch(unsigned char named, unsigned char other, bool foldCase) {
  return foldCase ? FoldedEqual(named, other) : named == other;
}

bool IsMember(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

bool PatternMatchesAt(std::string_view text, std::string_view pattern, int position,
                      bool foldCase) {
  for (int i = 0; i < Length(pattern); ++i) {
    const unsigned char wanted = static_cast<unsigned char>(pattern[static_cast<size_t>(i)]);
    if (wanted == '?') continue;
    if (!BytesMatch(ByteAt(text, position + i), wanted, foldCase)) return false;
  }
  return true;
}

bool ByteInSet(unsigned char byte, std::string_view set, bool foldCase) {
  for (char member : set) {
    if (BytesMatch(static_cast<unsigned char>(member), byte, foldCase)) return true;
  }
  return false;
}

}  // namespace

int StripChars(std::string& s, std::string_view set, int start) {
  if (s.empty() || set.empty() || start < 1 || start > Length(s)) return 0;
  size_t kept = static_cast<size_t>(start - 1);
  for (size_t i = kept; i < s.size(); ++i) {
    if (!IsMember(set, s[i])) s[kept++] = s[i];
  }
  for (size_t i = kept; i < s.size(); ++i) s[i] = ' ';
  return static_cast<int>(kept);
}

int WildPos(std::string_view text, std::string_view pattern, int start) {
  if (text.empty() || pattern.empty() || start == 0) return 0;
  const int first = std::abs(start);
  const int last = Length(text) - Length(pattern) + 1;
  if (first > Length(text) || first > last) return 0;
  const bool foldCase = start < 0;
  for (int p = first; p <= last; ++p) {
    if (PatternMatchesAt(text, pattern, p, foldCase)) return p;
  }
  return 0;
}

int CharSetPos(std::string_view text, std::string_view set, int start) {
  if (text.empty() || set.empty() || start == 0) return 0;
  const int first = std::abs(start);
  if (first > Length(text)) return 0;
  const bool foldCase = start < 0;
  for (int p = first; p <= Length(text); ++p) {
    if (ByteInSet(ByteAt(text, p), set, foldCase)) return p;
  }
  return 0;
}

void ReplaceCharSet(std::string& s, std::string_view set, char newChar) {
  if (set.empty()) return;
  for (char& c : s) {
    if (IsMember(set, c)) c = newChar;
  }
}

void ReplaceChar(std::string& s, char oldChar, char newChar) {
  if (oldChar == newChar) return;
  for (char& c : s) {
    if (c == oldChar) c = newChar;
  }
}

int ReplaceAll(std::string& s, std::string_view find, std::string_view replacement,
               bool ignoreCase) {
  if (find.empty() || replacement.empty()) return 0;
  const int sign = ignoreCase ? -1 : 1;
  int count = 0;
  int p = WildPos(s, find, sign);
  while (p > 0) {
    s.replace(static_cast<size_t>(p - 1), find.size(), replacement);
    ++count;
    // Resume after the inserted text so a replacement that contains FIND
    // is never searched again and the loop always ends.
    const int resume = p + Length(replacement);
    p = resume > Length(s) ? 0 : WildPos(s, find, sign * resume);
  }
  return count;
}

void NextToken(std::string_view text, std::string_view delims, int& pos, std::string& token) {
  if (pos < 1 || pos > Length(text) || delims.empty()) {
    token.clear();
    pos = 0;
    return;
  }
  const int delimiter = CharSetPos(text, delims, pos);
  if (delimiter == 0) {
    token.assign(text.substr(static_cast<size_t>(pos - 1)));
    pos = 0;
    return;
  }
  token.assign(text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(delimiter - pos)));
  pos = delimiter + 1;
}

void NthToken(std::string_view text, std::string_view delims, int n, std::string& token,
              bool includeDelimiter) {
  if (n < 1 || text.empty() || delims.empty()) return;
  int tokenStart = 1;
  for (int k = 1; k < n; ++k) {
    const int delimiter = tokenStart > Length(text) ? 0 : CharSetPos(text, delims, tokenStart);
    if (delimiter == 0) return;  // fewer than N tokens: the caller's preset stays
    tokenStart = delimiter + 1;
  }
  const int end = tokenStart > Length(text) ? 0 : CharSetPos(text, delims, tokenStart);
  const size_t from = static_cast<size_t>(tokenStart - 1);
  if (end == 0) {
    token.assign(text.substr(from));
    return;
  }
  const size_t length = static_cast<size_t>(end - tokenStart) + (includeDelimiter ? 1 : 0);
  token.assign(text.substr(from, length));
}

}  // namespace gleaner
