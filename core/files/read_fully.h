// Positioned reads that do not stop at a short read.
//
// ReadFully reads up to LENGTH bytes of FD at OFFSET with pread, retrying
// short reads and EINTR; it returns the number of bytes read (less than
// LENGTH only at the end of the file) or -1 on a read error. The
// descriptor's own offset is left alone. Safe on distinct buffers from any
// thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace gleaner {

ssize_t ReadFully(int fd, char* into, size_t length, int64_t offset);

}  // namespace gleaner
