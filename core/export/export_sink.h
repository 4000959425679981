// Where an export's text goes: a file beside the target, renamed over it
// once whole (core/files/file_beside.h), or a descriptor the caller holds
// (standard output), written straight through. Every write goes through
// the checked write path (core/files/checked_write.h).
//
// Contract: Begin checks and opens (a read-only target is refused, as the
// shell's '>' refuses it); Write appends; Commit renames the whole file
// over the target; Discard, and the destructor before a Commit, remove the
// file beside and leave the target as it was. A descriptor is neither
// renamed nor closed.
//
// Failure: Begin and Commit return a non-empty text and Write returns
// false, with Reason saying why ("No space left on device"). One object
// per export, one thread at a time.
#pragma once

#include <cstddef>
#include <string>

#include "core/files/file_beside.h"

namespace gleaner {

class ExportSink {
 public:
  explicit ExportSink(int fd) : fd_(fd) {}
  std::string Begin(const std::string& target);
  bool Write(const char* data, size_t size);
  std::string Commit();
  void Discard();
  int Fd() const { return fd_ < 0 ? file_.Fd() : -1; }  // the file beside the target
  const std::string& Reason() const { return fd_ < 0 ? file_.Reason() : reason_; }

 private:
  int fd_;
  FileBeside file_;
  std::string reason_;
};

// The sentence an export that failed is told with: "Cannot write T: WHY".
std::string ExportFailure(const std::string& target, const std::string& why);

// A file with no name, for text that must wait for what comes before it:
// made in FOLDER (or, when FOLDER is empty or cannot hold one, the system's
// temporary folder), gone once closed. -1 when none can be made, errno set.
int NamelessFile(const std::string& folder);

}  // namespace gleaner
