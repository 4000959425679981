#include "regex/file_search.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "regex/block_reader.h"
#include "regex/compiled_pattern.h"
#include "regex/line_finder.h"

namespace gleaner::rx {

struct FileSearch::Impl {
  explicit Impl(size_t blockSize) : reader(blockSize) {}

  bool NextLine(std::string_view& line, bool numbered);
  void Begin(int fd, int64_t knownSize = -1);
  void CloseOwnFd();

  std::shared_ptr<const CompiledPattern> pattern;
  std::string patternText;
  int32_t caseFlag = 0;
  Encoding encoding = Encoding::Utf8;
  bool compiled = false;
  std::string compileError;

  BlockReader reader;
  int ownFd = -1;
  bool haveRegion = false;
  size_t pos = 0;
  size_t countedTo = 0;  // line breaks before it are in lineNumber
  int64_t lineNumber = 1;
  int64_t returned = 0;
  LinePace pace;
  std::string out;
};

void FileSearch::Impl::Begin(int fd, int64_t knownSize) {
  reader.Start(fd, knownSize);
  haveRegion = false;
  pos = 0;
  countedTo = 0;
  lineNumber = 1;
  returned = 0;
  pace = LinePace{};
}

void FileSearch::Impl::CloseOwnFd() {
  if (ownFd >= 0) ::close(ownFd);
  ownFd = -1;
  reader.Stop();
}

bool FileSearch::Impl::NextLine(std::string_view& line, bool numbered) {
  if (!pattern) return false;
  while (true) {
    if (haveRegion) {
      const std::string_view region = reader.region();
      size_t ls = 0, le = 0;
      const bool found = pos < region.size() && FindMatchingLine(*pattern, region, pos, &ls, &le, &pace);
      const size_t upTo = found ? ls : region.size();
      if (numbered) lineNumber += std::count(region.begin() + countedTo, region.begin() + upTo, '\n');
      countedTo = upTo;
      if (found) {
        pos = le;
        line = region.substr(ls, le - ls);
        return true;
      }
    }
    if (!reader.NextRegion()) return false;
    haveRegion = true;
    pos = 0;
    countedTo = 0;
  }
}

FileSearch::FileSearch(size_t blockSize) : impl_(std::make_unique<Impl>(blockSize)) {}

FileSearch::~FileSearch() { impl_->CloseOwnFd(); }

bool FileSearch::Compile(std::string_view pattern, int32_t caseFlag, std::string* error) {
  Impl& m = *impl_;
  const Encoding encoding = ResolvedEncoding();
  const bool same = m.compiled && m.patternText == pattern && m.caseFlag == caseFlag && m.encoding == encoding;
  if (!same) {
    m.patternText.assign(pattern);
    m.caseFlag = caseFlag;
    m.encoding = encoding;
    m.compileError.clear();
    m.pattern = CompiledPattern::Compile(pattern, caseFlag, &m.compileError);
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

bool FileSearch::Open(const std::string& path) {
  impl_->CloseOwnFd();
  impl_->ownFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  impl_->Begin(impl_->ownFd);
  return impl_->ownFd >= 0;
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
