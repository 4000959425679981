// The status of an open file, for the call made once per file searched.
//
// glibc answers fstat with fstatat(fd, "", AT_EMPTY_PATH), so the kernel
// copies and looks up an empty name for each call; where the system keeps
// the plain fstat call (x86-64), it is made directly, which goes straight
// to the open file. On a tree of small files that name was a quarter of
// what fstat cost.
//
// Contract: as fstat: 0 and ST filled in, or -1 with errno set.
// Thread safety: none needed.
#pragma once

struct stat;

namespace gleaner {

int StatOpenFile(int fd, struct stat& st);

}  // namespace gleaner
