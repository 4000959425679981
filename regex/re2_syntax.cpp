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

// A class of MEMBERS (ASCII, in RE2's syntax). RE2 reads a class of just
// the two cases of K or S as that letter with its case folded, which takes
// the Kelvin sign or the long s too; an ASCII letter folds to its ASCII
// partner only, so those two are written as alternatives.
std::string AsciiClass(const std::string& members) {
  const bool pair = members.size() == 2 && members[0] != members[1] && (members[0] | 0x20) == (members[1] | 0x20);
  if (pair && ((members[0] | 0x20) == 'k' || (members[0] | 0x20) == 's')) {
    return "(?:" + members.substr(0, 1) + "|" + members.substr(1, 1) + ")";
  }
  return "[" + members + "]";
}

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
    out += low.empty() ? "\\b\\B" : AsciiClass(low);
  } else if (low.empty()) {
    out += "(?i:[" + high + "])";
  } else {
    out += "(?:" + AsciiClass(low) + "|(?i:[" + high + "]))";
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
    out += AsciiClass(members);
  }
}

// Folding: an ASCII letter folds to its ASCII partner only (a search for
// "k" does not find the Kelvin sign), which keeps the fast literal scans
// exact; other letters fold as Unicode (or Latin-1) says, through RE2.
void AppendLiteral(std::string& out, char32_t c, bool foldCase) {
  if (foldCase && IsAsciiLetter(c)) {
    out += AsciiClass({static_cast<char>(c | 0x20), static_cast<char>(c & ~0x20)});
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

bool IsAsciiWord(char32_t c) { return IsAsciiAlnum(c) || c == '_'; }

// Which characters a piece may take first or last, so that a word start or
// word end next to it holds.
enum class CharLimit { Any, Word, NonWord, Nothing };

CharLimit Both(CharLimit a, CharLimit b) {
  if (a == CharLimit::Any) return b;
  if (b == CharLimit::Any || a == b) return a;
  return CharLimit::Nothing;
}

struct PieceLimits {
  CharLimit first = CharLimit::Any;
  CharLimit last = CharLimit::Any;
};

bool TakesACharacter(const std::vector<Piece>& pieces, size_t k) {
  return k < pieces.size() && pieces[k].atom.kind != AtomKind::WordBoundary &&
         (pieces[k].repeat == Repeat::One || pieces[k].repeat == Repeat::OneOrMore);
}

// RE2's \b holds where the two sides differ; a word start is a \b with a
// word character after it, or equally with none before it, so one side
// settles it. That side must be a character the term surely takes: the
// piece right after (a word start) or right before (a word end) by
// preference, else the other one. With optional pieces on both sides the
// boundary stays a plain \b.
std::vector<PieceLimits> BoundaryLimits(const std::vector<Piece>& pieces) {
  std::vector<PieceLimits> limits(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].atom.kind != AtomKind::WordBoundary) continue;
    const bool start = pieces[k].atom.ch != '>';
    const bool after = TakesACharacter(pieces, k + 1);
    const bool before = k > 0 && TakesACharacter(pieces, k - 1);
    if (start ? after : !before && after) {
      limits[k + 1].first = Both(limits[k + 1].first, start ? CharLimit::Word : CharLimit::NonWord);
    } else if (before) {
      limits[k - 1].last = Both(limits[k - 1].last, start ? CharLimit::NonWord : CharLimit::Word);
    }
  }
  return limits;
}

// The ASCII characters ATOM matches, and its part beyond ASCII in RE2's
// syntax (empty when it has none).
void SplitAtom(const Atom& atom, bool foldCase, bool ascii[128], std::string& beyond) {
  std::fill(ascii, ascii + 128, false);
  beyond.clear();
  switch (atom.kind) {
    case AtomKind::Literal:
      if (atom.ch < 128) {
        ascii[atom.ch] = true;
        if (foldCase && IsAsciiLetter(atom.ch)) ascii[atom.ch ^ 0x20] = true;
      } else {
        AppendLiteral(beyond, atom.ch, foldCase);
      }
      return;
    case AtomKind::AnyChar:
      std::fill(ascii, ascii + 128, true);
      beyond = "[^\\x00-\\x7F]";
      break;
    case AtomKind::Set: {
      std::vector<CharRange> low, high;
      if (foldCase) {
        SplitForFolding(atom.ranges, low, high);
      } else {
        for (const CharRange& r : atom.ranges) {
          if (r.lo < 128) low.push_back({r.lo, std::min<char32_t>(r.hi, 127)});
          if (r.hi >= 128) high.push_back({std::max<char32_t>(r.lo, 128), r.hi});
        }
      }
      for (const CharRange& r : low) std::fill(ascii + r.lo, ascii + r.hi + 1, true);
      if (atom.negated) {
        for (int c = 0; c < 128; ++c) ascii[c] = !ascii[c];
        beyond.append("[^\\x00-\\x7F").append(Members(high)).append("]");
      } else if (!high.empty()) {
        beyond.append("[").append(Members(high)).append("]");
      }
      if (foldCase && !beyond.empty()) beyond.insert(0, "(?i:").append(")");
      break;
    }
    case AtomKind::WordBoundary:
      return;
  }
  ascii['\n'] = ascii['\r'] = false;
}

