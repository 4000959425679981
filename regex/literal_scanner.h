// Finds any of a few literal byte strings in a text, fast.
//
// Contract: a LiteralScanner holds one to kMaxNeedles non-empty needles,
// each matched byte for byte or, when folding, with ASCII letters matching
// either case (no other byte folds). Find returns the first position at or
// after FROM where some needle occurs and the length of the longest needle
// there, or std::string_view::npos. On x86-64 it compares sixteen positions
// at once against a pair of rare bytes of each needle, or one pair for
// needles that share it (SSE2, the baseline; 32 with AVX2 where the
// processor has it), and checks only where both agree; elsewhere a plain
// loop gives the same answers. Never fails.
//
// Thread safety: immutable after construction; Find may run concurrently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "regex/needle_filters.h"

namespace gleaner::rx {

struct Needle {
  std::string bytes;
  bool foldAscii = false;
};

class LiteralScanner {
 public:
  static constexpr size_t kMaxNeedles = 8;

  explicit LiteralScanner(std::vector<Needle> needles);

  size_t Find(std::string_view text, size_t from, size_t* length = nullptr) const;

  // How many pairs of bytes the vector pass compares at each position.
  size_t FilterCount() const { return filters_.size(); }

 private:
  struct Probe {
    std::string lowered;  // the needle, ASCII letters lowered when folding
    bool fold;
    BytePair rare;  // checked before the whole needle is compared
  };

  size_t LongestAt(std::string_view text, size_t pos) const;
  // MASK flags the positions from BASE over BLOCK bytes where some
  // filter's pair agreed; without lags each flag is a needle's start.
  size_t FirstConfirmed(std::string_view text, size_t base, uint64_t mask, size_t* length) const;
  size_t FirstLagging(std::string_view text, size_t from, size_t base, size_t block, uint64_t mask,
                      size_t* length) const;
  template <bool kFold>
  size_t FindSse2(std::string_view text, size_t from, size_t* length) const;
  template <bool kFold, bool kOne>
  size_t FindAvx2(std::string_view text, size_t from, size_t* length) const;
  size_t FindScalar(std::string_view text, size_t from, size_t* length) const;
  // Where the vector pass left off at END: the scalar tail starts early
  // enough for a needle that lags its filter's position.
  size_t TailFrom(size_t from, size_t end) const { return end >= from + maxLag_ ? end - maxLag_ : from; }

  std::vector<Probe> probes_;
  std::vector<NeedleFilter> filters_;
  size_t maxLength_ = 0;
  size_t maxLag_ = 0;  // the most any needle starts before its filter's position
  bool anyFold_ = false;
  bool singleByte_ = false;  // one needle of one byte, matched exactly
};

}  // namespace gleaner::rx
