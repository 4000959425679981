#include "regex/file_search.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "regex/block_reader.h"
#include "regex/compiled_pattern.h"
#include "regex/line_finder.h"
#include "regex/utf8.h"

namespace gleaner::rx {
namespace {

// A line too long to hold is searched a part at a time. Each part begins
// with the last bytes of the one before (a quarter of the longest line held
// whole, 1 MiB by default), so a match shorter than that is found whole in
// some part; the last bytes of a part (64) are searched with the next one,
// where "$" and "\>" can see the bytes after them; kContext bytes before a
// part's search show "^" and "\<" the character before.
constexpr size_t kContext = 4;
constexpr size_t kCutLineText = size_t{64} << 10;

size_t OverlapFor(size_t longestLine) { return longestLine / 4; }
size_t LookaheadFor(size_t longestLine) { return std::clamp<size_t>(longestLine / 64, kContext, 64); }

// The first bytes of TEXT (the start of a line that goes on past it), at
// most LIMIT, not ending inside a character.
std::string_view CutAtCharacter(std::string_view text, size_t limit) {
  const size_t end = std::min(limit, text.size());
  size_t lead = end;
  for (int back = 0; back < 3 && lead > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[lead - 1])); ++back) {
    --lead;
  }
  if (lead == 0) return text.substr(0, end);
  --lead;  // the last byte that is not a continuation: a lead or a character of its own
  const size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[lead]));
  return text.substr(0, length > 1 && lead + length > end ? lead : end);
}

}  // namespace

struct FileSearch::Impl {
  Impl(size_t blockSize, size_t longestLine)
      : reader(blockSize, longestLine), overlap(OverlapFor(longestLine)), lookahead(LookaheadFor(longestLine)),
        cutLength(std::min(kCutLineText, longestLine)) {}

  bool NextLine(std::string_view& line, bool numbered);
  bool LongLine(std::string_view& line, bool numbered);
  void Begin(int fd, int64_t knownSize = -1);
  void Reset();
  void CloseOwnFd();

  std::shared_ptr<const CompiledPattern> pattern;
  std::string patternText;
  int32_t caseFlag = 0;
  Encoding encoding = Encoding::Utf8;
  bool compiled = false;
  std::string compileError;

  BlockReader reader;
  size_t overlap;
  size_t lookahead;
  size_t cutLength;
  int ownFd = -1;
  bool haveRegion = false;
  size_t pos = 0;
  size_t countedTo = 0;  // line breaks before it are in lineNumber
  int64_t lineNumber = 1;
  int64_t returned = 0;
  LinePace pace;
  std::string out;
  bool longLineDone = false;  // passed a long line whose LF is not yet counted
  std::vector<bool> seen;     // what the parts of a long line matched so far
  std::string cutLine;        // a long line's first bytes, for line mode
};

void FileSearch::Impl::Begin(int fd, int64_t knownSize) {
  reader.Start(fd, knownSize);
  Reset();
}

void FileSearch::Impl::Reset() {
  haveRegion = false;
  pos = 0;
  countedTo = 0;
  lineNumber = 1;
  returned = 0;
  pace = LinePace{};
  longLineDone = false;
}

void FileSearch::Impl::CloseOwnFd() {
  if (ownFd >= 0) ::close(ownFd);
  ownFd = -1;
  reader.Stop();
}

bool FileSearch::Impl::NextLine(std::string_view& line, bool numbered) {
  if (!pattern) return false;
  while (true) {
    if (haveRegion && reader.partial()) {
      if (LongLine(line, numbered)) return true;
      continue;
    }
    if (haveRegion) {
      const std::string_view region = reader.region();
      size_t ls = 0, le = 0;
      // Counting needs only where each matching line ends.
      const bool found =
          pos < region.size() && FindMatchingLine(*pattern, region, pos, numbered ? &ls : nullptr, &le, &pace);
      if (numbered) {
        const size_t upTo = found ? ls : region.size();
        lineNumber += std::count(region.begin() + countedTo, region.begin() + upTo, '\n');
        countedTo = upTo;
      }
      if (found) {
        pos = le;
        if (numbered) line = region.substr(ls, le - ls);
        return true;
      }
    }
    if (longLineDone && numbered) ++lineNumber;
    longLineDone = false;
    if (!reader.NextRegion()) return false;
    haveRegion = true;
    pos = 0;
    countedTo = 0;
  }
}