// ATOM cut down to LIMIT. Characters beyond ASCII are kept either way: RE2
// counts them as non-word, and a boundary next to them is not checked.
void AppendLimitedAtom(std::string& out, const Atom& atom, bool foldCase, CharLimit limit) {
  if (limit == CharLimit::Any) return AppendAtom(out, atom, foldCase);
  bool ascii[128];
  std::string beyond;
  SplitAtom(atom, foldCase, ascii, beyond);
  std::string members;
  for (char32_t c = 0; c < 128; ++c) {
    const bool keep = ascii[c] && limit != CharLimit::Nothing && IsAsciiWord(c) == (limit == CharLimit::Word);
    if (!keep) continue;
    char32_t hi = c;
    while (hi + 1 < 128 && ascii[hi + 1] && IsAsciiWord(hi + 1) == IsAsciiWord(c)) ++hi;
    AppendRange(members, c, hi);
    c = hi;
  }
  if (limit == CharLimit::Nothing) beyond.clear();
  if (members.empty() && beyond.empty()) {
    out += "\\b\\B";
  } else if (beyond.empty()) {
    out += AsciiClass(members);
  } else if (members.empty()) {
    out += beyond;
  } else {
    out.append("(?:[").append(members).append("]|").append(beyond).append(")");
  }
}

void AppendPiece(std::string& out, const Piece& piece, bool foldCase, PieceLimits limits) {
  if (limits.first == CharLimit::Any && limits.last == CharLimit::Any) {
    AppendAtom(out, piece.atom, foldCase);
    AppendRepeat(out, piece.repeat);
    return;
  }
  // Only pieces that surely take a character get limits.
  const CharLimit both = Both(limits.first, limits.last);
  if (piece.repeat == Repeat::One) return AppendLimitedAtom(out, piece.atom, foldCase, both);
  std::string plain;
  AppendAtom(plain, piece.atom, foldCase);
  plain += '*';
  if (limits.last == CharLimit::Any) {
    AppendLimitedAtom(out, piece.atom, foldCase, limits.first);
    out += plain;
  } else if (limits.first == CharLimit::Any) {
    out += plain;
    AppendLimitedAtom(out, piece.atom, foldCase, limits.last);
  } else {
    out += "(?:";
    AppendLimitedAtom(out, piece.atom, foldCase, both);
    out += '|';
    AppendLimitedAtom(out, piece.atom, foldCase, limits.first);
    out += plain;
    AppendLimitedAtom(out, piece.atom, foldCase, limits.last);
    out += ')';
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

std::string BoundaryText(const std::vector<Piece>& pieces, size_t k) {
  return BoundaryFitsRe2(pieces, k) ? "\\b" : "";
}

std::string Anchored(const Term& term, const std::string& body) {
  std::string out;
  if (term.atLineStart) out += '^';
  out += body;
  if (term.atLineEnd) out += "\\r?$";
  return out;
}

}  // namespace

std::string TermToRe2(const Term& term, bool foldCase) {
  const std::vector<PieceLimits> limits = BoundaryLimits(term.pieces);
  std::string body;
  for (size_t k = 0; k < term.pieces.size(); ++k) {
    const Piece& piece = term.pieces[k];
    if (piece.atom.kind == AtomKind::WordBoundary) {
      body += BoundaryText(term.pieces, k);
    } else {
      AppendPiece(body, piece, foldCase, limits[k]);
    }
  }
  return Anchored(term, body);
}

bool IsNullable(const Term& term) {
  for (const Piece& piece : term.pieces) {
    const bool zeroWidth = piece.atom.kind == AtomKind::WordBoundary;
    if (!zeroWidth && piece.repeat != Repeat::ZeroOrMore && piece.repeat != Repeat::ZeroOrOne) return false;
  }
  return true;
}

// A non-empty match has a first piece that takes a character, the pieces
// before it having taken none. Built piece by piece, so its size grows
// with the term's and not with its square: TAKEN matches the pieces so far
// having taken something, and NOTHING is what they need when they took
// nothing (their boundaries, all at one place, so one \b is enough).
// Every piece of a term that can match empty is optional, so no boundary
// of it is limited (see BoundaryLimits) and the plain pieces are exact.
std::string NonEmptyTermToRe2(const Term& term, bool foldCase) {
  if (!IsNullable(term)) return TermToRe2(term, foldCase);
  std::string taken, nothing;
  size_t groups = 0;  // each piece after the first wraps TAKEN in a group
  for (size_t k = 0; k < term.pieces.size(); ++k) {
    const Piece& piece = term.pieces[k];
    if (piece.atom.kind == AtomKind::WordBoundary) {
      const std::string boundary = BoundaryText(term.pieces, k);
      if (!taken.empty()) taken += boundary;
      if (nothing.empty()) nothing = boundary;
      continue;
    }
    std::string atom;
    AppendAtom(atom, piece.atom, foldCase);
    const std::string takes = nothing + atom + (piece.repeat == Repeat::ZeroOrMore ? "+" : "");
    if (taken.empty()) {
      taken = takes;
      continue;
    }
    taken += atom;
    AppendRepeat(taken, piece.repeat);
    taken.append("|").append(takes).append(")");
    ++groups;
  }
  if (taken.empty()) return "\\b\\B";  // only boundaries and anchors: never non-empty
  std::string body;
  body.reserve(groups * 3 + taken.size());
  for (size_t k = 0; k < groups; ++k) body += "(?:";
  return Anchored(term, body + taken);
}

}  // namespace gleaner::rx
