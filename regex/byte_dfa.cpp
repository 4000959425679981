#include "regex/byte_dfa.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "regex/byte_range_scan.h"
#include "regex/re2_syntax.h"

namespace gleaner::rx {
namespace {

// The bytes of a match are positions 0..61 of a set of 64 bits (one per
// byte of a character); bit 62 is the CR that a '$' may take before the
// LF; bit 63 marks a state at a line start.
constexpr size_t kMaxPositions = 62;
constexpr uint64_t kCrBit = uint64_t{1} << 62;
constexpr uint64_t kAtLineStart = uint64_t{1} << 63;
// 512 states are 512 KB of table; patterns that need more are left to RE2.
constexpr size_t kMaxStates = 512;
// Bytes taken between two looks at whether the vector scan can take over.
constexpr size_t kStretch = 16;

bool IsNullablePiece(const Piece& piece) {
  return piece.repeat == Repeat::ZeroOrMore || piece.repeat == Repeat::ZeroOrOne;
}
bool Repeats(const Piece& piece) {
  return piece.repeat == Repeat::ZeroOrMore || piece.repeat == Repeat::OneOrMore;
}

bool IsAsciiLetter(unsigned c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsKOrS(unsigned c) { return (c | 0x20) == 'k' || (c | 0x20) == 's'; }

using ByteSet = std::array<bool, 256>;

ByteSet Bytes(unsigned lo, unsigned hi) {
  ByteSet set{};
  for (unsigned c = lo; c <= hi; ++c) set[c] = true;
  return set;
}

// The position automaton of the pattern: which positions each byte takes,
// which may follow which, which may begin and which may end a match.
struct Positions {
  uint64_t accepts[256] = {};
  uint64_t follow[64] = {};
  uint64_t firstFree = 0;  // may begin a match anywhere
  uint64_t firstAnchored = 0;  // may begin one at a line start only
  uint64_t lastFree = 0;  // a match may end here
  uint64_t lastAtEnd = 0;  // a match may end here if the line ends next
  size_t used = 0;
  bool full = false;

  uint64_t Add(const ByteSet& bytes) {
    if (used == kMaxPositions) {
      full = true;
      return 0;
    }
    const uint64_t bit = uint64_t{1} << used++;
    for (int c = 0; c < 256; ++c) {
      if (bytes[c] && c != '\n' && c != '\r') accepts[c] |= bit;
    }
    return bit;
  }
  void Link(uint64_t from, uint64_t to) {
    for (; from != 0; from &= from - 1) follow[__builtin_ctzll(from)] |= to;
  }
};

// One atom's positions: a byte or a chain of bytes of one character.
struct Fragment {
  uint64_t first = 0;
  uint64_t last = 0;
};

Fragment Single(Positions& p, const ByteSet& bytes) {
  const uint64_t bit = p.Add(bytes);
  return {bit, bit};
}

// A character as RE2's '.' and negated sets take it in UTF-8: a byte of
// ASCII from ASCIIBYTES, or a lead byte and its continuation bytes. RE2
// checks only the lead and the number of bytes beyond two (so it takes
// surrogates and 4-byte forms up to F4 BF BF BF too); the tests hold this
// against RE2 on malformed text. Sequences share their tails: 7 positions.
Fragment AnyUtf8(Positions& p, const ByteSet& asciiBytes) {
  const uint64_t ascii = p.Add(asciiBytes);
  const uint64_t tail = p.Add(Bytes(0x80, 0xBF));  // the last byte
  const uint64_t second = p.Add(Bytes(0x80, 0xBF));  // one before it
  const uint64_t third = p.Add(Bytes(0x80, 0xBF));  // two before it
  p.Link(third, second);
  p.Link(second, tail);
  const uint64_t lead2 = p.Add(Bytes(0xC2, 0xDF));
  const uint64_t lead3 = p.Add(Bytes(0xE0, 0xEF));
  const uint64_t lead4 = p.Add(Bytes(0xF0, 0xF4));
  p.Link(lead2, tail);
  p.Link(lead3, second);
  p.Link(lead4, third);
  return {ascii | lead2 | lead3 | lead4, ascii | tail};
}

// The positions of ATOM; false when bytes cannot tell what it takes as RE2
// does (letters beyond ASCII with case folded; the letters RE2 folds
// beyond ASCII in a class of their own).
bool AddAtom(Positions& p, const Atom& atom, bool foldCase, bool bytewise, Fragment* out) {
  const char32_t top = bytewise ? 0xFF : 0x7F;
  ByteSet members{};
  const auto take = [&](char32_t c) {
    members[c] = true;
    if (foldCase && IsAsciiLetter(c)) members[c ^ 0x20] = true;
  };
  switch (atom.kind) {
    case AtomKind::Literal:
      if (atom.ch <= top) {
        take(atom.ch);
        break;
      }
      if (foldCase || bytewise) return false;
      {
        // A character beyond ASCII, case kept: its UTF-8 bytes in a chain.
        char utf8[4];
        const int n = atom.ch < 0x800 ? 2 : atom.ch < 0x10000 ? 3 : 4;
        char32_t c = atom.ch;
        for (int k = n - 1; k > 0; --k, c >>= 6) utf8[k] = static_cast<char>(0x80 | (c & 0x3F));
        utf8[0] = static_cast<char>((0xF00u >> n) | c);
        Fragment f;
        uint64_t previous = 0;
        for (int k = 0; k < n; ++k) {
          const auto byte = static_cast<unsigned char>(utf8[k]);
          const uint64_t bit = p.Add(Bytes(byte, byte));
          if (previous != 0) p.Link(previous, bit);
          if (k == 0) f.first = bit;
          previous = bit;
        }
        f.last = previous;
        *out = f;
        return !p.full;
      }
    case AtomKind::Set:
      for (const CharRange& r : atom.ranges) {
        if (r.hi > top || (foldCase && r.hi >= 0x80)) return false;
        for (char32_t c = r.lo; c <= r.hi; ++c) take(c);
      }
      break;
    case AtomKind::AnyChar:
      break;
    case AtomKind::WordBoundary:
      return false;
  }
  if (atom.kind == AtomKind::Set || atom.kind == AtomKind::Literal) {
    // A negated class with case folded is left to RE2's folding, which
    // leaves out the Kelvin sign with k and the long s with s.
    for (char32_t c = 0; c < 128; ++c) {
      if (members[c] && IsKOrS(c) && atom.negated) return false;
    }
  }
  const bool anyCharacter = atom.kind == AtomKind::AnyChar || (atom.kind == AtomKind::Set && atom.negated);
  if (!anyCharacter) {
    *out = Single(p, members);
    return !p.full;
  }
  ByteSet others{};
  for (int c = 0; c <= static_cast<int>(top); ++c) others[c] = !members[c];
  *out = bytewise ? Single(p, others) : AnyUtf8(p, others);
  return !p.full;
}

bool AddTerm(const Term& term, bool foldCase, bool bytewise, Positions& p) {
  const std::vector<Piece>& pieces = term.pieces;
  if (IsNullable(term)) return false;
  std::vector<Fragment> fragments(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (!AddAtom(p, pieces[k].atom, foldCase, bytewise, &fragments[k])) return false;
  }
  uint64_t& first = term.atLineStart ? p.firstAnchored : p.firstFree;
  for (size_t k = 0; k < pieces.size(); ++k) {
    first |= fragments[k].first;
    if (!IsNullablePiece(pieces[k])) break;
  }
  uint64_t& last = term.atLineEnd ? p.lastAtEnd : p.lastFree;
  for (size_t k = pieces.size(); k-- > 0;) {
    last |= fragments[k].last;
    if (!IsNullablePiece(pieces[k])) break;
  }
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (Repeats(pieces[k])) p.Link(fragments[k].last, fragments[k].first);
    for (size_t j = k + 1; j < pieces.size(); ++j) {
      p.Link(fragments[k].last, fragments[j].first);
      if (!IsNullablePiece(pieces[j])) break;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<ByteDfa> ByteDfa::Build(const PatternTree& tree, bool foldCase) {
  Positions p;
  for (const Alternative& alt : tree.alternatives) {
    if (alt.terms.size() != 1 || !AddTerm(alt.terms[0], foldCase, tree.bytewise, p)) return nullptr;
  }
  // "$" is "\r?$": a CR may come between the match and the LF.
  if (p.lastAtEnd != 0) {
    p.Link(p.lastAtEnd, kCrBit);
    p.accepts[static_cast<unsigned char>('\r')] |= kCrBit;
  }
  const uint64_t endsAtLineEnd = p.lastAtEnd | kCrBit;
  // Without '^' a line start is like any other place.
  const uint64_t startKey = p.firstAnchored != 0 ? kAtLineStart : 0;

  std::unique_ptr<ByteDfa> dfa(new ByteDfa());
  std::unordered_map<uint64_t, uint32_t> ids;
  std::vector<uint64_t> keys;
  bool tooLarge = false;
  const auto idOf = [&](uint64_t key) -> uint32_t {
    const auto [it, added] = ids.try_emplace(key, static_cast<uint32_t>(keys.size()));
    if (added) {
      keys.push_back(key);
      tooLarge = tooLarge || keys.size() > kMaxStates;
    }
    return it->second;
  };
  const uint32_t lineStart = idOf(startKey);
  const uint32_t idle = idOf(0);
  std::vector<uint32_t> targets;  // state numbers, made row offsets below
  for (size_t state = 0; state < keys.size() && !tooLarge; ++state) {
    const uint64_t set = keys[state] & ~kAtLineStart;
    uint64_t reach = p.firstFree | ((keys[state] & kAtLineStart) ? p.firstAnchored : 0);
    for (uint64_t rest = set & ~kCrBit; rest != 0; rest &= rest - 1) reach |= p.follow[__builtin_ctzll(rest)];
    const bool endAccepts = (set & endsAtLineEnd) != 0;
    dfa->endAccepts_.push_back(endAccepts);
    for (int c = 0; c < 256; ++c) {
      uint32_t target;
      if (c == '\n') {
        target = endAccepts ? kMatch : lineStart;
      } else {
        const uint64_t taken = reach & p.accepts[c];
        target = (taken & p.lastFree) != 0 ? kMatch : idOf(taken);
      }
      targets.push_back(target);
    }
  }
  if (tooLarge) return nullptr;
  dfa->table_.resize(targets.size());
  for (size_t k = 0; k < targets.size(); ++k) {
    dfa->table_[k] = targets[k] == kMatch ? kMatch : targets[k] * kRowBytes;
  }
  dfa->lineStart_ = lineStart * kRowBytes;
  dfa->idle_ = idle * kRowBytes;
  // The bytes that leave the idle state, if they are one range, are found
  // many at a time.
  int lo = 256, hi = -1;
  for (int c = 0; c < 256; ++c) {
    if (dfa->Next(dfa->idle_, c) != dfa->idle_) {
      lo = std::min(lo, c);
      hi = c;
    }
  }
  bool range = lo <= hi;
  for (int c = lo; range && c <= hi; ++c) range = dfa->Next(dfa->idle_, c) != dfa->idle_;
  if (range) {
    dfa->skipLo_ = static_cast<unsigned char>(lo);
    dfa->skipHi_ = static_cast<unsigned char>(hi);
  }
  return dfa;
}

bool ByteDfa::FindLine(std::string_view region, size_t from, size_t* pos) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(region.data());
  const size_t size = region.size();
  const bool skips = skipLo_ <= skipHi_;
  size_t state = lineStart_;
  // Bytes are taken a stretch at a time with no test but the match; only
  // between stretches does an idle state hand over to the vector scan, as a
  // test per byte would be guessed wrong wherever idle and busy bytes mix.
  for (size_t k = from; k < size;) {
    if (state == idle_ && skips) {
      k = FindByteInRange(region, k, skipLo_, skipHi_);
      if (k == std::string_view::npos) return false;  // idle to the end: nothing matches there
    }
    for (const size_t stop = std::min(size, k + kStretch); k < stop; ++k) {
      const uint32_t target = Next(state, bytes[k]);
      if (target == kMatch) {
        *pos = k;
        return true;
      }
      state = target;
    }
  }
  // A last line without a line break ends with the text, which "$" takes.
  if (size > from && endAccepts_[state / kRowBytes]) {
    *pos = size - 1;
    return true;
  }
  return false;
}

}  // namespace gleaner::rx
