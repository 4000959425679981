// The export written while the run goes on (the command line's --export):
// each matched file's row and lines are made the export's text on the
// thread that searched the file (Formatters, perfile.h), handed here in
// list order as the run takes them (Add), and appended to the file by a
// writer thread of its own, so the run waits for the disk only when it is
// far ahead of it and each file's text is held only until written. The
// bytes are those WriteExport writes for the same rows, lines and search.
//
// The HTML page opens with the run's summary, known only at the end: its
// rows wait in a nameless file (beside the target) until Finish writes the
// head and copies them after it. The other formats' heads need nothing of
// the run and are written at once.
//
// Contract: Begin checks and opens the target as WriteExport does (the
// same refusals, the same file beside it, a descriptor written straight
// through). Add and AddRow are called on one thread, in list order, between
// Begin and Finish. Finish writes what follows the rows (the head first for
// HTML), the not-searched records and the end, then puts the file in the
// target's place; STOPASKED, when it answers true before the rename, drops
// the export (Cancelled). Discard, and the destructor before Finish, remove
// the file beside the target and leave the target as it was.
//
// Failure: Begin returns the sentence, "Cannot write T: why". A write that
// fails ends the writing: Failed() turns true (the caller may stop its run)
// and Finish returns Failed with that sentence. Memory running out while
// text is queued is a failure too. Nothing is thrown.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/export/export_file.h"
#include "core/export/export_sink.h"
#include "core/search/perfile.h"

namespace gleaner {

class ExportStream {
 public:
  ExportStream() = default;
  ~ExportStream();
  ExportStream(const ExportStream&) = delete;
  ExportStream& operator=(const ExportStream&) = delete;

  std::string Begin(const ExportDestination& destination);
  // What makes each searching thread's formatter (SearchRunInput::formatRows).
  std::shared_ptr<const RowFormatterMaker> Formatters() const;
  // A row's text as a formatter made it.
  void Add(std::string&& text);
  // A row whose text no searching thread made: listed and formatted here.
  void AddRow(const ResultRow& row);
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }
  // The file being written, for a walk that meets it; -1 when the export
  // goes to a descriptor or was not begun.
  int WrittenFd() const { return sink_ ? sink_->Fd() : -1; }
  ExportOutcome Finish(const ExportSearch& search, const std::vector<NotSearchedFile>& notSearched,
                       const std::function<bool()>& stopAsked = {});
  void Discard();

 private:
  void Push(std::string&& text);
  void WriteQueued();
  std::string WriteOut(const std::string& text);  // why it failed, or empty
  void Fail(const std::string& why);
  void StopWriter();
  bool CopySpool();

  ExportDestination destination_;
  std::unique_ptr<ExportSink> sink_;
  int spool_ = -1;  // HTML: the rows until the head is known
  std::unique_ptr<RowFormatter> here_;  // for AddRow, on the caller's thread
  std::string batch_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queue_;
  size_t queuedBytes_ = 0;
  bool closing_ = false;
  std::atomic<bool> failed_{false};
  std::string reason_;  // set by whichever thread failed first, under mutex_
  std::thread writer_;
};

// A formatter of FORMAT's text for one thread: the row and its lines as
// that format's writer writes them (lines listed with LINES when none are
// given).
std::unique_ptr<RowFormatter> MakeRowFormatter(ExportFormat format, const MatchListRequest& lines);

}  // namespace gleaner
