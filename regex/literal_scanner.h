// Finds any of a few literal byte strings in a text, fast.
//
// Contract: a LiteralScanner holds one to kMaxNeedles non-empty needles,
// each matched byte for byte or, when folding, with ASCII letters matching
// either case (no other byte folds). Find returns the first position at or
// after FROM where some needle occurs and the length of the longest needle
// there, or std::string_view::npos. On x86-64 it compares sixteen positions
// at once against each needle's two rarest bytes (SSE2, the baseline; 32
// with AVX2 where the processor has it) and checks only where both agree;
// elsewhere a plain loop gives the same answers. Never fails.
//
// Thread safety: immutable after construction; Find may run concurrently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

 private:
  struct Probe {
    std::string lowered;  // the needle, ASCII letters lowered when folding
    bool fold;
    // The two bytes looked for first, at these offsets; a fold mask of 0x20
    // makes a letter match both cases.
    size_t offset1, offset2;
    unsigned char byte1, byte2;
    unsigned char foldMask1, foldMask2;
  };

  size_t LongestAt(std::string_view text, size_t pos) const;
  size_t FirstConfirmed(std::string_view text, size_t base, uint64_t mask, size_t* length) const;
  template <bool kFold>
  size_t FindSse2(std::string_view text, size_t from, size_t* length) const;
  template <bool kFold>
  size_t FindAvx2(std::string_view text, size_t from, size_t* length) const;
  size_t FindScalar(std::string_view text, size_t from, size_t* length) const;

  std::vector<Probe> probes_;
  size_t maxLength_ = 0;
  bool anyFold_ = false;
  bool singleByte_ = false;  // one needle of one byte, matched exactly
};

}  // namespace gleaner::rx
