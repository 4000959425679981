#include "core/results/match_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <new>

#include "core/encoding/decoded_file.h"
#include "core/encoding/file_bytes.h"
#include "core/encoding/file_encoding.h"
#include "core/results/binary_lines.h"
#include "core/results/context_lines.h"
#include "core/files/open_file.h"
#include "core/files/read_fully.h"
#include "regex/file_search.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

// Moves a cut at AT back to the start of the UTF-8 sequence it falls in.
size_t SequenceStart(std::string_view text, size_t at) {
  at = std::min(at, text.size());
  for (int back = 0; back < 3 && at > 0 && at < text.size(); ++back) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
    --at;
  }
  return at;
}

int64_t DecimalOrZero(std::string_view text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

void RemoveBytes(std::string& text, std::string_view set) {
  std::array<bool, 256> drop{};
  for (char c : set) drop[static_cast<unsigned char>(c)] = true;
  size_t kept = 0;
  for (char c : text) {
    if (!drop[static_cast<unsigned char>(c)]) text[kept++] = c;
  }
  text.resize(kept);
}

namespace {

// The shown text of a line whose first match lies far in: the line's HEAD,
// a cut, then STRETCH (bytes of the line) from FROM on, cut again unless it
// reaches the line's end (STRETCHENDSLINE and all of it fits).
std::string FarCut(std::string_view head, std::string_view stretch, size_t from, bool stretchEndsLine,
                   std::string_view ellipsis) {
  std::string shown(head.substr(0, SequenceStart(head, kShownHead)));
  shown.append(ellipsis);
  const size_t start = SequenceStart(stretch, from);
  const size_t end = SequenceStart(stretch, start + (kLongestShownLine - kShownHead));
  shown.append(stretch.substr(start, end - start));
  if (end < stretch.size() || !stretchEndsLine) shown.append(ellipsis);
  return shown;
}

bool MatchIsFarIn(size_t matchStart, size_t matchEnd) {
  return matchEnd > kLongestShownLine && matchStart >= kShownHead + kShownLead;
}

}  // namespace

std::string BoundedLineText(std::string_view line, size_t matchStart, size_t matchEnd,
                            std::string_view ellipsis) {
  if (line.size() <= kLongestShownLine) return std::string(line);
  if (!MatchIsFarIn(matchStart, matchEnd)) {
    std::string shown(line.substr(0, SequenceStart(line, kLongestShownLine)));
    shown.append(ellipsis);
    return shown;
  }
  return FarCut(line, line, matchStart - kShownLead, true, ellipsis);
}

// The file of a text listing read again by the lister itself, for the lines
// the file search hands over only in part: where each line starts (found
// by counting line breaks onward from the last line asked for, so a whole
// listing reads the file about once) and the bytes of a line anywhere in
// it. Holds one window of the file at a time.
class LineReader {
 public:
  static constexpr size_t kWindow = size_t{1} << 20;

  ~LineReader() { Close(); }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    line_ = 1;
    start_ = 0;
    heldAt_ = -1;
    held_ = 0;
    heldAll_ = false;
    if (window_.capacity() > kWindow * 2) std::string().swap(window_);
  }

  // The offset of line NUMBER (from 1, not before the line last asked for)
  // in PATH, or -1 when the file cannot be read or has no such line.
  int64_t LineStart(const std::string& path, int64_t number) {
    if (fd_ < 0) {
      // A FIFO or device put in the file's place since the run would block
      // or never end: the opening rule refuses it.
      fd_ = OpenNamedFile(path, OpenFor::Reading).Release();
      if (fd_ < 0) return -1;
    }
    if (number < line_) return -1;
    while (line_ < number) {
      const std::string_view got = Read(start_, kStep);
      if (got.empty()) return -1;
      size_t at = 0;
      while (line_ < number) {
        const void* lf = std::memchr(got.data() + at, '\n', got.size() - at);
        if (lf == nullptr) break;
        at = static_cast<size_t>(static_cast<const char*>(lf) - got.data()) + 1;
        ++line_;
      }
      start_ += static_cast<int64_t>(line_ < number ? got.size() : at);
    }
    return start_;
  }

  // LENGTH bytes of the file from OFFSET (fewer only at the end of the
  // file; none on a read error), valid until the next call. Served from
  // the window held when it covers them, so lines close together cost one
  // read; otherwise a window of at least kWindow bytes is read from OFFSET.
  std::string_view Read(int64_t offset, size_t length) {
    const int64_t heldEnd = heldAt_ + static_cast<int64_t>(held_);
    if (offset >= heldAt_ && offset <= heldEnd &&
        (offset + static_cast<int64_t>(length) <= heldEnd || heldAll_)) {
      const size_t from = static_cast<size_t>(offset - heldAt_);
      return std::string_view(window_).substr(from, std::min(length, held_ - from));
    }
    const size_t want = std::max(length, kWindow);
    window_.resize(want);
    const ssize_t got = ReadFully(fd_, window_.data(), want, offset);
    heldAt_ = offset;
    held_ = got > 0 ? static_cast<size_t>(got) : 0;
    heldAll_ = got >= 0 && held_ < want;
    if (got < 0) heldAt_ = -1;  // nothing held: the next call reads again
    return std::string_view(window_.data(), std::min(length, held_));
  }

 private:
  static constexpr size_t kStep = size_t{64} << 10;  // what LineStart asks for at a time

  int fd_ = -1;
  int64_t line_ = 1;   // the line that starts at start_
  int64_t start_ = 0;
  std::string window_;
  int64_t heldAt_ = -1;    // the file offset of window_'s first byte
  size_t held_ = 0;        // the bytes of window_ read from there
  bool heldAll_ = false;   // the file ends where they do
};