// The reader holds the first part of a line too long to hold, from its
// start. Searches it part by part until it matches or ends, then passes
// over what is left of it.
bool FileSearch::Impl::LongLine(std::string_view& line, bool numbered) {
  seen.clear();
  if (numbered) cutLine.assign(CutAtCharacter(reader.region(), cutLength));
  size_t from = 0;
  bool holds = false;
  while (true) {
    const std::string_view part = reader.region();
    const bool last = !reader.partial();
    size_t to = part.size();
    if (last && to > 0 && part[to - 1] == '\n') --to;
    if (!last) to = to > lookahead ? to - lookahead : 0;
    if (from <= to && pattern->LinePartSatisfies(part, from, to, seen)) {
      holds = true;
      break;
    }
    if (last) break;
    const size_t keep = std::min(overlap, part.size());
    if (!reader.NextLinePart(keep)) break;
    from = std::min(kContext, keep);
  }
  if (holds) reader.SkipLine();
  longLineDone = true;
  haveRegion = false;
  if (holds) line = numbered ? std::string_view(cutLine) : std::string_view();
  return holds;
}

FileSearch::FileSearch(size_t blockSize, size_t longestLine)
    : impl_(std::make_unique<Impl>(blockSize, longestLine)) {}

FileSearch::~FileSearch() { impl_->CloseOwnFd(); }

bool FileSearch::Compile(std::string_view pattern, int32_t caseFlag, std::string* error) {
  return CompileIn(pattern, caseFlag, error, ResolvedEncoding());
}

bool FileSearch::CompileUtf8(std::string_view pattern, int32_t caseFlag, std::string* error) {
  return CompileIn(pattern, caseFlag, error, Encoding::Utf8);
}

bool FileSearch::CompileIn(std::string_view pattern, int32_t caseFlag, std::string* error, Encoding encoding) {
  Impl& m = *impl_;
  const bool same = m.compiled && m.patternText == pattern && m.caseFlag == caseFlag && m.encoding == encoding;
  if (!same) {
    m.patternText.assign(pattern);
    m.caseFlag = caseFlag;
    m.encoding = encoding;
    m.compileError.clear();
    m.pattern = CompiledPattern::Compile(pattern, caseFlag, &m.compileError, encoding);
    m.compiled = true;
  }
  if (!m.pattern && error != nullptr) *error = m.compileError;
  return m.pattern != nullptr;
}

int64_t FileSearch::CountMatchingLines(int fd, int64_t knownSize) {
  if (fd < 0) return -1;
  impl_->Begin(fd, knownSize);
  return CountRemainingLines();
}

bool FileSearch::ReadFailed() const { return impl_->reader.failed(); }

std::string_view FileSearch::BeginCount(int fd, int64_t knownSize) {
  impl_->Begin(fd, knownSize);
  return fd < 0 ? std::string_view() : impl_->reader.Prime();
}

int64_t FileSearch::CountRemainingLines() {
  int64_t count = 0;
  std::string_view line;
  while (impl_->NextLine(line, false)) ++count;
  return impl_->reader.failed() ? -1 : count;
}

bool FileSearch::Open(const std::string& path) { return Open(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

bool FileSearch::Open(int fd) {
  impl_->CloseOwnFd();
  impl_->ownFd = fd;
  impl_->Begin(impl_->ownFd);
  return impl_->ownFd >= 0;
}

int64_t FileSearch::CountMatchingLines(ByteSource& source) {
  impl_->reader.Start(source);
  impl_->Reset();
  return CountRemainingLines();
}

bool FileSearch::Open(ByteSource& source) {
  impl_->CloseOwnFd();
  impl_->reader.Start(source);
  impl_->Reset();
  return true;
}

bool FileSearch::NextMatchingLine(std::string_view& line) {
  Impl& m = *impl_;
  std::string_view raw;
  if (!m.NextLine(raw, true)) return false;
  if (!raw.empty() && raw.back() == '\n') {
    raw.remove_suffix(1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  }
  m.out.assign(std::to_string(m.lineNumber));
  m.out += ':';
  m.out.append(raw);
  m.out += "\r\n";
  ++m.returned;
  line = m.out;
  return true;
}

int64_t FileSearch::Close() {
  const int64_t returned = impl_->returned;
  impl_->CloseOwnFd();
  impl_->returned = 0;
  return returned;
}

}  // namespace gleaner::rx
