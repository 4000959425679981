// Positioned reads that do not stop at a short read.
//
// ReadFully reads up to LENGTH bytes of FD at OFFSET with pread, retrying
// short reads and EINTR; it returns the number of bytes read (less than
// LENGTH only at the end of the file) or -1 on a read error. The
// descriptor's own offset is left alone. Safe on distinct buffers from any
// thread.
//
// ReadPrefix reads FD from offset 0 to its end or to LIMIT bytes, whichever
// comes first, into BYTES. It trusts no size the file claims (a /proc file
// says 0 and has a line), and grows BYTES as the bytes come, so a short file
// never costs LIMIT bytes of memory. *MORE, when given, tells whether the
// file goes on past LIMIT. False (BYTES empty, errno set) on a read error.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace gleaner {

ssize_t ReadFully(int fd, char* into, size_t length, int64_t offset);

bool ReadPrefix(int fd, int64_t limit, std::string& bytes, bool* more = nullptr);

}  // namespace gleaner
