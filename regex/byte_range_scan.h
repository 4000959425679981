// Finds the first byte of a text that lies in a range of byte values.
//
// Contract: FindByteInRange returns the offset of the first byte at or
// after FROM whose value is in [LO, HI] (LO <= HI), or npos when none is.
// FROM past the text's end finds nothing.
//
// Thread safety: pure.
#pragma once

#include <cstddef>
#include <string_view>

namespace gleaner::rx {

size_t FindByteInRange(std::string_view text, size_t from, unsigned char lo, unsigned char hi);

}  // namespace gleaner::rx
