// A byte automaton that finds the lines holding a match of a simple
// pattern, for counting searches whose matches come thick.
//
// RE2 is asked once per matching line and walks every byte up to the match
// at its own pace; where most lines match, those calls and that walk are
// most of a search. For the patterns it covers, this automaton walks a run
// of lines in one table lookup per byte and stops at the first byte that
// completes a match, so the caller can skip to the next line.
//
// Covered: alternatives of one term each (no '&'), made of literals, sets,
// '.' and negated sets, with any repeats, '^' and '$', and no word
// boundaries. Each byte of a character is a position of the automaton, so
// a character beyond ASCII is a chain of bytes, and '.' or a negated set
// takes any lead byte with its continuation bytes, as RE2 does. Not
// covered, so left to RE2: letters beyond ASCII with case folded (and sets
// beyond ASCII in UTF-8), negated sets holding K or S (RE2 leaves the
// Kelvin sign or the long s out of them),
// terms that can match empty, and patterns of more than 62 positions or
// whose automaton would outgrow a fixed number of states. CR and LF are
// taken by no atom; '$' takes the CR of a CR LF and the end of the text.
//
// Contract: FindLine(region, from, &pos): REGION is a run of whole lines
// (block_reader.h) and FROM a line start in it; returns whether a line at
// or after FROM holds a match, with *POS a byte of the first such line.
// Never fails.
//
// Thread safety: immutable after Build; safe to share between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "regex/pattern_tree.h"

namespace gleaner::rx {

class ByteDfa {
 public:
  static std::unique_ptr<ByteDfa> Build(const PatternTree& tree, bool foldCase);

  bool FindLine(std::string_view region, size_t from, size_t* pos) const;

 private:
  ByteDfa() = default;

  // A state is the byte offset of its row of 256 targets in table_, so a
  // step is one load (the chain of loads is what a search waits for);
  // kMatch for a byte that completes a match.
  static constexpr uint32_t kMatch = UINT32_MAX;
  static constexpr uint32_t kRowBytes = 256 * sizeof(uint32_t);
  uint32_t Next(size_t state, unsigned char byte) const {
    return *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(table_.data()) + state +
                                              size_t{byte} * sizeof(uint32_t));
  }

  std::vector<uint32_t> table_;
  std::vector<bool> endAccepts_;  // a '$' match holds if the text ends here
  uint32_t lineStart_ = 0;        // the state at the start of a line
  uint32_t idle_ = 0;             // the state with nothing under way mid-line
  // Bytes that leave idle_, when they form one range (else skipLo_ > skipHi_).
  unsigned char skipLo_ = 1;
  unsigned char skipHi_ = 0;
};

}  // namespace gleaner::rx
