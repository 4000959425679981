// One member's bytes held in memory while it is searched: an anonymous
// in-memory file (memfd), so the per-file search reads it through a
// descriptor exactly as it reads a file on disk, and no file is created,
// written or deleted on the disk for a member that is not kept.
//
// Contract: Start begins the next member; Write appends; once the member
// is whole, Finish readies it to be read: Fd from offset 0 holds exactly
// the member's Size bytes (the pages of an earlier member are written over,
// not given back and taken again), and CopyTo writes them into PART. One
// object is reused for every member of an extraction.
// Failure: Start returns false when no in-memory file can be had (the
// member is then written to the folder as before); Write, Finish and
// CopyTo return an errno value, 0 on success.
// Thread safety: one object per extraction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gleaner {

class PartFile;

class MemberInMemory {
 public:
  MemberInMemory() = default;
  ~MemberInMemory();
  MemberInMemory(const MemberInMemory&) = delete;
  MemberInMemory& operator=(const MemberInMemory&) = delete;

  bool Start();
  int Write(const char* data, size_t size);
  int Finish();
  int Fd() const { return fd_; }
  uint64_t Size() const { return size_; }
  int CopyTo(PartFile& part);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;    // of the member under way
  uint64_t length_ = 0;  // of the file, the longest member since it was emptied
};

}  // namespace gleaner
