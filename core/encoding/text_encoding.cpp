#include "core/encoding/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "regex/utf8.h"

namespace gleaner {
namespace {

constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF", 3};
constexpr std::string_view kUtf16LeBom{"\xFF\xFE", 2};
constexpr std::string_view kUtf16BeBom{"\xFE\xFF", 2};
constexpr std::string_view kUtf32LeBom{"\xFF\xFE\x00\x00", 4};
constexpr std::string_view kUtf32BeBom{"\x00\x00\xFE\xFF", 4};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Tab, LF, FF and CR are what text holds; every other control, NUL first of
// all, says the guess of code-unit width is wrong.
bool IsTextUnit(uint32_t unit) { return unit >= 0x20 || unit == 9 || unit == 10 || unit == 12 || unit == 13; }

uint32_t Unit(std::string_view bytes, size_t at, size_t width, bool bigEndian) {
  uint32_t value = 0;
  for (size_t k = 0; k < width; ++k) {
    const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
    value = (value << 8) | byte;
  }
  return value;
}

// BYTES read as WIDTH-byte units look like text with the NUL pattern.
bool LooksLikeUnits(std::string_view bytes, size_t width, bool bigEndian) {
  const size_t units = bytes.size() / width;
  if (units == 0) return false;
  size_t narrow = 0;
  for (size_t i = 0; i < units; ++i) {
    const uint32_t unit = Unit(bytes, i * width, width, bigEndian);
    if (!IsTextUnit(unit)) return false;
    if (width == 4 && (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF))) return false;
    if (unit < 0x100) ++narrow;
  }
  return narrow * 2 >= units;
}

// Every text file's first block passes through the two scans below, and
// most of it is ASCII: sixteen bytes are tested at once, with SSE2 where
// the machine has it.
bool AllAscii16(const char* at) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) == 0;
#else
  uint64_t low, high;
  std::memcpy(&low, at, 8);
  std::memcpy(&high, at + 8, 8);
  return ((low | high) & 0x8080808080808080ull) == 0;
#endif
}

bool AllAscii64(const char* at) {
#if defined(__SSE2__)
  const auto* words = reinterpret_cast<const __m128i*>(at);
  const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(words), _mm_loadu_si128(words + 1)),
                                   _mm_or_si128(_mm_loadu_si128(words + 2), _mm_loadu_si128(words + 3)));
  return _mm_movemask_epi8(any) == 0;
#else
  return AllAscii16(at) && AllAscii16(at + 16) && AllAscii16(at + 32) && AllAscii16(at + 48);
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// Where the processor has AVX2 (not the baseline), the ASCII at the start
// is passed over 128 bytes at a time.
__attribute__((target("avx2"))) size_t AsciiPrefixAvx2(const char* data, size_t size) {
  size_t at = 0;
  for (; at + 128 <= size; at += 128) {
    const auto* words = reinterpret_cast<const __m256i*>(data + at);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(words), _mm256_loadu_si256(words + 1)),
                                        _mm256_or_si256(_mm256_loadu_si256(words + 2), _mm256_loadu_si256(words + 3)));
    if (_mm256_movemask_epi8(any) != 0) break;
  }
  return at;
}

size_t AsciiPrefix(const char* data, size_t size) {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 ? AsciiPrefixAvx2(data, size) : 0;
}
#else
size_t AsciiPrefix(const char*, size_t) { return 0; }
#endif

// Where the first byte above ASCII is, or the size.
size_t FirstHighByte(std::string_view text) {
  const char* const data = text.data();
  size_t at = AsciiPrefix(data, text.size());
  while (at + 64 <= text.size() && AllAscii64(data + at)) at += 64;
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(data[at]) >= 0x80) return at;
  }
  return text.size();
}

// Text in a legacy code page makes an invalid sequence at almost its first
// letter beyond ASCII; this many valid ones in a row settle it as UTF-8.
constexpr int kUtf8Evidence = 64;