struct MatchLister::Impl {
  // LINES (a text file's matching lines) with their context lines.
  void AddContext(const MatchListRequest& request, std::vector<MatchLine>& lines);
  void ListText(const MatchListRequest& request, int limit, std::vector<MatchLine>& lines);
  // The matching lines SEARCH (begun on the file or its decoded text) hands
  // over next, up to LIMIT in all, as the match list shows them.
  void TakeLines(rx::FileSearch& search, const MatchListRequest& request, bool isDecoded, int limit,
                 std::vector<MatchLine>& lines);
  void ListBinary(const MatchListRequest& request, int limit, std::vector<MatchLine>& lines);
  // The first match of the memory search in LINE, for a line too long to show.
  bool FirstMatch(std::string_view line, size_t& start, size_t& end);
  // The shown text of line NUMBER of PATH, which the file search handed over
  // as RETURNED (its whole text, or only its start when it is very long):
  // the first match is looked for in the file when RETURNED does not show it
  // surely.
  std::string LongLineText(const std::string& path, int64_t number, std::string_view returned,
                           std::string_view ellipsis);
  // The first match in the line starting at LINESTART, read from the file a
  // window at a time; false when there is none the memory search sees.
  bool FirstMatchInFile(int64_t lineStart, int64_t& start, int64_t& end);

  rx::FileSearch fileSearch;
  DecodedFile decoded;
  RGrepBlock block;
  bool canLocate = false;
  LineReader reader;
  BinaryLineLister binaryLines;
};

bool MatchLister::Impl::FirstMatch(std::string_view line, size_t& start, size_t& end) {
  start = end = 0;
  if (!canLocate || RGrep(line, line.data(), block) != 1) return false;
  start = static_cast<size_t>(block.matchStart - line.data());
  end = static_cast<size_t>(block.matchEnd - line.data());
  return true;
}

bool MatchLister::Impl::FirstMatchInFile(int64_t lineStart, int64_t& start, int64_t& end) {
  // Each window after the first begins kContext bytes before the place the
  // one before stopped looking, so "^" and "\<" see the character before;
  // a window stops looking kOverlap bytes before its end, so a match shorter
  // than that is found whole, and "$" is not taken at a window's edge.
  constexpr size_t kOverlap = size_t{64} << 10;
  constexpr size_t kContext = 4;
  if (!canLocate) return false;
  int64_t at = lineStart;
  size_t from = 0;
  while (true) {
    const std::string_view got = reader.Read(at, LineReader::kWindow);
    const size_t lf = got.find('\n');
    const bool last = got.size() < LineReader::kWindow || lf != std::string_view::npos;
    std::string_view part = got.substr(0, lf);
    if (last && !part.empty() && part.back() == '\r') part.remove_suffix(1);
    const size_t stop = last ? part.size() : part.size() - kOverlap;
    if (from < stop && RGrep(part, part.data() + from, block) == 1) {
      const size_t s = static_cast<size_t>(block.matchStart - part.data());
      const size_t e = static_cast<size_t>(block.matchEnd - part.data());
      if (s < stop && (last || e < part.size())) {
        start = at - lineStart + static_cast<int64_t>(s);
        end = at - lineStart + static_cast<int64_t>(e);
        return true;
      }
    }
    if (last) return false;
    at += static_cast<int64_t>(stop - kContext);
    from = kContext;
  }
}

