/*
 * Collects the distinct folded trigrams of one open file, with flags that tell what kind of file
 * it is and whether the trigrams can stand for it. Read looks at the opening bytes to choose the
 * kind and the decoding, then streams the contents, raw or decoded, through one loop. That loop
 * fills a bitmap and a list together, and both carry over between passes on the same file, so text
 * read two ways yields the union of both. Each Read begins by clearing them, which lets one reader
 * serve many files in turn.
 */
#include "core/index/file_trigrams.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/binary/word_perfect.h"
#include "core/encoding/decoded_file.h"
#include "core/encoding/file_encoding.h"
#include "core/encoding/text_encoding.h"
#include "core/files/read_fully.h"
#include "core/index/trigram.h"
#include "core/search/archive_kind.h"
#include "core/search/perfile.h"

namespace gleaner {
namespace {

constexpr size_t kFirstLook = 100;  // the per-file search's first look
constexpr size_t kBlock = size_t{256} << 10;

}  // namespace

struct FileTrigramReader::Impl {
  // One bit per possible trigram. The list in found names exactly the bits that are set, and Clear
  // depends on that.
  std::vector<uint64_t> seen = std::vector<uint64_t>(kTrigramSpace / 64);
  std::vector<uint32_t> found;
  std::unique_ptr<char[]> block = std::make_unique<char[]>(kBlock);
  DecodedFile decoded;
  bool overflow = false;
  bool nonAscii = false;

  // Adds the trigrams of one stream read through READ (a pread or the
  // decoder); false when a read failed.
  template <typename ReadFn>
  bool Stream(ReadFn&& read) {
    uint32_t window = 0;
    size_t held = 0;
    for (;;) {
      const ssize_t got = read(block.get(), kBlock);
      if (got < 0) return false;
      if (got == 0) return true;
      for (ssize_t i = 0; i < got; ++i) {
        const auto b = static_cast<uint8_t>(block[static_cast<size_t>(i)]);
        nonAscii |= b >= 0x80;
        // Shifts in one byte and masks off the oldest, so the window holds the last three. It
        // outlives the block, so trigrams across block borders count too. Folded bytes 0x61 0x62
        // 0x63 give 0x616263: word 0x18589, bit 35.
        window = ((window << 8) | FoldByte(b)) & (kTrigramSpace - 1);
        if (++held < 3) continue;
        uint64_t& word = seen[window >> 6];
        const uint64_t bit = uint64_t{1} << (window & 63);
        if (word & bit) continue;
        word |= bit;
        found.push_back(window);
      }
      // Tested once a block, so found can pass the limit before the loop stops; Read then returns
      // none of it.
      if (found.size() > kMaxFileTrigrams) {
        overflow = true;
        return true;
      }
    }
  }

  bool Raw(int fd) {
    int64_t offset = 0;
    return Stream([&](char* into, size_t room) {
      const ssize_t got = ReadFully(fd, into, room, offset);
      if (got > 0) offset += got;
      return got;
    });
  }

  bool Decoded(int fd, TextEncoding encoding, size_t mark, std::string_view legacy, int64_t size) {
    if (!decoded.Start(fd, encoding, mark, legacy, size)) return Raw(fd);
    return Stream([&](char* into, size_t room) { return decoded.Read(into, room); });
  }

  void Clear() {
    // Resets only the bits this file set instead of wiping the whole bitmap, so found must not be
    // emptied before this loop.
    for (uint32_t t : found) seen[t >> 6] &= ~(uint64_t{1} << (t & 63));
    found.clear();
    overflow = false;
    nonAscii = false;
  }
};

FileTrigramReader::FileTrigramReader() : impl_(std::make_unique<Impl>()) {}
FileTrigramReader::~FileTrigramReader() = default;

FileTrigramsResult FileTrigramReader::Read(int fd, const struct stat& st, std::string_view legacyEncoding) {
  Impl& in = *impl_;
  in.Clear();
  FileTrigramsResult result;
  char first[kFirstLook];
  const ssize_t firstLength = ReadFully(fd, first, sizeof first, 0);
  if (firstLength < 0) {
    result.flags = kAlwaysSearch;
    return result;
  }
  const std::string_view firstBytes(first, static_cast<size_t>(firstLength));
  const std::optional<TextEncoding> unicode = UnicodeByFirstBytes(firstBytes);
  const FileKind kind = unicode ? FileKind::Text : KindOfFirstBytes(firstBytes);
  if (kind == FileKind::Binary) result.flags |= kFileBinary;
  if (IsArchiveContent(fd, firstBytes, kind == FileKind::Binary)) result.flags |= kFileArchiveContent;
  if (kind == FileKind::Binary && IsWordPerfect(firstBytes)) {
    result.flags |= kAlwaysSearch;
    return result;
  }
  const int64_t size = st.st_size > 0 ? static_cast<int64_t>(st.st_size) : -1;
  bool read = true;
  if (unicode) {
    read = in.Decoded(fd, *unicode, ByteOrderMarkLength(*unicode, firstBytes), legacyEncoding, size);
  } else {
    read = in.Raw(fd);
    // Text beyond ASCII may be read in the legacy code page, depending on
    // the setting and its first block: both readings go in.
    if (read && kind == FileKind::Text && in.nonAscii && !in.overflow) {
      // Set even when the current setting leads to no second pass, because another setting could.
      result.flags |= kLegacyDependent;
      if (ReadsLegacyText(legacyEncoding)) read = in.Decoded(fd, TextEncoding::Legacy, 0, legacyEncoding, size);
    }
  }
  if (!read || in.overflow) {
    result.flags |= kAlwaysSearch;
    return result;
  }
  // Copied, not moved: the next Clear needs found to know which bits to reset. The bitmap already
  // kept duplicates out, so sorting is enough.
  result.trigrams = in.found;
  std::sort(result.trigrams.begin(), result.trigrams.end());
  return result;
}

}  // namespace gleaner
