// A trigram as the index holds it: three bytes of the text the matcher
// reads, each folded (an ASCII capital to its small letter, NUL to byte 1,
// as the binary search reads NULs), packed into 24 bits first byte highest.
//
// Contract: FoldByte and PackTrigram are total; an index and a query agree
// because both fold through FoldByte. Thread safety: pure.
#pragma once

#include <cstdint>

namespace gleaner {

inline constexpr uint8_t FoldByte(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<uint8_t>(b | 0x20);
  return b == 0 ? uint8_t{1} : b;
}

inline constexpr uint32_t PackTrigram(uint8_t a, uint8_t b, uint8_t c) {
  return (uint32_t{a} << 16) | (uint32_t{b} << 8) | uint32_t{c};
}

inline constexpr uint32_t kTrigramSpace = uint32_t{1} << 24;

}  // namespace gleaner
