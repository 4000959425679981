/*
 * Reads one file into the text a viewer shows and finds the marks and stretches to colour in it.
 * The request's binary flag picks the path: text is decoded where needed and its matching lines
 * marked, while binary bytes become display text before they are searched. Both paths search the
 * text held in the result, so marks are made only after the last step that changes it.
 */
#include "core/results/viewer_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

#include "core/encoding/decoded_file.h"
#include "core/encoding/file_bytes.h"
#include "core/encoding/file_encoding.h"
#include "core/files/open_file.h"
#include "core/files/read_fully.h"
#include "regex/block_reader.h"

namespace gleaner {
namespace {

constexpr size_t kBlock = DecodedFile::kBlockSize;

// The cast to unsigned char is needed because toupper is undefined for most negative values, which
// a char above 127 can be.
std::string Sentence(const char* failed, const std::string& path, std::string reason) {
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return std::string(failed) + " file \"" + path + "\". " + reason;
}

// SOURCE's bytes into TEXT, up to LIMIT, cut as the header says. False when
// a read fails (TEXT empty).
bool ReadShown(rx::ByteSource& source, size_t limit, std::string& text, bool& cut) {
  text.clear();
  cut = false;
  while (true) {
    // One byte past the limit tells a text that just fits from a longer one.
    const size_t room = std::min(limit + 1 - std::min(limit + 1, text.size()), kBlock);
    // Reached once limit + 1 bytes are held: with a limit of 10 and 8 bytes read, room is 3, and
    // at 11 bytes it is 0.
    if (room == 0) break;
    const size_t at = text.size();
    text.resize(at + room);
    const ssize_t n = source.Read(text.data() + at, room);
    // A failed read gives a negative count, taken as 0 here so that the cast cannot turn it into a
    // huge size.
    text.resize(at + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) {
      text.clear();
      return false;
    }
    if (n == 0) break;
  }
  if (text.size() > limit) {
    cut = true;
    text.resize(limit);
    // With a limit of 10, the 11 bytes "abc", LF, "defghij" shrink to 10, then to the 4 that end
    // with the LF.
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak != std::string::npos) text.resize(lastBreak + 1);
  }
  return true;
}

void ReadText(const ViewerRequest& request, int fd, size_t limit, ViewerFile& file) {
  std::string first(kBlock, '\0');
  const ssize_t got = ReadFully(fd, first.data(), first.size(), 0);
  if (got < 0) {
    file.error = Sentence("Cannot read", request.path, std::strerror(errno));
    return;
  }
  first.resize(static_cast<size_t>(got));
  const bool whole = first.size() < kBlock;  // a first block that came back short is the file
  const FileEncoding encoding = EncodingOfFirstBlock(first, whole, request.legacyEncoding);
  // Starts at byte 0, so a UTF-8 byte-order mark stays in the text, while afterMark skips the mark
  // for the decoder. Both reuse the block already read.
  FileBytes stored(fd, 0, first, whole);
  FileBytes afterMark(fd, static_cast<int64_t>(encoding.byteOrderMark), first, whole);
  DecodedFile decoded;
  // Without a converter here the text is kept as stored.
  const bool decodes = encoding.encoding != TextEncoding::Utf8 &&
                       decoded.Start(afterMark, encoding.encoding, request.legacyEncoding);
  rx::ByteSource& source = decodes ? static_cast<rx::ByteSource&>(decoded) : stored;
  if (!ReadShown(source, limit, file.text, file.cut)) {
    // The error is asked of the source that did the reading: the decoder reads through afterMark,
    // not stored.
    file.error = Sentence("Cannot read", request.path, std::strerror((decodes ? afterMark : stored).Error()));
    return;
  }
  if (decodes) file.label = encoding.label;
  file.marks = MatchingLineMarks(file.text, request.pattern, request.caseSensitive, request.limit);
  LineStretches stretches(request.pattern, request.caseSensitive);
  size_t room = kMaxViewerStretches;
  for (size_t k = 0; k < file.marks.size() && room > 0; ++k) {
    const ViewerMark& mark = file.marks[k];
    const std::string_view line = std::string_view(file.text).substr(static_cast<size_t>(mark.offset),
                                                                     static_cast<size_t>(mark.length));
    // At most room stretches come back, so the countdown cannot wrap below 0. Offset 0 means the
    // text's first line, where a byte-order mark yields no character.
    for (const CharStretch& chars : stretches.Of(line, mark.offset == 0, room)) {
      file.stretches.push_back({static_cast<int32_t>(k), chars});
      --room;
    }
  }
}

void ReadBinary(const ViewerRequest& request, int fd, size_t limit, ViewerFile& file) {
  const int64_t wanted = std::min(std::max<int64_t>(request.size, 0), static_cast<int64_t>(limit));
  if (!ReadPrefix(fd, wanted, file.text)) {
    file.error = Sentence("Cannot read", request.path, std::strerror(errno));
    return;
  }
  file.cut = request.size > request.maxShownBytes;
  // Dropping and replacing bytes shifts what follows, so this must precede the search, whose
  // offsets index the shown text.
  MakeBinaryDisplayText(file.text, RemovalSet(request.binaryChars));
  for (const BinaryMatch& match :
       FindBinaryMatches(file.text, request.pattern, request.caseSensitive, request.limit, request.maxMatchLen)) {
    file.marks.push_back({-1, match.offset, match.length});
  }
}

}  // namespace

ViewerFile ReadViewerFile(const ViewerRequest& request) {
  ViewerFile file;
  // Offsets into the text are 32-bit, as the viewer's box counts them.
  const auto limit = static_cast<size_t>(
      std::clamp<int64_t>(request.maxShownBytes, 0, std::numeric_limits<int32_t>::max() - 1));
  const OpenedFile opened = OpenNamedFile(request.path, OpenFor::Reading);
  if (!opened) {
    file.error = Sentence("Cannot open", request.path, opened.Reason());
    return file;
  }
  if (request.binary) {
    file.codeSet = TextCodeSet::Latin1;
    ReadBinary(request, opened.Fd(), limit, file);
  } else {
    ReadText(request, opened.Fd(), limit, file);
  }
  return file;
}

QString ShownText(const ViewerFile& file) {
  const char* bytes = file.text.data();
  const auto size = static_cast<qsizetype>(file.text.size());
  switch (file.codeSet) {
    case TextCodeSet::Utf8: return QString::fromUtf8(bytes, size);
    case TextCodeSet::Latin1: return QString::fromLatin1(bytes, size);
  }
  return {};
}

}  // namespace gleaner
