#include "regex/byte_dfa.h"

#include <algorithm>
#include <unordered_map>

#include "regex/byte_range_scan.h"
#include "regex/re2_syntax.h"

namespace gleaner::rx {
namespace {

// Pieces are positions 0..61 of a set of 64 bits; bit 62 is the CR that a
// '$' may take before the LF; bit 63 marks a state at a line start.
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

// The bytes ATOM takes, or false when it could take a character beyond
// ASCII (then bytes alone cannot tell).
bool AtomBytes(const Atom& atom, bool foldCase, bool bytes[256]) {
  std::fill(bytes, bytes + 256, false);
  const auto take = [&](char32_t c) {
    bytes[c] = true;
    if (foldCase && IsAsciiLetter(c)) bytes[c ^ 0x20] = true;
  };
  switch (atom.kind) {
    case AtomKind::Literal:
      if (atom.ch >= 128) return false;
      take(atom.ch);
      break;
    case AtomKind::Set:
      if (atom.negated) return false;
      for (const CharRange& r : atom.ranges) {
        if (r.hi >= 128) return false;
        for (char32_t c = r.lo; c <= r.hi; ++c) take(c);
      }
      break;
    case AtomKind::AnyChar:
    case AtomKind::WordBoundary:
      return false;
  }
  bytes[static_cast<unsigned char>('\n')] = bytes[static_cast<unsigned char>('\r')] = false;
  // RE2 reads a class of just the two cases of K or S as that letter with
  // its case folded, which takes the Kelvin sign and the long s as well.
  const auto onlyCasesOf = [&](char letter) {
    return bytes[static_cast<unsigned char>(letter)] && bytes[static_cast<unsigned char>(letter | 0x20)] &&
           std::count(bytes, bytes + 256, true) == 2;
  };
  return !onlyCasesOf('K') && !onlyCasesOf('S');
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
};

bool AddTerm(const Term& term, bool foldCase, size_t& next, Positions& p) {
  const std::vector<Piece>& pieces = term.pieces;
  if (IsNullable(term) || next + pieces.size() > kMaxPositions) return false;
  const size_t base = next;
  bool bytes[256];
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (!AtomBytes(pieces[k].atom, foldCase, bytes)) return false;
    for (int c = 0; c < 256; ++c) {
      if (bytes[c]) p.accepts[c] |= uint64_t{1} << (base + k);
    }
  }
  next += pieces.size();
  const auto bit = [&](size_t k) { return uint64_t{1} << (base + k); };
  uint64_t& first = term.atLineStart ? p.firstAnchored : p.firstFree;
  for (size_t k = 0; k < pieces.size(); ++k) {
    first |= bit(k);
    if (!IsNullablePiece(pieces[k])) break;
  }
  uint64_t& last = term.atLineEnd ? p.lastAtEnd : p.lastFree;
  for (size_t k = pieces.size(); k-- > 0;) {
    last |= bit(k);
    if (!IsNullablePiece(pieces[k])) break;
  }
  for (size_t k = 0; k < pieces.size(); ++k) {
    uint64_t& follow = p.follow[base + k];
    if (Repeats(pieces[k])) follow |= bit(k);
    for (size_t j = k + 1; j < pieces.size(); ++j) {
      follow |= bit(j);
      if (!IsNullablePiece(pieces[j])) break;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<ByteDfa> ByteDfa::Build(const PatternTree& tree, bool foldCase) {
  Positions p;
  size_t next = 0;
  for (const Alternative& alt : tree.alternatives) {
    if (alt.terms.size() != 1) return nullptr;
    for (const Piece& piece : alt.terms[0].pieces) {
      if (piece.atom.kind == AtomKind::WordBoundary) return nullptr;
    }
    if (!AddTerm(alt.terms[0], foldCase, next, p)) return nullptr;
  }
  // "$" is "\r?$": a CR may come between the match and the LF.
  if (p.lastAtEnd != 0) {
    for (size_t k = 0; k < next; ++k) {
      if (p.lastAtEnd & (uint64_t{1} << k)) p.follow[k] |= kCrBit;
    }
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
