/*
 * Writes a finished result list to one target on the calling thread. Rows pass one at a time
 * through the format's writer, which gathers text in a pending buffer; that buffer is emptied into
 * the sink when it grows large and once more after the tail, and only then is the sink committed.
 * A row's match lines come from the caller when it has them and from a new search of the file
 * otherwise.
 */
#include "core/export/export_file.h"

#include <charconv>

#include "core/export/export_sink.h"

namespace gleaner {
namespace {

constexpr size_t kFlushBytes = size_t{1} << 20;

// from_chars leaves value untouched when it fails, so empty, non-numeric and overflowing text
// gives 0; leading digits are enough, so "12x" gives 12.
int64_t DecimalOrZero(const std::string& text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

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
    outcome.error = ExportFailure(request.target, why);
    return outcome;
  };
  // Written beside the target and renamed over it once whole; a FIFO, a
  // folder or a device in the target's place is refused without being
  // opened (a FIFO would wait for a reader forever).
  ExportSink file(request.outputFd);
  if (!file.Begin(request.target).empty()) return fail(file.Reason());

  const std::unique_ptr<ExportWriter> writer =
      MakeExportWriter(request.format, MatchFinderFor(request.format, request.lines));
  const auto drain = [&](bool always) {
    // This is the writer's own buffer, so clearing it below is what keeps text from being written
    // twice.
    std::string& pending = writer->Pending();
    if (!always && pending.size() < kFlushBytes) return true;
    const bool written = file.Write(pending.data(), pending.size());
    pending.clear();
    return written;
  };

  MatchLister lister;
  writer->Begin(request.search);
  const size_t total = request.rows.size();

  for (size_t done = 0; done < total; ++done) {
    if (progress && !progress(done, total)) {
      file.Discard();
      outcome.status = ExportStatus::Cancelled;
      return outcome;
    }
    const ResultRow& row = request.rows[done];
    const std::vector<MatchLine>* found = request.foundLines ? request.foundLines(done) : nullptr;
    // Declared outside the branch because lines may refer to it until the row is written.
    std::vector<MatchLine> searched;
    if (found == nullptr) searched = lister.List(RowLinesRequest(request.lines, row));
    const std::vector<MatchLine>& lines = found != nullptr ? *found : searched;
    outcome.linesWritten += static_cast<int64_t>(lines.size());
    writer->File(row, lines);
    if (!drain(false)) return fail(file.Reason());
  }
  if (!request.notSearched.empty()) writer->NotSearched(request.notSearched);
  writer->End();
  // The last drain ignores the threshold: a remainder shorter than it would otherwise be missing
  // from the committed file.
  if (!drain(true) || !file.Commit().empty()) return fail(file.Reason());
  if (progress) progress(total, total);
  return outcome;
}

}  // namespace gleaner
