// How many bytes one extraction may still write.
//
// Contract: the budget starts at the smaller of the caller's cap and the
// free space of the target file system less a reserve (64 MiB, or 5% of
// the file system when that is smaller, so small file systems stay usable),
// and shrinks by every byte actually written, and whenever Limit finds the
// free space less the reserve smaller still. Take refuses a chunk that does
// not fit and leaves the budget unchanged.
// Failure: none; an unknown free space counts as none left.
// Thread safety: one object per thread.
#pragma once

#include <cstdint>

namespace gleaner {

class ExtractBudget {
 public:
  ExtractBudget(uint64_t cap, uint64_t freeBytes, uint64_t fileSystemBytes);

  uint64_t Remaining() const { return remaining_; }
  bool Fits(uint64_t bytes) const { return bytes <= remaining_; }
  bool Take(uint64_t bytes);
  // Shrinks the budget to the free space now less the reserve, should
  // that have become smaller (other programs write too).
  void Limit(uint64_t freeBytes, uint64_t fileSystemBytes);

  static uint64_t Reserve(uint64_t fileSystemBytes);

 private:
  uint64_t remaining_;
};

}  // namespace gleaner
