/*
 * Writes an export while its rows are still arriving. The caller's thread gathers row texts into a
 * batch and queues it when it is large enough; a writer thread takes the pieces in order and
 * writes them to the sink or, for HTML, to a spool file. Finishing queues the last batch, joins
 * the writer thread, and then writes the remaining parts and commits on the caller's thread. The
 * mutex guards the queue, its byte count and the closing flag, while the sink and spool are used
 * without it, which is sound only because one thread at a time touches them.
 */
#include "core/export/export_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/files/checked_write.h"

namespace gleaner {
namespace {

// Text goes to the writer in pieces of about this size, and the run waits
// once this much is queued, so a disk slower than the search costs memory
// of a few pieces, never of the whole export.
constexpr size_t kPieceBytes = size_t{1} << 20;
constexpr size_t kQueuedBytes = size_t{8} << 20;

class WriterFormatter : public RowFormatter {
 public:
  WriterFormatter(ExportFormat format, const MatchListRequest& lines)
      : writer_(MakeExportWriter(format, MatchFinderFor(format, lines))), lines_(lines) {}
  void Format(const ResultRow& row, const std::vector<MatchLine>* lines, std::string& out) override {
    if (lines == nullptr) {
      listed_ = lister_.List(RowLinesRequest(lines_, row));
      lines = &listed_;
    }
    writer_->File(row, *lines);
    // Cleared only after File, because lines may point at this vector.
    listed_.clear();
    // The text may wait in the read-ahead behind files not yet taken: it
    // keeps no room it does not fill.
    out.assign(writer_->Pending());
    writer_->Pending().clear();
  }

 private:
  std::unique_ptr<ExportWriter> writer_;
  MatchListRequest lines_;
  MatchLister lister_;
  std::vector<MatchLine> listed_;
};

}  // namespace

std::unique_ptr<RowFormatter> MakeRowFormatter(ExportFormat format, const MatchListRequest& lines) {
  return std::make_unique<WriterFormatter>(format, lines);
}

ExportStream::~ExportStream() { Discard(); }

std::string ExportStream::Begin(const ExportDestination& destination) {
  // Joins the writer thread of an earlier export and closes its spool; assigning to writer_ while
  // it is still joinable would end the program.
  Discard();
  destination_ = destination;
  failed_ = false;
  closing_ = false;
  reason_.clear();
  sink_ = std::make_unique<ExportSink>(destination.outputFd);
  if (!sink_->Begin(destination.target).empty()) {
    // The sentence is built before the reset because the reason lives in the sink.
    const std::string sentence = ExportFailure(destination.target, sink_->Reason());
    sink_.reset();
    return sentence;
  }
  if (destination.format == ExportFormat::Html) {
    spool_ = NamelessFile(destination.outputFd < 0 ? FolderOf(destination.target) : std::string());
    if (spool_ < 0) {
      // errno is read before Discard, whose own calls could change it.
      const std::string sentence = ExportFailure(destination.target, std::strerror(errno));
      Discard();
      return sentence;
    }
  } else {
    // These heads are the same whatever the run finds.
    const std::unique_ptr<ExportWriter> head = MakeExportWriter(destination.format);
    head->Begin(ExportSearch{});
    if (!sink_->Write(head->Pending().data(), head->Pending().size())) {
      const std::string sentence = ExportFailure(destination.target, sink_->Reason());
      Discard();
      return sentence;
    }
  }
  here_ = MakeRowFormatter(destination.format, destination.lines);
  // Started last, so the thread finds the sink and spool ready and the failing returns above leave
  // no new thread behind.
  writer_ = std::thread([this] { WriteQueued(); });
  return {};
}

std::shared_ptr<const RowFormatterMaker> ExportStream::Formatters() const {
  // The maker holds its own copies of the format and request, so it does not depend on this stream
  // staying alive.
  return std::make_shared<const RowFormatterMaker>(
      [format = destination_.format, lines = destination_.lines] { return MakeRowFormatter(format, lines); });
}

void ExportStream::Add(std::string&& text) {
  if (!sink_ || Failed()) return;
  try {
    if (batch_.empty()) {
      // Takes over the text's buffer instead of copying it, so a single large row costs no second
      // allocation here.
      batch_.swap(text);
    } else {
      batch_ += text;
    }
    if (batch_.size() >= kPieceBytes) {
      Push(std::move(batch_));
      // A moved-from string has unspecified content, so the next batch starts from a new one.
      batch_ = std::string();
    }
  } catch (const std::bad_alloc&) {
    Fail(std::strerror(ENOMEM));
    batch_ = std::string();
  }
}

void ExportStream::AddRow(const ResultRow& row) {
  if (!sink_ || Failed()) return;
  std::string text;
  try {
    here_->Format(row, nullptr, text);
  } catch (const std::bad_alloc&) {
    Fail(std::strerror(ENOMEM));
    return;
  }
  Add(std::move(text));
}

void ExportStream::Push(std::string&& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The limit is checked before the piece is added, so the queue can pass it by one piece: with
  // just under 8 MiB queued, a 1 MiB piece still goes in. A failure also ends the wait, and the
  // piece is then dropped.
  changed_.wait(lock, [this] { return queuedBytes_ < kQueuedBytes || Failed(); });
  if (Failed()) return;
  queuedBytes_ += text.size();
  queue_.push_back(std::move(text));
  changed_.notify_all();
}

// The writer thread: every piece in the order queued, until Finish or
// Discard closes the queue and it is empty.
void ExportStream::WriteQueued() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
    // Reached with an empty queue only when closing_ is set, so pieces queued before the close are
    // still taken first.
    if (queue_.empty()) return;
    std::string piece = std::move(queue_.front());
    queue_.pop_front();
    // The lock is released during the disk write so that Push can go on queueing. After a failure
    // the remaining pieces are taken but not written, which still lowers the byte count.
    lock.unlock();
    const std::string refused = Failed() ? std::string() : WriteOut(piece);
    lock.lock();
    queuedBytes_ -= piece.size();
    // Failed is asked again because the other thread may have failed while the lock was released;
    // the first reason is the one kept.
    if (!refused.empty() && !Failed()) {
      reason_ = refused;
      failed_ = true;
    }
    changed_.notify_all();
  }
}

