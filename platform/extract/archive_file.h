// Opens an archive file for a back end to read.
//
// Contract: OpenArchiveFile takes only a regular file: it opens without
// blocking, so a FIFO or device named like an archive is refused before it
// can block or feed endless data, then sets the descriptor back to
// blocking reads. The caller owns the descriptor.
// Failure: fd is -1, with error the errno of a failed open or stat, or
// notRegularFile set.
// Thread safety: any thread.
#pragma once

#include <cstdint>
#include <string>

namespace gleaner {

struct ArchiveFile {
  int fd = -1;
  uint64_t size = 0;
  int error = 0;
  bool notRegularFile = false;
};

ArchiveFile OpenArchiveFile(const std::string& path);

}  // namespace gleaner