std::string MatchLister::Impl::LongLineText(const std::string& path, int64_t number,
                                            std::string_view returned, std::string_view ellipsis) {
  size_t start = 0, end = 0;
  // A match reaching the end of RETURNED may only seem to: RETURNED may stop
  // short of the line's end, where "$" matched.
  const bool found = FirstMatch(returned, start, end);
  if (found && end < returned.size()) return BoundedLineText(returned, start, end, ellipsis);
  const int64_t lineStart = reader.LineStart(path, number);
  if (found && lineStart >= 0) {
    // RETURNED is the whole line when the file has the line's end right after it.
    const std::string_view after = reader.Read(lineStart + static_cast<int64_t>(returned.size()), 2);
    if (after.empty() || after[0] == '\n' || after == "\r\n") {
      return BoundedLineText(returned, start, end, ellipsis);
    }
  }
  int64_t at = 0, past = 0;
  if (lineStart < 0 || !FirstMatchInFile(lineStart, at, past)) {
    return BoundedLineText(returned, start, end, ellipsis);
  }
  if (!MatchIsFarIn(static_cast<size_t>(at), static_cast<size_t>(past))) {
    return BoundedLineText(returned, static_cast<size_t>(at), static_cast<size_t>(past), ellipsis);
  }
  // The stretch before and from the match, a few bytes wider on each side
  // for cuts that must not split a character.
  constexpr size_t kSlack = 4;
  const int64_t from = lineStart + at - static_cast<int64_t>(kShownLead + kSlack);
  const std::string_view got = reader.Read(from, kLongestShownLine - kShownHead + 2 * kSlack);
  const size_t lf = got.find('\n');
  std::string_view stretch = got.substr(0, lf);
  if (lf != std::string_view::npos && !stretch.empty() && stretch.back() == '\r') stretch.remove_suffix(1);
  const bool endsLine = lf != std::string_view::npos || got.size() < kLongestShownLine - kShownHead + 2 * kSlack;
  return FarCut(returned, stretch, kSlack, endsLine, ellipsis);
}

void MatchLister::Impl::ListText(const MatchListRequest& request, int limit,
                                 std::vector<MatchLine>& lines) {
  const int32_t caseFlag = request.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase;
  if (!fileSearch.Compile(request.pattern, caseFlag)) return;
  canLocate = CompileRGrep(request.pattern, caseFlag, block) == 0;
  OpenedFile file = OpenNamedFile(request.path, OpenFor::Reading);
  if (!file) return;
  // A file not in UTF-8 is listed from its decoded text, read through the
  // descriptor held here; a UTF-8 one is handed to the file search whole.
  const FileEncoding encoding = DetectFileEncoding(file.Fd(), request.legacyEncoding);
  const bool isDecoded = encoding.encoding != TextEncoding::Utf8 &&
                         decoded.Start(file.Fd(), encoding.encoding, encoding.byteOrderMark, request.legacyEncoding);
  // Decoded text is UTF-8 whatever the locale says.
  if (isDecoded && !fileSearch.CompileUtf8(request.pattern, caseFlag)) return;
  if (!(isDecoded ? fileSearch.Open(decoded) : fileSearch.Open(file.Release()))) return;
  TakeLines(fileSearch, request, isDecoded, limit, lines);
  fileSearch.Close();
}

