#include "regex/literal_scanner.h"

#include "regex/byte_rarity.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace gleaner::rx {
namespace {

unsigned char Lower(unsigned char c) { return IsAsciiLetter(c) ? (c | 0x20) : c; }

}  // namespace

LiteralScanner::LiteralScanner(std::vector<Needle> needles) {
  std::vector<PlannedNeedle> planned;
  for (Needle& n : needles) {
    Probe p;
    p.fold = n.foldAscii;
    p.lowered = std::move(n.bytes);
    if (p.fold) {
      for (char& c : p.lowered) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    }
    planned.push_back({p.lowered, p.fold});
    p.rare = RarestPair(planned.back());
    maxLength_ = std::max(maxLength_, p.lowered.size());
    probes_.push_back(std::move(p));
  }
  filters_ = PlanFilters(planned);
  for (const NeedleFilter& f : filters_) {
    anyFold_ = anyFold_ || f.pair.foldMask1 != 0 || f.pair.foldMask2 != 0;
    for (const FilterMember& m : f.members) maxLag_ = std::max(maxLag_, m.lag);
  }
  singleByte_ = probes_.size() == 1 && probes_[0].lowered.size() == 1 && probes_[0].rare.foldMask1 == 0;
}

size_t LiteralScanner::LongestAt(std::string_view text, size_t pos) const {
  size_t best = 0;
  for (const Probe& p : probes_) {
    const size_t n = p.lowered.size();
    if (n <= best || pos + n > text.size()) continue;
    const char* at = text.data() + pos;
    // A position the vector filter let through for one needle is tried
    // against every needle: its two probe bytes turn most away first.
    if ((static_cast<unsigned char>(at[p.rare.offset1]) | p.rare.foldMask1) != p.rare.byte1 ||
        (static_cast<unsigned char>(at[p.rare.offset2]) | p.rare.foldMask2) != p.rare.byte2) {
      continue;
    }
    bool same = true;
    if (!p.fold) {
      same = std::memcmp(at, p.lowered.data(), n) == 0;
    } else {
      for (size_t k = 0; same && k < n; ++k) same = Lower(static_cast<unsigned char>(at[k])) == static_cast<unsigned char>(p.lowered[k]);
    }
    if (same) best = n;
  }
  return best;
}

size_t LiteralScanner::FindScalar(std::string_view text, size_t from, size_t* length) const {
  for (size_t pos = from; pos < text.size(); ++pos) {
    if (const size_t n = LongestAt(text, pos)) {
      *length = n;
      return pos;
    }
  }
  return std::string_view::npos;
}

#if defined(__SSE2__)
namespace {

struct Sse2Probe {
  __m128i byte1, byte2, fold1, fold2;
  size_t offset1, offset2;
};

inline __m128i Load16(const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); }

// Flags, one per position from AT over 32 positions: where both probe
// bytes agree. Without KFOLD the fold masks are all zero and skipped.
template <bool kFold>
inline uint64_t Sse2Candidates(const char* at, const Sse2Probe& p) {
  uint64_t flags = 0;
  for (size_t delta = 0; delta < 32; delta += 16) {
    __m128i a = Load16(at + delta + p.offset1);
    __m128i b = Load16(at + delta + p.offset2);
    if constexpr (kFold) {
      a = _mm_or_si128(a, p.fold1);
      b = _mm_or_si128(b, p.fold2);
    }
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(a, p.byte1), _mm_cmpeq_epi8(b, p.byte2));
    flags |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(both))) << delta;
  }
  return flags;
}

}  // namespace

