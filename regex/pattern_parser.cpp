/*
 * Turns the pattern text into alternatives, terms and pieces by recursive descent, in one forward
 * pass where each level stops at the operator that the level above handles. The levels share one
 * byte index that never moves back. The first failure stores its message and unwinds through false
 * returns. Anchors become flags on the term, while word boundaries become pieces, so that their
 * place among the characters is kept. A parser object serves a single run, since nothing resets
 * its index.
 */
#include "regex/pattern_parser.h"

#include <algorithm>

#include "regex/utf8.h"

namespace gleaner::rx {
namespace {

constexpr std::string_view kEndOfLineText = "\\r\\n";
// What whole-word matching makes of a search text that ends in "$": the end
// of the line is still meant, with the word's end right before it.
constexpr std::string_view kEndOfLineThenWordEnd = "\\r\\n\\>";

class Parser {
 public:
  Parser(std::string_view pattern, bool utf8) : p_(pattern), utf8_(utf8) {}

  bool Run(PatternTree& tree) {
    if (p_.empty()) return Fail("The pattern is empty", std::string::npos);
    while (true) {
      Alternative alt;
      if (!ParseAlternative(alt)) return false;
      tree.alternatives.push_back(std::move(alt));
      if (AtEnd()) break;
      ++i_;  // the '|'
    }
    tree.bytewise = !utf8_;
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool AtEnd() const { return i_ >= p_.size(); }
  // Gives NUL past the end, so callers can compare without a bounds check. A pattern may hold a
  // NUL itself, so the end is tested with AtEnd.
  char Peek(size_t ahead = 0) const { return i_ + ahead < p_.size() ? p_[i_ + ahead] : '\0'; }
  bool AtOperator() const { return !AtEnd() && (p_[i_] == '|' || p_[i_] == '&'); }

  // 1-based character position of byte index AT.
  size_t Position(size_t at) const {
    // Counts the characters that begin before the byte. In "é[z-a]" read as UTF-8 the range starts
    // at byte 3, after two characters, and is reported at position 3.
    if (!utf8_) return at + 1;
    size_t chars = 0;
    for (size_t k = 0; k < at && k < p_.size(); ++k) {
      if (!IsUtf8Continuation(static_cast<unsigned char>(p_[k]))) ++chars;
    }
    return chars + 1;
  }

  bool Fail(const std::string& what, size_t at) {
    error_ = at == std::string::npos ? what : what + " at position " + std::to_string(Position(at));
    return false;
  }

  char32_t TakeChar() {
    size_t len = 1;
    // The cast keeps bytes from 0x80 up at 128 to 255; a signed char would otherwise widen to a
    // huge code point.
    const char32_t c = utf8_ ? DecodeUtf8(p_, i_, &len) : static_cast<unsigned char>(p_[i_]);
    i_ += len;
    return c;
  }

  bool ParseAlternative(Alternative& alt) {
    while (true) {
      const size_t start = i_;
      Term term;
      if (!ParseTerm(term)) return false;
      // An anchor alone makes a valid term, so "^" passes, while the second term of "a&&b" is
      // refused at position 3.
      if (!term.atLineStart && !term.atLineEnd && term.pieces.empty()) return FailEmpty(start);
      alt.terms.push_back(std::move(term));
      if (AtEnd() || p_[i_] == '|') {
        if (!AtEnd() && i_ + 1 == p_.size()) return Fail("Nothing after '|'", i_);
        return true;
      }
      if (i_ + 1 == p_.size()) return Fail("Nothing after '&'", i_);
      ++i_;  // the '&'
    }
  }

  bool FailEmpty(size_t at) {
    if (at < p_.size()) return Fail(std::string("Nothing before '") + p_[at] + "'", at);
    return Fail("Nothing after '" + std::string(1, p_[at - 1]) + "'", at - 1);
  }

  bool EndsHere(size_t after) const {
    return after >= p_.size() || p_[after] == '|' || p_[after] == '&';
  }

  bool ParseTerm(Term& term) {
    if (Peek() == '^') {
      term.atLineStart = true;
      ++i_;
    }
    while (!AtEnd() && !AtOperator()) {
      const char c = p_[i_];
      // Elsewhere '$' is a plain character, as in "a$b". An escaped one never gets here, because
      // ParsePiece takes it together with its backslash.
      if (c == '$' && EndsHere(i_ + 1)) {
        term.atLineEnd = true;
        ++i_;
        return true;
      }
      // These are backslashes and letters, not real line breaks, and they count only as the whole
      // rest of the pattern. The test must precede ParsePiece, which would read them as the
      // escaped letters 'r' and 'n'.
      if (p_.substr(i_) == kEndOfLineText || p_.substr(i_) == kEndOfLineThenWordEnd) {
        if (p_.substr(i_) == kEndOfLineThenWordEnd) {
          Piece boundary;
          boundary.atom.kind = AtomKind::WordBoundary;
          boundary.atom.ch = '>';
          term.pieces.push_back(std::move(boundary));
        }
        term.atLineEnd = true;
        i_ = p_.size();
        return true;
      }
      if (!ParsePiece(term.pieces)) return false;
    }
    return true;
  }

  bool ParsePiece(std::vector<Piece>& pieces) {
    const char c = p_[i_];
    // PIECES holds the current term only, so an operator right after '&' or '|' has nothing to
    // repeat and becomes a literal.
    if ((c == '*' || c == '+' || c == '-') && CanRepeatLast(pieces)) {
      ++i_;
      Combine(pieces.back().repeat, c);
      return true;
    }
    if (c == '\n' || c == '\r') return Fail("Line break in the pattern", i_);
    Piece piece;
    if (c == '[') {
      if (!ParseSet(piece.atom)) return false;
    } else if (c == '.') {
      piece.atom.kind = AtomKind::AnyChar;
      ++i_;
    } else if (c == '\\' && (Peek(1) == '<' || Peek(1) == '>')) {
      piece.atom.kind = AtomKind::WordBoundary;
      piece.atom.ch = static_cast<unsigned char>(Peek(1));
      i_ += 2;
    } else {
      if (c == '\\' && i_ + 1 < p_.size()) {
        ++i_;
        if (p_[i_] == '\n' || p_[i_] == '\r') return Fail("Line break in the pattern", i_);
      }
      piece.atom.ch = TakeChar();
    }
    pieces.push_back(std::move(piece));
    return true;
  }

  static bool CanRepeatLast(const std::vector<Piece>& pieces) {
    return !pieces.empty() && pieces.back().atom.kind != AtomKind::WordBoundary;
  }

  static void Combine(Repeat& repeat, char op) {
    const Repeat next = op == '*' ? Repeat::ZeroOrMore : op == '+' ? Repeat::OneOrMore : Repeat::ZeroOrOne;
    // The same operator twice changes nothing ("a--" stays optional); two different ones together
    // allow both none and many.
    repeat = (repeat == Repeat::One || repeat == next) ? next : Repeat::ZeroOrMore;
  }

  bool ParseSet(Atom& atom) {
    const size_t open = i_++;
    atom.kind = AtomKind::Set;
    if (Peek() == '^') {
      atom.negated = true;
      ++i_;
    }
    bool first = true;
    while (true) {
      if (AtEnd()) return Fail("Unclosed '['", open);
      // A ']' in first place, also after '^', is a member: "[]a]" holds ']' and 'a'.
      if (p_[i_] == ']' && !first) {
        ++i_;
        return true;
      }
      first = false;
      const size_t at = i_;
      char32_t lo = 0;
      if (!TakeSetChar(lo, open)) return false;
      char32_t hi = lo;
      // A '-' right before the closing ']' is a member, so "[a-]" holds 'a' and '-'. An escaped
      // '-' forms no range either, since the backslash is what Peek sees.
      if (Peek() == '-' && i_ + 1 < p_.size() && p_[i_ + 1] != ']') {
        ++i_;
        if (!TakeSetChar(hi, open)) return false;
        if (hi < lo) return Fail("Invalid range '" + std::string(p_.substr(at, i_ - at)) + "'", at);
      }
      atom.ranges.push_back({lo, hi});
    }
  }

  // The caller makes sure that a character is left; only the step over a backslash can reach the
  // end.
  bool TakeSetChar(char32_t& c, size_t open) {
    if (p_[i_] == '\\') {
      ++i_;
      if (AtEnd()) return Fail("Unclosed '['", open);
    }
    if (p_[i_] == '\n' || p_[i_] == '\r') return Fail("Line break in the pattern", i_);
    c = TakeChar();
    return true;
  }

  std::string_view p_;
  bool utf8_;
  size_t i_ = 0;
  std::string error_;
};

}  // namespace

bool ParsePattern(std::string_view pattern, bool utf8, PatternTree& tree, std::string* error) {
  // Invalid UTF-8 switches the whole pattern to bytes, so decoding and positions never meet a
  // malformed sequence.
  Parser parser(pattern, utf8 && IsValidUtf8(pattern));
  // Run only appends, so alternatives from an earlier call must go first. After a failure the tree
  // may hold those parsed before the error.
  tree = PatternTree{};
  if (parser.Run(tree)) return true;
  if (error != nullptr) *error = parser.error();
  return false;
}

}  // namespace gleaner::rx
