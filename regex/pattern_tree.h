// The parse tree of a search pattern (the grep dialect of ygrep.h).
//
// A pattern is a list of alternatives (a|b); an alternative is a list of
// terms that must all hold in one line (a&b); a term is an optional
// line-start anchor, a sequence of pieces and an optional line-end anchor.
// Characters are Unicode code points when the pattern is read as UTF-8 and
// byte values when it is read byte for byte (Latin-1).
//
// Plain data: no invariants beyond what the parser guarantees (no term is
// empty, no character is CR or LF). Safe to share read-only across threads.
#pragma once

#include <string>
#include <vector>

namespace gleaner::rx {

struct CharRange {
  char32_t lo;
  char32_t hi;
};

enum class AtomKind { Literal, AnyChar, Set, WordBoundary };

struct Atom {
  AtomKind kind = AtomKind::Literal;
  char32_t ch = 0;                // Literal; WordBoundary: '<' word start, '>' word end
  bool negated = false;           // Set
  std::vector<CharRange> ranges;  // Set
};

enum class Repeat { One, ZeroOrMore, OneOrMore, ZeroOrOne };

struct Piece {
  Atom atom;
  Repeat repeat = Repeat::One;
};

struct Term {
  bool atLineStart = false;
  std::vector<Piece> pieces;
  bool atLineEnd = false;
};

struct Alternative {
  std::vector<Term> terms;  // all must hold in the line; terms[0] is reported
};

struct PatternTree {
  std::vector<Alternative> alternatives;
  bool bytewise = false;  // characters are bytes (Latin-1), not UTF-8
};

}  // namespace gleaner::rx