void MatchLister::Impl::TakeLines(rx::FileSearch& search, const MatchListRequest& request, bool isDecoded,
                                  int limit, std::vector<MatchLine>& lines) {
  reader.Close();
  std::string_view returned;
  while (static_cast<int>(lines.size()) < limit && search.NextMatchingLine(returned)) {
    // "N:text\r\n": the number ends at the first colon, the line end goes.
    if (returned.size() >= 2 && returned.substr(returned.size() - 2) == "\r\n") {
      returned.remove_suffix(2);
    }
    const size_t colon = returned.find(':');
    const std::string_view number = returned.substr(0, colon);
    const std::string_view line =
        colon == std::string_view::npos ? std::string_view() : returned.substr(colon + 1);
    MatchLine& added = lines.emplace_back();
    added.LineNumber.assign(number);
    if (line.size() <= kLongestShownLine) {
      added.Text.assign(line);
      continue;
    }
    if (isDecoded) {
      // The file's bytes are not the text shown: the line is shown from
      // what the file search handed over.
      size_t start = 0, end = 0;
      FirstMatch(line, start, end);
      added.Text = BoundedLineText(line, start, end, request.ellipsis);
      continue;
    }
    added.Text = LongLineText(request.path, DecimalOrZero(number), line, request.ellipsis);
  }
  reader.Close();
}

void MatchLister::Impl::AddContext(const MatchListRequest& request, std::vector<MatchLine>& lines) {
  const OpenedFile file = OpenNamedFile(request.path, OpenFor::Reading);
  if (!file) return;
  // Read as the matches were, so the numbers and texts agree with them.
  const FileEncoding encoding = DetectFileEncoding(file.Fd(), request.legacyEncoding);
  if (encoding.encoding != TextEncoding::Utf8) {
    if (!decoded.Start(file.Fd(), encoding.encoding, encoding.byteOrderMark, request.legacyEncoding)) return;
    lines = WithContextLines(lines, decoded, request.contextLines, request.ellipsis);
    return;
  }
  FileBytes bytes(file.Fd());
  lines = WithContextLines(lines, bytes, request.contextLines, request.ellipsis);
}

void MatchLister::Impl::ListBinary(const MatchListRequest& request, int limit,
                                   std::vector<MatchLine>& lines) {
  const int32_t caseFlag = request.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase;
  if (CompileRGrep(request.pattern, caseFlag, block) != 0) return;
  if (request.size <= 0) return;
  const OpenedFile file = OpenNamedFile(request.path, OpenFor::Reading);
  if (!file) return;
  const size_t before = lines.size();
  try {
    if (!binaryLines.List(file.Fd(), request.size, request.binaryChars, request.maxMatchLen, limit, block,
                          lines)) {
      lines.resize(before);  // a file that cannot be read gives no lines
    }
  } catch (...) {
    binaryLines.Release(0);
    throw;
  }
  // A big file's window is not kept for the next call.
  binaryLines.Release(size_t{1} << 20);
}

int64_t MatchLister::ListAndCount(rx::FileSearch& search, const MatchListRequest& request, bool decoded,
                                  std::vector<MatchLine>& lines) {
  lines.clear();
  const int limit = std::max(request.maxMatches, 1);
  try {
    const int32_t caseFlag = request.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase;
    impl_->canLocate = CompileRGrep(request.pattern, caseFlag, impl_->block) == 0;
    impl_->TakeLines(search, request, decoded, limit, lines);
    const auto taken = static_cast<int64_t>(lines.size());
    const int64_t rest = search.CountRemainingLines();
    if (rest < 0) {
      lines.clear();
      return -1;
    }
    if (request.contextLines > 0 && !lines.empty()) impl_->AddContext(request, lines);
    return taken + rest;
  } catch (const std::bad_alloc&) {
    impl_->reader.Close();
    throw;
  }
}

MatchLister::MatchLister() : impl_(std::make_unique<Impl>()) {}
MatchLister::~MatchLister() = default;

std::vector<MatchLine> MatchLister::List(const MatchListRequest& request) {
  std::vector<MatchLine> lines;
  const int limit = std::max(request.maxMatches, 1);
  try {
    if (request.binary) {
      impl_->ListBinary(request, limit, lines);
    } else {
      impl_->ListText(request, limit, lines);
      if (request.contextLines > 0 && !lines.empty()) impl_->AddContext(request, lines);
    }
  } catch (const std::bad_alloc&) {
    // What was listed before memory ran out stays.
    impl_->fileSearch.Close();
    impl_->reader.Close();
  }
  return lines;
}

}  // namespace gleaner
