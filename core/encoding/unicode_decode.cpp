/*
 * Turns blocks of UTF-16/32 bytes into UTF-8 with one loop per unit width. DecodeUnicode picks the
 * loop and the byte order; the loop loads a unit, tries the vector narrowing when that unit is
 * ASCII, and otherwise encodes, replaces or drops it. No state is kept between calls: the returned
 * counts tell the caller where to go on, so bytes left unread must be handed in again at the front
 * of the next input.
 */
#include "core/encoding/unicode_decode.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gleaner {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kMark = 0xFEFF;

// Checks nothing: C must be at most U+10FFFF and OUT must have room for its bytes, which the
// callers test first. U+20AC takes the three-byte branch and gives E2 82 AC.
size_t PutUtf8(uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

uint32_t Load16(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 8) | p[1] : (uint32_t{p[1]} << 8) | p[0];
}

uint32_t Load32(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                   : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// The ASCII-range units at IN's start narrowed to bytes, sixteen at a time
// (UNITS and ROOM bound it); how many were. Stops at the first group of
// sixteen that holds anything else, which the unit-at-a-time loop takes.
#if defined(__SSE2__)
size_t AsciiRun16(const unsigned char* in, size_t units, bool bigEndian, char* out, size_t room) {
  // A unit is ASCII when its high byte is 0 and its low byte below 0x80;
  // read as little-endian lanes, big-endian units have those bytes swapped.
  const __m128i other = _mm_set1_epi16(static_cast<int16_t>(bigEndian ? 0x80FF : 0xFF80));
  const __m128i zero = _mm_setzero_si128();
  size_t done = 0;
  for (; done + 16 <= units && done + 16 <= room; done += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * done));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * done + 16));
    // The OR of both halves keeps any forbidden bit of the sixteen units, so one test covers them
    // all; 0xFFFF means every masked byte was zero.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(_mm_or_si128(a, b), other), zero)) != 0xFFFF) break;
    if (bigEndian) {
      a = _mm_srli_epi16(a, 8);
      b = _mm_srli_epi16(b, 8);
    }
    // The pack saturates to 0..255, which changes nothing here as each lane is below 0x80.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(a, b));
  }
  return done;
}

size_t AsciiRun32(const unsigned char* in, size_t units, bool bigEndian, char* out, size_t room) {
  // A big-endian 'A' (00 00 00 41) loads as the lane 0x41000000, so only the low seven bits of the
  // top byte may be set; the shift by 24 below then gives 0x41.
  const __m128i other = _mm_set1_epi32(static_cast<int32_t>(bigEndian ? 0x80FFFFFFu : 0xFFFFFF80u));
  const __m128i zero = _mm_setzero_si128();
  size_t done = 0;
  for (; done + 16 <= units && done + 16 <= room; done += 16) {
    const auto* at = reinterpret_cast<const __m128i*>(in + 4 * done);
    __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1);
    __m128i c = _mm_loadu_si128(at + 2), d = _mm_loadu_si128(at + 3);
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(any, other), zero)) != 0xFFFF) break;
    if (bigEndian) {
      a = _mm_srli_epi32(a, 24);
      b = _mm_srli_epi32(b, 24);
      c = _mm_srli_epi32(c, 24);
      d = _mm_srli_epi32(d, 24);
    }
    // Two packs take 32-bit lanes to 16 and then to 8 bits, keeping the order a, b, c, d.
    const __m128i low = _mm_packs_epi32(a, b), high = _mm_packs_epi32(c, d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(low, high));
  }
  return done;
}
#else
size_t AsciiRun16(const unsigned char*, size_t, bool, char*, size_t) { return 0; }
size_t AsciiRun32(const unsigned char*, size_t, bool, char*, size_t) { return 0; }
#endif

bool IsSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

DecodeStep Utf16(const unsigned char* in, size_t size, bool bigEndian, bool final, char* out, size_t room,
                 bool vectors) {
  size_t at = 0, made = 0;
  // Four bytes is the longest UTF-8 sequence, so no write inside the loop needs its own check.
  while (at + 2 <= size && room - made >= 4) {
    const uint32_t unit = Load16(in + at, bigEndian);
    if (unit < 0x80) {
      // A run of 0 means fewer than sixteen units or bytes of room are left, or the group holds a
      // non-ASCII unit; this one unit is then written alone, so the loop still advances.
      const size_t run = vectors ? AsciiRun16(in + at, (size - at) / 2, bigEndian, out + made, room - made) : 0;
      if (run > 0) {
        at += 2 * run;
        made += run;
        continue;
      }
      out[made++] = static_cast<char>(unit);
      at += 2;
      continue;
    }
    if (!IsSurrogate(unit)) {
      if (unit != kMark) made += PutUtf8(unit, out + made);
      at += 2;
      continue;
    }
    if (unit <= 0xDBFF) {
      if (at + 4 > size && !final) break;  // its partner comes with the next input
      // With no whole unit left, 0 stands for the partner; it is no low surrogate, so the high one
      // is replaced.
      const uint32_t next = at + 4 <= size ? Load16(in + at + 2, bigEndian) : 0;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        made += PutUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), out + made);
        at += 4;
        continue;
      }
    }
    made += PutUtf8(kReplacement, out + made);  // a lone surrogate
    // Only the surrogate itself is passed over: D800 0041 gives U+FFFD and then 'A'.
    at += 2;
  }
  // When fewer than three bytes of room are left, the odd byte stays unread for another call.
  if (final && size - at == 1 && room - made >= 3) {
    made += PutUtf8(kReplacement, out + made);  // an odd last byte
    at = size;
  }
  return {at, made};
}

DecodeStep Utf32(const unsigned char* in, size_t size, bool bigEndian, bool final, char* out, size_t room,
                 bool vectors) {
  size_t at = 0, made = 0;
  while (at + 4 <= size && room - made >= 4) {
    const uint32_t unit = Load32(in + at, bigEndian);
    if (unit < 0x80) {
      const size_t run = vectors ? AsciiRun32(in + at, (size - at) / 4, bigEndian, out + made, room - made) : 0;
      if (run > 0) {
        at += 4 * run;
        made += run;
        continue;
      }
      out[made++] = static_cast<char>(unit);
    } else if (unit > 0x10FFFF || IsSurrogate(unit)) {
      made += PutUtf8(kReplacement, out + made);
    } else if (unit != kMark) {
      made += PutUtf8(unit, out + made);
    }
    at += 4;
  }
  // One to three leftover bytes become a single U+FFFD; four or more mean the loop stopped for
  // lack of room, and they stay unread.
  if (final && at < size && size - at < 4 && room - made >= 3) {
    made += PutUtf8(kReplacement, out + made);  // a cut last unit
    at = size;
  }
  return {at, made};
}

}  // namespace

DecodeStep DecodeUnicode(UnicodeForm form, std::string_view in, bool final, char* out, size_t room,
                         bool vectors) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  switch (form) {
    case UnicodeForm::Utf16Le: return Utf16(bytes, in.size(), false, final, out, room, vectors);
    case UnicodeForm::Utf16Be: return Utf16(bytes, in.size(), true, final, out, room, vectors);
    case UnicodeForm::Utf32Le: return Utf32(bytes, in.size(), false, final, out, room, vectors);
    case UnicodeForm::Utf32Be: return Utf32(bytes, in.size(), true, final, out, room, vectors);
  }
  return {};
}

}  // namespace gleaner