// TEXT is UTF-8, or starts with kUtf8Evidence valid sequences beyond
// ASCII: the ASCII between them, sparse in most text, is passed over
// sixteen bytes at a time.
bool IsUtf8(std::string_view text) {
  const char* const data = text.data();
  int valid = 0;
  for (size_t at = 0; at < text.size() && valid < kUtf8Evidence;) {
    if (at + 16 <= text.size() && AllAscii16(data + at)) {
      at += 16;
      continue;
    }
    const auto lead = static_cast<unsigned char>(data[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    const size_t length = rx::Utf8SequenceLength(lead);
    if (length == 0 || at + length > text.size() || !rx::IsValidUtf8(text.substr(at, length))) return false;
    at += length;
    ++valid;
  }
  return true;
}

}  // namespace

std::optional<TextEncoding> UnicodeByFirstBytes(std::string_view first) {
  if (StartsWith(first, kUtf32LeBom)) return TextEncoding::Utf32Le;
  if (StartsWith(first, kUtf32BeBom)) return TextEncoding::Utf32Be;
  if (StartsWith(first, kUtf8Bom)) return TextEncoding::Utf8Bom;
  if (StartsWith(first, kUtf16LeBom)) return TextEncoding::Utf16Le;
  if (StartsWith(first, kUtf16BeBom)) return TextEncoding::Utf16Be;
  // No NUL, no pattern: the first-look rule decides as it always has.
  if (first.find('\0') == std::string_view::npos) return std::nullopt;
  if (LooksLikeUnits(first, 4, false)) return TextEncoding::Utf32Le;
  if (LooksLikeUnits(first, 4, true)) return TextEncoding::Utf32Be;
  if (LooksLikeUnits(first, 2, false)) return TextEncoding::Utf16Le;
  if (LooksLikeUnits(first, 2, true)) return TextEncoding::Utf16Be;
  return std::nullopt;
}

TextEncoding TextByFirstBlock(std::string_view block, bool wholeFile) {
  const size_t high = FirstHighByte(block);
  if (high == block.size()) return TextEncoding::Utf8;
  std::string_view rest = block.substr(high);
  if (!wholeFile) {
    // A sequence the block's end cuts is judged by its lead alone.
    size_t lead = rest.size();
    for (int back = 0; back < 3 && lead > 0 && rx::IsUtf8Continuation(static_cast<unsigned char>(rest[lead - 1]));
         ++back) {
      --lead;
    }
    if (lead > 0) {
      const size_t length = rx::Utf8SequenceLength(static_cast<unsigned char>(rest[lead - 1]));
      if (length > 1 && lead - 1 + length > rest.size()) rest = rest.substr(0, lead - 1);
    }
  }
  return IsUtf8(rest) ? TextEncoding::Utf8 : TextEncoding::Legacy;
}

size_t ByteOrderMarkLength(TextEncoding encoding, std::string_view first) {
  switch (encoding) {
    case TextEncoding::Utf8Bom: return StartsWith(first, kUtf8Bom) ? 3 : 0;
    case TextEncoding::Utf16Le: return StartsWith(first, kUtf16LeBom) ? 2 : 0;
    case TextEncoding::Utf16Be: return StartsWith(first, kUtf16BeBom) ? 2 : 0;
    case TextEncoding::Utf32Le: return StartsWith(first, kUtf32LeBom) ? 4 : 0;
    case TextEncoding::Utf32Be: return StartsWith(first, kUtf32BeBom) ? 4 : 0;
    case TextEncoding::Utf8:
    case TextEncoding::Legacy: return 0;
  }
  return 0;
}

std::string EncodingLabel(TextEncoding encoding, bool byteOrderMark, std::string_view legacyName) {
  std::string label;
  switch (encoding) {
    case TextEncoding::Utf8: return label;
    case TextEncoding::Utf8Bom: label = "UTF-8"; break;
    case TextEncoding::Utf16Le: label = "UTF-16LE"; break;
    case TextEncoding::Utf16Be: label = "UTF-16BE"; break;
    case TextEncoding::Utf32Le: label = "UTF-32LE"; break;
    case TextEncoding::Utf32Be: label = "UTF-32BE"; break;
    case TextEncoding::Legacy: return std::string(legacyName);
  }
  if (byteOrderMark) label += " with BOM";
  return label;
}

}  // namespace gleaner
