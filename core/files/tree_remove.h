// Removes one file, symbolic link or whole folder from the disk, for the
// delete operation of ShellFileOp and for DeleteOnePath.
//
// Contract: a symbolic link, wherever it appears (the path itself or any
// entry inside the tree), is removed as a link and never followed, so files
// outside the tree always survive. Folders are opened with O_NOFOLLOW and
// emptied through their descriptors, which keeps that true even if an entry
// is swapped for a link while the removal runs. A folder the user owns that
// lacks write or search permission for its owner is granted it first, so
// read-only trees unpacked from archives can still be removed. Trailing
// slashes are ignored; "/", an empty path and a last component of "." or
// ".." are refused (Failed) before anything is touched.
//
// Failure: the result says whether the path is gone, was not there, or could
// not be removed completely (whatever could be removed is gone).
//
// Thread safety: no shared state; concurrent calls on disjoint trees are fine.
#pragma once

#include <string>

namespace gleaner {

enum class RemovalResult { Removed, Missing, Failed };

#ifndef _WIN32
RemovalResult RemoveTree(const std::string& path);
#endif

}  // namespace gleaner
