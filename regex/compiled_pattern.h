// A search pattern compiled for both searches, and the cache that shares it.
//
// A CompiledPattern holds the parse tree and the RE2 programs made from it:
//   sources()         the ways a reported match arises: one source for all
//                     alternatives without '&' together, one per '&'
//                     alternative (its first term is the one reported, the
//                     others must match in the same line);
//   lineCandidates()  one program for the first term of every alternative,
//                     which finds the lines worth a closer look;
//   LineHolds(line)   whether one line satisfies some '&' or plain
//                     alternative, each asked separately;
//   scanner()         literal needles that find matching or candidate lines
//                     without RE2 (see literal_plan.h);
//   byteDfa()         a byte automaton that finds matching lines of simple
//                     patterns without RE2 (see byte_dfa.h).
//
// Contract: Compile returns the compiled pattern or nullptr with a reason in
// *error (see pattern_parser.h for what is invalid). The same pattern, case
// flag and code set as a recent call returns the same object, so searching
// many files costs one compile.
//
// Thread safety: a CompiledPattern is immutable and safe to use from many
// threads; Compile may be called concurrently (the cache has a lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "regex/byte_dfa.h"
#include "regex/encoding.h"
#include "regex/literal_plan.h"
#include "regex/literal_scanner.h"
#include "regex/pattern_tree.h"

namespace re2 {
class RE2;
}

namespace gleaner::rx {

struct MatchSource {
  std::unique_ptr<re2::RE2> first;
  std::vector<std::unique_ptr<re2::RE2>> others;  // empty unless from '&'
  std::unique_ptr<re2::RE2> firstNonEmpty;        // only when first can match empty

  // What the memory search looks for: the non-empty matches of first.
  const re2::RE2& reported() const { return firstNonEmpty ? *firstNonEmpty : *first; }
};

class CompiledPattern {
 public:
  static std::shared_ptr<const CompiledPattern> Compile(std::string_view pattern, int32_t caseFlag,
                                                        std::string* error);
  // The same in the code set ENCODING instead of the locale's.
  static std::shared_ptr<const CompiledPattern> Compile(std::string_view pattern, int32_t caseFlag,
                                                        std::string* error, Encoding encoding);
  ~CompiledPattern();

  const PatternTree& tree() const { return tree_; }
  bool foldCase() const { return foldCase_; }
  const std::vector<MatchSource>& sources() const { return sources_; }
  const re2::RE2& lineCandidates() const { return *lineCandidates_; }
  // lineCandidates() behind ".*?", leftmost-first: see FindMatchEnd.
  const re2::RE2& lineFinder() const { return *lineFinder_; }
  bool hasConjunction() const { return hasConjunction_; }
  // Every match of lineCandidates() begins with a byte in [lo, hi]; false
  // when that cannot be told (a first term that can match empty, or one
  // with a word boundary, whose truth before the first byte depends on
  // the byte ahead of the match).
  bool StartBytes(unsigned char* lo, unsigned char* hi) const {
    *lo = startLo_;
    *hi = startHi_;
    return hasStartBytes_;
  }
  // Whether a line a search stops in must still be asked LineSatisfies.
  bool needsLineCheck() const { return hasConjunction_ || edgeChecked(); }

  // The whole-word form (one term, word boundaries only at its ends, fixed
  // width): EdgesHold checks those boundaries again with word characters
  // of every script. Matches of RE2 that fail it are no matches.
  bool edgeChecked() const { return boundaryAtStart_ || boundaryAtEnd_; }
  bool EdgesHold(std::string_view text, size_t start, size_t end) const;
  bool LineHolds(std::string_view line) const;
  // Whether one line (with its LF) satisfies the pattern, asked on its own.
  bool LineSatisfies(std::string_view line) const;
  // A line too long to hold, asked one stretch at a time: whether the
  // matches that lie within [FROM, TO) of TEXT (the bytes around being
  // context), together with what SEEN collected from the stretches before,
  // make the line satisfy the pattern. SEEN starts empty for each line and
  // remembers which operands of each '&' alternative matched so far.
  bool LinePartSatisfies(std::string_view text, size_t from, size_t to, std::vector<bool>& seen) const;

  // The literal fast path: Exact or Required needles, and their scanner
  // (nullptr for LiteralKind::None). See literal_plan.h.
  LiteralKind literalKind() const { return literalKind_; }
  const LiteralScanner* scanner() const { return scanner_.get(); }
  // The byte automaton that finds matching lines without RE2, for the
  // patterns it covers (nullptr otherwise). See byte_dfa.h.
  const ByteDfa* byteDfa() const { return byteDfa_.get(); }

  // Builds without the cache; for Compile and for tests.
  static std::shared_ptr<const CompiledPattern> Build(std::string_view pattern, bool foldCase,
                                                      Encoding encoding, std::string* error);

 private:
  CompiledPattern() = default;
  bool Init(std::string_view pattern, bool foldCase, Encoding encoding, std::string* error);
  bool BuildSources(const std::vector<std::string>& firsts, std::string* error);
  void FindStartBytes();

  PatternTree tree_;
  int64_t re2Memory_ = 0;  // RE2's max_mem for each program
  bool foldCase_ = false;
  bool hasConjunction_ = false;
  bool boundaryAtStart_ = false;
  bool boundaryAtEnd_ = false;
  bool hasStartBytes_ = false;
  unsigned char startLo_ = 0;
  unsigned char startHi_ = 0;
  std::vector<MatchSource> sources_;
  std::unique_ptr<re2::RE2> lineCandidates_;
  std::unique_ptr<re2::RE2> lineFinder_;
  LiteralKind literalKind_ = LiteralKind::None;
  std::unique_ptr<LiteralScanner> scanner_;
  std::unique_ptr<ByteDfa> byteDfa_;
};

}  // namespace gleaner::rx
