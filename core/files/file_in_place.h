// A file's bytes rewritten where they are, for the files a new file
// renamed over them would change (more than one link, another owner,
// attributes that cannot be copied, a folder that takes no new file): the
// inode, its owner, mode, links and attributes stay.
//
// Contract: RewriteInPlace makes the file open as FD (for writing, not
// appending) hold NEWBYTES, whose first FROM bytes are those the file holds
// already and are not written again. Space for a file that grows is reserved
// first (fallocate, the size kept), so a full disk is told before a byte is
// changed where the file system can reserve; then the rest is written
// through the checked loop (checked_write.h), the file cut to its new size
// and flushed. Writing the old bytes back the same way restores it.
// ReserveGrowth is that first step alone, for a caller that wants a full
// disk told before it goes further (the reservation stays for the write).
//
// Failure: the errno of the first step that failed (ENOSPC, EDQUOT, EIO,
// EFBIG...), 0 when all went through; after a failure the file may hold
// part of the new bytes, and the caller restores it. Nothing is thrown.
#pragma once

#include <cstdint>
#include <string_view>

namespace gleaner {

int RewriteInPlace(int fd, std::string_view newBytes, int64_t oldSize, int64_t from);
int ReserveGrowth(int fd, int64_t oldSize, int64_t newSize);

}  // namespace gleaner