template <bool kFold>
size_t LiteralScanner::FindSse2(std::string_view text, size_t from, size_t* length) const {
  Sse2Probe probes[kMaxNeedles];
  const size_t count = std::min(filters_.size(), kMaxNeedles);
  for (size_t k = 0; k < count; ++k) {
    const BytePair& p = filters_[k].pair;
    probes[k] = {_mm_set1_epi8(static_cast<char>(p.byte1)), _mm_set1_epi8(static_cast<char>(p.byte2)),
                 _mm_set1_epi8(static_cast<char>(p.foldMask1)), _mm_set1_epi8(static_cast<char>(p.foldMask2)),
                 p.offset1, p.offset2};
  }
  size_t i = from;
  for (; i + 32 + maxLength_ <= text.size(); i += 32) {
    uint64_t mask = Sse2Candidates<kFold>(text.data() + i, probes[0]);
    for (size_t k = 1; k < count; ++k) mask |= Sse2Candidates<kFold>(text.data() + i, probes[k]);
    if (mask != 0) {
      const size_t pos = maxLag_ == 0 ? FirstConfirmed(text, i, mask, length)
                                      : FirstLagging(text, from, i, 32, mask, length);
      if (pos != std::string_view::npos) return pos;
    }
  }
  return FindScalar(text, TailFrom(from, i), length);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace

// AVX2 is not the baseline: this runs only where the processor has it, and
// is written out by hand because helpers would not inherit the target.
// The needles' agreements are joined while still vectors, so a half block
// costs one movemask however many needles there are; without KFOLD no
// fold mask is applied. KONE is a single pair (one needle, or needles that
// all share it), the commonest case: its four constants are all the loop
// holds.
template <bool kFold, bool kOne>
__attribute__((target("avx2"))) size_t LiteralScanner::FindAvx2(std::string_view text, size_t from,
                                                                size_t* length) const {
  __m256i byte1[kMaxNeedles], byte2[kMaxNeedles], fold1[kMaxNeedles], fold2[kMaxNeedles];
  size_t offset1[kMaxNeedles], offset2[kMaxNeedles];
  const size_t count = kOne ? 1 : std::min(filters_.size(), kMaxNeedles);
  for (size_t k = 0; k < count; ++k) {
    const BytePair& p = filters_[k].pair;
    byte1[k] = _mm256_set1_epi8(static_cast<char>(p.byte1));
    byte2[k] = _mm256_set1_epi8(static_cast<char>(p.byte2));
    fold1[k] = _mm256_set1_epi8(static_cast<char>(p.foldMask1));
    fold2[k] = _mm256_set1_epi8(static_cast<char>(p.foldMask2));
    offset1[k] = p.offset1;
    offset2[k] = p.offset2;
  }
  // The scan stops only at a candidate, and the confirming call is made
  // outside it: a call inside held the filters' constants out of registers
  // for the whole loop, which made folding scans twice as slow.
  size_t i = from;
  while (true) {
    uint64_t mask = 0;
    for (; i + 64 + maxLength_ <= text.size(); i += 64) {
      for (size_t delta = 0; delta < 64; delta += 32) {
        const char* at = text.data() + i + delta;
        __m256i any = _mm256_setzero_si256();
        for (size_t k = 0; k < count; ++k) {
          __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + offset1[k]));
          __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + offset2[k]));
          if constexpr (kFold) {
            a = _mm256_or_si256(a, fold1[k]);
            b = _mm256_or_si256(b, fold2[k]);
          }
          any = _mm256_or_si256(any, _mm256_and_si256(_mm256_cmpeq_epi8(a, byte1[k]), _mm256_cmpeq_epi8(b, byte2[k])));
        }
        mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(any))) << delta;
      }
      if (mask != 0) break;
    }
    if (mask == 0) break;
    const size_t pos = maxLag_ == 0 ? FirstConfirmed(text, i, mask, length)
                                    : FirstLagging(text, from, i, 64, mask, length);
    if (pos != std::string_view::npos) return pos;
    i += 64;
  }
  return FindScalar(text, TailFrom(from, i), length);
}
#endif

// Kept out of the vector loops: inlined into them, it made texts dense with
// candidates up to a tenth slower to scan.
[[gnu::noinline]] size_t LiteralScanner::FirstConfirmed(std::string_view text, size_t base, uint64_t mask,
                                                        size_t* length) const {
  for (; mask != 0; mask &= mask - 1) {
    const size_t pos = base + static_cast<size_t>(__builtin_ctzll(mask));
    if (const size_t n = LongestAt(text, pos)) {
      *length = n;
      return pos;
    }
  }
  return std::string_view::npos;
}

// Here a flag is where a filter's members would start LAG bytes earlier, so
// the earliest start is kept over the whole block, and a needle starting
// before it whose filter position lies past the block is looked for
// directly.
[[gnu::noinline]] size_t LiteralScanner::FirstLagging(std::string_view text, size_t from, size_t base, size_t block,
                                                      uint64_t mask, size_t* length) const {
  size_t best = std::string_view::npos, bestLength = 0;
  for (; mask != 0; mask &= mask - 1) {
    const size_t at = base + static_cast<size_t>(__builtin_ctzll(mask));
    for (const NeedleFilter& f : filters_) {
      const BytePair& p = f.pair;
      if ((static_cast<unsigned char>(text[at + p.offset1]) | p.foldMask1) != p.byte1 ||
          (static_cast<unsigned char>(text[at + p.offset2]) | p.foldMask2) != p.byte2) {
        continue;
      }
      for (const FilterMember& m : f.members) {
        if (m.lag > at - from || at - m.lag >= best) continue;
        if (const size_t n = LongestAt(text, at - m.lag)) best = at - m.lag, bestLength = n;
      }
    }
  }
  if (best == std::string_view::npos) return best;
  for (size_t pos = TailFrom(from, base + block); pos < best; ++pos) {
    if (const size_t n = LongestAt(text, pos)) {
      *length = n;
      return pos;
    }
  }
  *length = bestLength;
  return best;
}

size_t LiteralScanner::Find(std::string_view text, size_t from, size_t* length) const {
  size_t ignored = 0;
  size_t* out = length != nullptr ? length : &ignored;
  if (from >= text.size()) return std::string_view::npos;
  // One byte matched exactly: the C library's scan starts faster, which
  // counts where matches come every few dozen bytes.
  if (singleByte_) {
    const void* hit = std::memchr(text.data() + from, probes_[0].rare.byte1, text.size() - from);
    if (hit == nullptr) return std::string_view::npos;
    *out = 1;
    return static_cast<size_t>(static_cast<const char*>(hit) - text.data());
  }
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2()) {
    if (filters_.size() == 1) {
      return anyFold_ ? FindAvx2<true, true>(text, from, out) : FindAvx2<false, true>(text, from, out);
    }
    return anyFold_ ? FindAvx2<true, false>(text, from, out) : FindAvx2<false, false>(text, from, out);
  }
#endif
#if defined(__SSE2__)
  return anyFold_ ? FindSse2<true>(text, from, out) : FindSse2<false>(text, from, out);
#else
  return FindScalar(text, from, out);
#endif
}

}  // namespace gleaner::rx
