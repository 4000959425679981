// The one loop every write of the program to a file goes through: the
// settings file, printed documents, exports, a replace's new text, its
// backups and journal, an undo's restored bytes.
//
// Contract: WriteAll writes all SIZE bytes of DATA to FD from its offset;
// WriteAllAt writes them at OFFSET with pwrite, the descriptor's offset left
// alone. Both loop over short writes and EINTR, so a write that took only
// part of the bytes is carried on from where it stopped, never counted as
// done. A write that takes no byte at all is taken as the disk being full.
// SyncFile flushes FD to the disk; SyncFolder flushes the folder that holds
// PATH, so a rename done in it survives a crash. StartWriteBack asks the
// system to begin writing FD's bytes to the disk now, without waiting, so
// that a SyncFile of many files later finds most of them written; it is a
// hint and tells nothing (the SyncFile after it tells).
//
// Failure: each returns 0 when everything went through, else the errno of
// the first failure (ENOSPC, EDQUOT, EIO, EFBIG, EBADF...); the bytes
// before it may be on the file. Nothing is thrown. Safe from any thread on
// distinct descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gleaner {

int WriteAll(int fd, const char* data, size_t size);
int WriteAllAt(int fd, const char* data, size_t size, int64_t offset);
int SyncFile(int fd);
void StartWriteBack(int fd);
int SyncFolder(const std::string& path);

// The folder part of PATH ("." when it has none, "/" for a file at the root).
std::string FolderOf(const std::string& path);

}  // namespace gleaner
