// A file's bytes as they are stored, as a byte source for the line search
// or the decoder: read with pread from a starting offset (the descriptor's
// own offset is left alone), the file's first bytes taken from what the
// caller read of them already instead of being read again.
//
// Contract: Read hands out the bytes from FROM on, in order, until the
// file's end; HELD, when given, is the file's bytes from offset 0, and
// HELDISWHOLE says the file ends where they do (a first block that came
// back short), which spares the read that would only report the end.
//
// Failure: Read returns -1 when a read fails, and Error() then tells the
// errno. Not thread-safe; the descriptor and HELD are not owned and must
// outlive it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

#include "regex/block_reader.h"

namespace gleaner {

class FileBytes : public rx::ByteSource {
 public:
  explicit FileBytes(int fd, int64_t from = 0, std::string_view held = {}, bool heldIsWhole = false)
      : fd_(fd), held_(held), heldIsWhole_(heldIsWhole), at_(from) {}

  ssize_t Read(char* buf, size_t capacity) override;
  int Error() const { return error_; }

 private:
  int fd_;
  std::string_view held_;
  bool heldIsWhole_;
  int64_t at_;
  int error_ = 0;
};

}  // namespace gleaner
