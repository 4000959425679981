#include "regex/re2_syntax.h"

#include <cstdio>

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

void AppendSet(std::string& out, const Atom& atom) {
  std::string members;
  for (const CharRange& r : atom.ranges) AppendRangeWithoutBreaks(members, r);
  if (atom.negated) {
    out += "[^" + members + "\\n\\r]";
  } else if (members.empty()) {
    out += "\\b\\B";  // held only line breaks: can never match
  } else {
    out += "[" + members + "]";
  }
}

void AppendAtom(std::string& out, const Atom& atom) {
  switch (atom.kind) {
    case AtomKind::Literal:
      AppendChar(out, atom.ch);
      break;
    case AtomKind::AnyChar:
      out += "[^\\n\\r]";
      break;
    case AtomKind::Set:
      AppendSet(out, atom);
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

std::string Re2Flags(bool foldCase) { return foldCase ? "(?im)" : "(?m)"; }

std::string TermToRe2(const Term& term) {
  std::string out;
  if (term.atLineStart) out += '^';
  for (size_t k = 0; k < term.pieces.size(); ++k) {
    const Piece& piece = term.pieces[k];
    if (piece.atom.kind == AtomKind::WordBoundary && !BoundaryFitsRe2(term.pieces, k)) continue;
    AppendAtom(out, piece.atom);
    AppendRepeat(out, piece.repeat);
  }
  if (term.atLineEnd) out += "\\r?$";
  return out;
}

}  // namespace gleaner::rx
