/*
 * Lists the matches of a pattern in one file, as numbered lines or as excerpts. A text request
 * goes through the file search line by line and uses the memory search only to place the match in
 * a line too long to show whole. A binary request loads the file, strips the requested bytes and
 * runs the memory search over the whole buffer, cutting an excerpt around each match it accepts.
 * Both paths use the lister's one compiled block and file search, so a lister can serve one call
 * at a time.
 */
#include "core/match_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <new>

#include "core/read_fully.h"
#include "regex/file_search.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

bool IsWordPerfectText(std::string_view text) { return text.substr(0, 4) == std::string_view("\xFF" "WPC", 4); }

// Only a regular file (or a link to one) is read: a FIFO or device put in
// the file's place since the run would block or never end.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Moves a cut at AT back to the start of the UTF-8 sequence it falls in.
size_t SequenceStart(std::string_view text, size_t at) {
  // A sequence has at most four bytes, so three steps back reach its first one, and text that is
  // not UTF-8 loses no more than three. With C3 A9 at 0 and 1, a cut at 1 moves to 0.
  at = std::min(at, text.size());
  for (int back = 0; back < 3 && at > 0 && at < text.size(); ++back) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
    --at;
  }
  return at;
}

// Reads up to SIZE bytes of PATH; false when it cannot be opened, read or
// held.
bool ReadBinaryText(const std::string& path, int64_t size, std::string& text) {
  text.clear();
  if (size <= 0) return IsRegularFile(path);
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could turn it down.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    try {
      // SIZE comes from the request, not from the file as it is now: a file that has grown is read
      // only that far, and one that has shrunk is trimmed to what was read.
      text.resize(static_cast<size_t>(size));
      const ssize_t got = ReadFully(fd, text.data(), text.size(), 0);
      ok = got >= 0;
      text.resize(ok ? static_cast<size_t>(got) : 0);
      text.shrink_to_fit();
    } catch (const std::bad_alloc&) {
      std::string().swap(text);
      ok = false;
    } catch (const std::length_error&) {
      std::string().swap(text);
      ok = false;
    }
  }
  ::close(fd);
  return ok;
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

std::string BoundedLineText(std::string_view line, size_t matchStart, size_t matchEnd,
                            std::string_view ellipsis) {
  if (line.size() <= kLongestShownLine) return std::string(line);
  std::string shown;
  // The second test also keeps matchStart - kShownLead from wrapping and the second piece from
  // overlapping the head. A match that was not located comes as 0, 0 and shows the line's start.
  if (matchEnd <= kLongestShownLine || matchStart < kShownHead + kShownLead) {
    shown.assign(line.substr(0, SequenceStart(line, kLongestShownLine)));
    shown.append(ellipsis);
    return shown;
  }
  shown.assign(line.substr(0, SequenceStart(line, kShownHead)));
  shown.append(ellipsis);
  const size_t from = SequenceStart(line, matchStart - kShownLead);
  // Head and window together stay within kLongestShownLine bytes, the ellipses not counted.
  const size_t to = SequenceStart(line, from + (kLongestShownLine - kShownHead));
  shown.append(line.substr(from, to - from));
  if (to < line.size()) shown.append(ellipsis);
  return shown;
}

struct MatchLister::Impl {
  void ListText(const MatchListRequest& request, int limit, std::vector<MatchLine>& lines);
  void ListBinary(const MatchListRequest& request, int limit, std::vector<MatchLine>& lines);
  // The first match of the memory search in LINE, for a line too long to show.
  void FirstMatch(std::string_view line, size_t& start, size_t& end);

  rx::FileSearch fileSearch;
  RGrepBlock block;
  std::string text;  // a binary file's text, kept for its capacity only when small
};

void MatchLister::Impl::FirstMatch(std::string_view line, size_t& start, size_t& end) {
  start = end = 0;
  if (RGrep(line, line.data(), block) != 1) return;
  start = static_cast<size_t>(block.matchStart - line.data());
  end = static_cast<size_t>(block.matchEnd - line.data());
}

void MatchLister::Impl::ListText(const MatchListRequest& request, int limit,
                                 std::vector<MatchLine>& lines) {
  const int32_t caseFlag = request.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase;
  if (!fileSearch.Compile(request.pattern, caseFlag)) return;
  // A pattern the memory search cannot compile does not stop the listing; long lines are then
  // shown from their start.
  const bool canLocate = CompileRGrep(request.pattern, caseFlag, block) == 0;
  if (!IsRegularFile(request.path) || !fileSearch.Open(request.path)) return;
  std::string_view returned;
  while (static_cast<int>(lines.size()) < limit && fileSearch.NextMatchingLine(returned)) {
    // "N:text\r\n": the number ends at the first colon, the line end goes.
    if (returned.size() >= 2 && returned.substr(returned.size() - 2) == "\r\n") {
      returned.remove_suffix(2);
    }
    // "12:a:b" gives the number 12 and the text a:b; without a colon everything goes into the
    // number and the text stays empty.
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
    size_t start = 0, end = 0;
    if (canLocate) FirstMatch(line, start, end);
    added.Text = BoundedLineText(line, start, end, request.ellipsis);
  }
  fileSearch.Close();
}

void MatchLister::Impl::ListBinary(const MatchListRequest& request, int limit,
                                   std::vector<MatchLine>& lines) {
  const int32_t caseFlag = request.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase;
  if (CompileRGrep(request.pattern, caseFlag, block) != 0) return;
  if (!ReadBinaryText(request.path, request.size, text)) return;
  // Done before the removal, so these bytes turn into spaces even if binaryChars names them.
  if (IsWordPerfectText(text)) {
    std::replace(text.begin(), text.end(), '\x80', ' ');
    std::replace(text.begin(), text.end(), '\xCF', ' ');
  }
  RemoveBytes(text, request.binaryChars);
  // The view, from and the block's match pointers all point into text, which must not change until
  // the loop ends.
  const std::string_view all(text);
  const char* from = all.data();
  while (static_cast<int>(lines.size()) < limit && RGrep(all, from, block) == 1) {
    const size_t start = static_cast<size_t>(block.matchStart - all.data());
    const size_t end = static_cast<size_t>(block.matchEnd - all.data());
    // Advanced before the length test, so a match passed over as too long is not found again; it
    // does not count towards the limit either.
    from = block.matchEnd;
    if (end - start > static_cast<size_t>(std::max(request.maxMatchLen, 0))) continue;
    // For a match near the start the unsigned subtraction would wrap, so the excerpt then begins
    // at 0.
    const size_t first = start > static_cast<size_t>(kBinaryContext) ? start - kBinaryContext : 0;
    const size_t last = std::min(all.size(), end + kBinaryContext);
    lines.push_back({std::string(), std::string(all.substr(first, last - first))});
  }
  // A big file's text is not kept for the next call.
  if (text.capacity() > (size_t{1} << 20)) std::string().swap(text);
}

MatchLister::MatchLister() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as deleting it requires.
MatchLister::~MatchLister() = default;

std::vector<MatchLine> MatchLister::List(const MatchListRequest& request) {
  std::vector<MatchLine> lines;
  // Zero or a negative maxMatches still asks for one line.
  const int limit = std::max(request.maxMatches, 1);
  // An exception skips the Close at the end of ListText, so the handler closes the search itself.
  try {
    if (request.binary) {
      impl_->ListBinary(request, limit, lines);
    } else {
      impl_->ListText(request, limit, lines);
    }
  } catch (const std::bad_alloc&) {
    // What was listed before memory ran out stays.
    impl_->fileSearch.Close();
  }
  return lines;
}

}  // namespace gleaner