std::string ExportStream::WriteOut(const std::string& text) {
  if (spool_ < 0) return sink_->Write(text.data(), text.size()) ? std::string() : sink_->Reason();
  const int error = WriteAll(spool_, text.data(), text.size());
  return error == 0 ? std::string() : std::strerror(error);
}

void ExportStream::Fail(const std::string& why) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!Failed()) reason_ = why;
  failed_ = true;
  changed_.notify_all();
}

void ExportStream::StopWriter() {
  // Makes a second call harmless: after the join, or when no thread was started, there is nothing
  // to wait for.
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    changed_.notify_all();
  }
  writer_.join();
}

// Reads by explicit offset because the spool's own file position stands at its end after the rows
// were written. An interrupted read is repeated at the same offset, and a short read just advances
// it by what arrived.
bool ExportStream::CopySpool() {
  std::string piece(kPieceBytes, '\0');
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(spool_, piece.data(), piece.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Fail(std::strerror(errno));
      return false;
    }
    if (got == 0) return true;
    if (!sink_->Write(piece.data(), static_cast<size_t>(got))) {
      Fail(sink_->Reason());
      return false;
    }
    at += got;
  }
}

ExportOutcome ExportStream::Finish(const ExportSearch& search, const std::vector<NotSearchedFile>& notSearched,
                                   const std::function<bool()>& stopAsked) {
  ExportOutcome outcome;
  if (!sink_) {
    outcome.status = ExportStatus::Failed;
    outcome.error = ExportFailure(destination_.target, "the export was not begun");
    return outcome;
  }
  if (!batch_.empty() && !Failed()) Push(std::move(batch_));
  batch_.clear();
  // From here on this thread alone uses the sink and spool, so the writes below need no lock.
  StopWriter();
  const std::unique_ptr<ExportWriter> tail = MakeExportWriter(destination_.format);
  if (!Failed() && spool_ >= 0) {
    // For HTML nothing has reached the sink yet: the head goes first, then the spooled rows, then
    // the tail from the same writer.
    tail->Begin(search);
    if (!sink_->Write(tail->Pending().data(), tail->Pending().size())) Fail(sink_->Reason());
    tail->Pending().clear();
    if (!Failed()) CopySpool();
  }
  if (!Failed()) {
    if (!notSearched.empty()) tail->NotSearched(notSearched);
    tail->End();
    if (!sink_->Write(tail->Pending().data(), tail->Pending().size())) Fail(sink_->Reason());
  }
  // Asked after all text is written and just before the commit, the last point at which the target
  // can still be left as it was.
  if (!Failed() && stopAsked && stopAsked()) {
    Discard();
    outcome.status = ExportStatus::Cancelled;
    return outcome;
  }
  if (!Failed()) {
    const std::string refused = sink_->Commit();
    if (!refused.empty()) Fail(sink_->Reason());
  }
  if (Failed()) {
    outcome.status = ExportStatus::Failed;
    outcome.error = ExportFailure(destination_.target, reason_);
  }
  // Runs after success too, closing the spool and dropping the sink; a second Finish then reports
  // that the export was not begun.
  Discard();
  return outcome;
}

void ExportStream::Discard() {
  {
    // What is queued is not written only to be removed.
    const std::lock_guard<std::mutex> lock(mutex_);
    // The writer thread may hold one piece already taken from the queue and will subtract its size
    // itself. Setting the count to zero here would make that subtraction wrap around.
    for (const std::string& piece : queue_) queuedBytes_ -= piece.size();
    queue_.clear();
  }
  // Must come before the sink is reset and the spool closed, since the writer thread may still be
  // writing to them.
  StopWriter();
  queuedBytes_ = 0;
  if (sink_) sink_->Discard();
  sink_.reset();
  if (spool_ >= 0) ::close(spool_);
  spool_ = -1;
  here_.reset();
  batch_.clear();
}

}  // namespace gleaner
