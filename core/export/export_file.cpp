#include "core/export/export_file.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

#include "core/files/file_beside.h"

#include "regex/ygrep.h"

namespace gleaner {
namespace {

constexpr size_t kFlushBytes = size_t{1} << 20;

int64_t DecimalOrZero(const std::string& text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Failure(const std::string& target, const std::string& why) {
  return "Cannot write " + target + ": " + why;
}

// The matches on a line, as the search marks them: the memory search over
// the line with its line end, so a pattern that ends the line still finds.
SpanFinder MatchFinder(const MatchListRequest& lines) {
  auto block = std::make_shared<RGrepBlock>();
  if (CompileRGrep(lines.pattern, lines.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase,
                   *block) != 0) {
    return {};
  }
  return [block, buffer = std::string()](std::string_view text) mutable {
    buffer.assign(text).append("\r\n");
    MatchSpans spans;
    const std::string_view all = buffer;
    const char* from = all.data();
    while (spans.size() < 1000 && RGrep(all, from, *block) == 1) {
      const size_t start = static_cast<size_t>(block->matchStart - all.data());
      const size_t end = std::min(static_cast<size_t>(block->matchEnd - all.data()), text.size());
      if (start < end) spans.emplace_back(start, end);
      from = block->matchEnd;
    }
    return spans;
  };
}

// Where the text goes: a file beside the target, renamed over it once whole,
// or a descriptor written straight through.
class ExportSink {
 public:
  explicit ExportSink(int fd) : fd_(fd) {}
  // A read-only target is refused, as the shell's '>' refuses it.
  std::string Begin(const std::string& target) {
    return fd_ < 0 ? file_.Begin(target, FileBeside::ReadOnly::Refuse) : std::string();
  }
  bool Write(const char* data, size_t size) {
    if (fd_ < 0) return file_.Write(data, size);
    for (size_t done = 0; done < size;) {
      const ssize_t put = ::write(fd_, data + done, size - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        reason_ = std::strerror(put < 0 ? errno : ENOSPC);
        return false;
      }
      done += static_cast<size_t>(put);
    }
    return true;
  }
  std::string Commit() { return fd_ < 0 ? file_.Commit() : std::string(); }
  void Discard() {
    if (fd_ < 0) file_.Discard();
  }
  const std::string& Reason() const { return fd_ < 0 ? file_.Reason() : reason_; }

 private:
  int fd_;
  FileBeside file_;
  std::string reason_;
};

}  // namespace

MatchListRequest RowLinesRequest(const MatchListRequest& templ, const ResultRow& row) {
  MatchListRequest request = templ;
  request.path = RowFilePath(row);
  request.binary = row.Type == "B";
  request.size = DecimalOrZero(row.Size);
  return request;
}

ExportOutcome WriteExport(const ExportRequest& request, const ExportProgress& progress) {
  ExportOutcome outcome;
  const auto fail = [&](const std::string& why) {
    outcome.status = ExportStatus::Failed;
    outcome.error = Failure(request.target, why);
    return outcome;
  };
  // Written beside the target and renamed over it once whole; a FIFO, a
  // folder or a device in the target's place is refused without being
  // opened (a FIFO would wait for a reader forever).
  ExportSink file(request.outputFd);
  if (!file.Begin(request.target).empty()) return fail(file.Reason());

  const std::unique_ptr<ExportWriter> writer =
      MakeExportWriter(request.format, request.format == ExportFormat::Html ? MatchFinder(request.lines)
                                                                              : SpanFinder());
  const auto drain = [&](bool always) {
    std::string& pending = writer->Pending();
    if (!always && pending.size() < kFlushBytes) return true;
    const bool written = file.Write(pending.data(), pending.size());
    pending.clear();
    return written;
  };

  MatchLister lister;
  writer->Begin(request.search);
  const size_t total = request.rows.size();
  const bool found = request.foundLines.size() == total;
  for (size_t done = 0; done < total; ++done) {
    if (progress && !progress(done, total)) {
      file.Discard();
      outcome.status = ExportStatus::Cancelled;
      return outcome;
    }
    const ResultRow& row = request.rows[done];
    std::vector<MatchLine> searched;
    if (!found) searched = lister.List(RowLinesRequest(request.lines, row));
    const std::vector<MatchLine>& lines = found ? request.foundLines[done] : searched;
    outcome.linesWritten += static_cast<int64_t>(lines.size());
    writer->File(row, lines);
    if (!drain(false)) return fail(file.Reason());
  }
  if (!request.notSearched.empty()) writer->NotSearched(request.notSearched);
  writer->End();
  if (!drain(true) || !file.Commit().empty()) return fail(file.Reason());
  if (progress) progress(total, total);
  return outcome;
}

}  // namespace gleaner
