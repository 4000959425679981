// A descriptor table of the calling thread's own, for threads that open and
// close files by the thousand. Every open and every close takes the lock of
// the table it goes to; with a dozen searching threads on the process's one
// table, a fifth of the whole search went to waiting for that lock.
//
// Contract:
//   - OwnDescriptorsOffered() says whether the kernel gives a thread a table
//     of its own (Linux 5.9 and later: close_range with CLOSE_RANGE_UNSHARE);
//     in a ThreadSanitizer build it says no, as that tool takes descriptor
//     numbers for the process's.
//   - TakeOwnDescriptors() gives the calling thread a table of its own the
//     first time it is called on that thread, holding the standard
//     descriptors 0, 1 and 2 alone; later calls change nothing. It answers
//     whether the thread's table is its own.
//   - Once it is, a descriptor the thread opens means nothing to any other
//     thread and one another thread opens means nothing to it: a caller
//     passes paths between such threads, never descriptors. Locks taken by
//     other threads stay as they are; the process's own table is untouched.
//
// Failure: a kernel that does not offer it, or refuses (a sandbox's filter),
// leaves the thread on the shared table, and TakeOwnDescriptors says false.
//
// Thread safety: each call concerns the calling thread alone.
#pragma once

namespace gleaner {

bool OwnDescriptorsOffered();
bool TakeOwnDescriptors();

}  // namespace gleaner
