#include "core/search/archive_kind.h"

#include <unistd.h>

#include <algorithm>
#include <array>

namespace gleaner {
namespace {

constexpr off_t kTarMagicAt = 257;
constexpr off_t kIsoMagicAt = 32769;  // 16 sectors of 2048 bytes, then the type byte

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool AllOf(std::string_view text, std::string_view allowed) {
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

// The text headers of cpio: the magic, then fixed fields of hex or octal
// digits; a text file that merely begins with "0707" does not pass.
bool IsCpioText(std::string_view bytes) {
  constexpr std::string_view kHex = "0123456789abcdefABCDEF";
  if (StartsWith(bytes, "070701") || StartsWith(bytes, "070702")) {
    // Up to 13 fields of 8 digits; the run's first look holds 11 of them.
    const std::string_view fields = bytes.substr(6, 13 * 8);
    return fields.size() >= 8 * 8 && AllOf(fields, kHex);
  }
  if (StartsWith(bytes, "070707")) return bytes.size() >= 76 && AllOf(bytes.substr(6, 70), "01234567");
  return false;
}

// The old binary header: the magic 070707 as a 16-bit word of either byte
// order, and a name whose stated length ends on its terminating NUL.
bool IsCpioBinary(std::string_view bytes) {
  constexpr size_t kHeader = 26;
  if (bytes.size() < kHeader + 2) return false;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  bool little = byte(0) == 0xC7 && byte(1) == 0x71;
  bool big = byte(0) == 0x71 && byte(1) == 0xC7;
  if (!little && !big) return false;
  const size_t nameSize = little ? byte(20) | (byte(21) << 8) : (byte(20) << 8) | byte(21);
  return nameSize >= 2 && kHeader + nameSize <= bytes.size() && bytes[kHeader + nameSize - 1] == '\0';
}

bool HasAt(int fd, off_t offset, std::string_view magic) {
  std::array<char, 8> buffer{};
  const size_t length = std::min(magic.size(), buffer.size());
  return pread(fd, buffer.data(), length, offset) == static_cast<ssize_t>(length) &&
         std::string_view(buffer.data(), length) == magic.substr(0, length);
}

}  // namespace

bool StartsLikeArchive(std::string_view b) {
  using namespace std::string_view_literals;
  if (StartsWith(b, "\x1F\x8B"sv) || StartsWith(b, "\xFD" "7zXZ\0"sv) ||
      StartsWith(b, "\x28\xB5\x2F\xFD"sv) || StartsWith(b, "\x04\x22\x4D\x18"sv) ||
      StartsWith(b, "7z\xBC\xAF\x27\x1C"sv) || StartsWith(b, "Rar!\x1A\x07"sv)) {
    return true;
  }
  // A skippable frame (0x184D2A50 to 0x184D2A5F, little-endian), which zstd
  // and lz4 streams may open with: pzstd writes one before every stream.
  if (b.size() >= 4 && (static_cast<unsigned char>(b[0]) & 0xF0) == 0x50 && b.substr(1, 3) == "\x2A\x4D\x18"sv) {
    return true;
  }
  // "BZh", the block size, then a block's or the end's magic.
  if (b.size() >= 10 && StartsWith(b, "BZh") && b[3] >= '1' && b[3] <= '9') {
    const std::string_view block = b.substr(4, 6);
    return block == "\x31\x41\x59\x26\x53\x59"sv || block == "\x17\x72\x45\x38\x50\x90"sv;
  }
  return IsCpioText(b) || IsCpioBinary(b);
}

bool IsArchiveContent(int fd, std::string_view firstBytes, bool firstLookBinary) {
  if (StartsLikeArchive(firstBytes)) return true;
  if (!firstLookBinary) return false;
  return HasAt(fd, kTarMagicAt, "ustar") || HasAt(fd, kIsoMagicAt, "CD001");
}

}  // namespace gleaner
