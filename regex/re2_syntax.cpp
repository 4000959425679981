#include "regex/re2_syntax.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace gleaner::rx {
namespace {

bool IsAsciiAlnum(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void AppendChar(std::string& out, char32_t c) {
  if (IsAsciiAlnum(c)) {
    out += static_cast<char>(c);
    return;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%X}", static_cast<unsigned>(c));
  out += buf;
}

void AppendRange(std::string& out, char32_t lo, char32_t hi) {
  if (lo > hi) return;
  AppendChar(out, lo);
  if (hi != lo) {
    out += '-';
    AppendChar(out, hi);
  }
}

// A range of the set with LF and CR cut out, since a set never matches them.
void AppendRangeWithoutBreaks(std::string& out, CharRange r) {
  char32_t lo = r.lo;
  for (const char32_t brk : {U'\n', U'\r'}) {
    if (brk >= lo && brk <= r.hi) {
      if (brk > lo) AppendRange(out, lo, brk - 1);
      lo = brk + 1;
    }
  }
  AppendRange(out, lo, r.hi);
}

std::string Members(const std::vector<CharRange>& ranges) {
  std::string out;
  for (const CharRange& r : ranges) AppendRangeWithoutBreaks(out, r);
  return out;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ASCII part of RANGES closed under ASCII case folding, and the rest.
void SplitForFolding(const std::vector<CharRange>& ranges, std::vector<CharRange>& ascii,
                     std::vector<CharRange>& beyond) {
  bool in[128] = {};
  for (const CharRange& r : ranges) {
    for (char32_t c = r.lo; c <= r.hi && c < 128; ++c) {
      in[c] = true;
      if (IsAsciiLetter(c)) in[c ^ 0x20] = true;
    }
    if (r.hi >= 128) beyond.push_back({std::max<char32_t>(r.lo, 128), r.hi});
  }
  for (char32_t c = 0; c < 128; ++c) {
    if (!in[c]) continue;
    char32_t hi = c;
    while (hi + 1 < 128 && in[hi + 1]) ++hi;
    ascii.push_back({c, hi});
    c = hi;
  }
}

void AppendFoldedSet(std::string& out, const Atom& atom) {
  std::vector<CharRange> ascii, beyond;
  SplitForFolding(atom.ranges, ascii, beyond);
  const std::string low = Members(ascii), high = Members(beyond);
  if (atom.negated) {
    out += "(?i:[^" + low + high + "\\n\\r])";
  } else if (high.empty()) {
    out += low.empty() ? "\\b\\B" : "[" + low + "]";
  } else if (low.empty()) {
    out += "(?i:[" + high + "])";
  } else {
    out += "(?:[" + low + "]|(?i:[" + high + "]))";
  }
}

void AppendSet(std::string& out, const Atom& atom, bool foldCase) {
  if (foldCase) return AppendFoldedSet(out, atom);
  const std::string members = Members(atom.ranges);
  if (atom.negated) {
    out += "[^" + members + "\\n\\r]";
  } else if (members.empty()) {
    out += "\\b\\B";  // held only line breaks: can never match
  } else {
    out += "[" + members + "]";
  }
}

// Folding: an ASCII letter folds to its ASCII partner only (a search for
// "k" does not find the Kelvin sign), which keeps the fast literal scans
// exact; other letters fold as Unicode (or Latin-1) says, through RE2.
void AppendLiteral(std::string& out, char32_t c, bool foldCase) {
  if (foldCase && IsAsciiLetter(c)) {
    out += '[';
    out += static_cast<char>(c | 0x20);
    out += static_cast<char>(c & ~0x20);
    out += ']';
  } else if (foldCase && c >= 0x80) {
    out += "(?i:";
    AppendChar(out, c);
    out += ')';
  } else {
    AppendChar(out, c);
  }
}

void AppendAtom(std::string& out, const Atom& atom, bool foldCase) {
  switch (atom.kind) {
    case AtomKind::Literal:
      AppendLiteral(out, atom.ch, foldCase);
      break;
    case AtomKind::AnyChar:
      out += "[^\\n\\r]";
      break;
    case AtomKind::Set:
      AppendSet(out, atom, foldCase);
      break;
    case AtomKind::WordBoundary:
      out += "\\b";
      break;
  }
}

void AppendRepeat(std::string& out, Repeat repeat) {
  switch (repeat) {
    case Repeat::One:
      break;
    case Repeat::ZeroOrMore:
      out += '*';
      break;
    case Repeat::OneOrMore:
      out += '+';
      break;
    case Repeat::ZeroOrOne:
      out += '?';
      break;
  }
}

// RE2's word boundary knows only ASCII word characters. Next to a letter
// beyond ASCII it would never hold where it should, so there it is left
// out: whole-word searches for such words then find them inside words too,
// which is the lesser fault.
bool BoundaryFitsRe2(const std::vector<Piece>& pieces, size_t k) {
  const auto beyondAscii = [&](size_t j) {
    return j < pieces.size() && pieces[j].atom.kind == AtomKind::Literal && pieces[j].atom.ch >= 0x80;
  };
  return !beyondAscii(k + 1) && !(k > 0 && beyondAscii(k - 1));
}

}  // namespace

std::string TermToRe2(const Term& term, bool foldCase) {
  std::string out;
  if (term.atLineStart) out += '^';
  for (size_t k = 0; k < term.pieces.size(); ++k) {
    const Piece& piece = term.pieces[k];
    if (piece.atom.kind == AtomKind::WordBoundary && !BoundaryFitsRe2(term.pieces, k)) continue;
    AppendAtom(out, piece.atom, foldCase);
    AppendRepeat(out, piece.repeat);
  }
  if (term.atLineEnd) out += "\\r?$";
  return out;
}

bool IsNullable(const Term& term) {
  for (const Piece& piece : term.pieces) {
    const bool zeroWidth = piece.atom.kind == AtomKind::WordBoundary;
    if (!zeroWidth && piece.repeat != Repeat::ZeroOrMore && piece.repeat != Repeat::ZeroOrOne) return false;
  }
  return true;
}

// A non-empty match has a first piece that takes a character; the pieces
// before it took none. One variant per candidate for that first piece.
std::string NonEmptyTermToRe2(const Term& term, bool foldCase) {
  if (!IsNullable(term)) return TermToRe2(term, foldCase);
  std::string out;
  for (size_t first = 0; first < term.pieces.size(); ++first) {
    if (term.pieces[first].atom.kind == AtomKind::WordBoundary) continue;
    Term variant{term.atLineStart, {}, term.atLineEnd};
    for (size_t k = 0; k < term.pieces.size(); ++k) {
      const Piece& piece = term.pieces[k];
      if (k < first && piece.atom.kind != AtomKind::WordBoundary) continue;  // took nothing
      variant.pieces.push_back(piece);
    }
    Piece& taking = variant.pieces[variant.pieces.size() - (term.pieces.size() - first)];
    taking.repeat = taking.repeat == Repeat::ZeroOrMore ? Repeat::OneOrMore : Repeat::One;
    if (!out.empty()) out += '|';
    out += "(?:" + TermToRe2(variant, foldCase) + ")";
  }
  return out.empty() ? "\\b\\B" : out;  // only boundaries and anchors: never non-empty
}

}  // namespace gleaner::rx
