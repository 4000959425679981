// Where an archive's members go when they are searched as they are
// unpacked instead of from a folder unpacked first: the extractor hands
// each member, in archive order, to the run's side once its bytes are
// whole, and writes a member's copy into the extraction folder only when
// that side asks for it.
//
// Contract: Wants is asked of every member's name before its bytes are
// read (false: they are read past, counted and checked as ever, and not
// searched). A wanted member is held in memory when NeedsFile says no and
// it fits MemoryBudget; Searched then gets it open at FD (offset 0, SIZE
// bytes, last written MODIFIED) and answers whether its copy is to stand in
// the folder under NAME. A member too large for the budget, or one that
// NeedsFile, is written to the folder first as before and handed over with
// FD -1 (the file is there under NAME). CopyFailed tells that a copy asked
// for could not be written (the extractor reported why).
// Failure: none of its own; the extractor reports its failures as before.
// Thread safety: one sink serves one extraction, on the extractor's thread;
// the run reads what it gathered only once the extraction is over.
// Header-only, so the extractor's layer needs no link to core.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace gleaner {

class MemberSink {
 public:
  virtual bool Wants(const std::string& name) = 0;
  virtual bool NeedsFile(const std::string& name) = 0;
  virtual uint64_t MemoryBudget() const = 0;
  virtual bool Searched(const std::string& name, int fd, uint64_t size, std::time_t modified) = 0;
  virtual void CopyFailed(const std::string& name) = 0;

 protected:
  ~MemberSink() = default;
};

}  // namespace gleaner
