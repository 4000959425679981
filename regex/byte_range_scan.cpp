#include "regex/byte_range_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gleaner::rx {

size_t FindByteInRange(std::string_view text, size_t from, unsigned char lo, unsigned char hi) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char span = static_cast<unsigned char>(hi - lo);
  size_t k = from;
#if defined(__SSE2__)
  // Shifted down by LO, the range is [0, span]; a byte is in it when the
  // unsigned minimum with span leaves it unchanged.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(lo));
  const __m128i top = _mm_set1_epi8(static_cast<char>(span));
  for (; k + 16 <= text.size(); k += 16) {
    const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k)), shift);
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v));
    if (mask != 0) return k + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; k < text.size(); ++k) {
    if (static_cast<unsigned char>(bytes[k] - lo) <= span) return k;
  }
  return std::string_view::npos;
}

}  // namespace gleaner::rx
