// The varints of the index's blobs: seven bits to a byte, low bits first,
// the high bit set on every byte but the last.
//
// Contract: PutVarint appends V; GetVarint reads one at P (moving P past
// it), false when the bytes end first or run past 64 bits. Pure, inline.
#pragma once

#include <cstdint>
#include <string>

namespace gleaner {

inline void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

inline bool GetVarint(const unsigned char*& p, const unsigned char* end, uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p == end) return false;
    const unsigned char b = *p++;
    v |= uint64_t{b & 0x7Fu} << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace gleaner
