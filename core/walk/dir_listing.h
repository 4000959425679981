// One directory's listing as the walk sees it: the names of its regular
// files (and links to regular files) that match a wildcard mask, and the
// names of its subdirectories (links to directories are not among them, so
// a walk never follows one). Names come unsorted; the walk sorts them.
//
// The directory is read with large getdents64 reads straight from its
// descriptor (no stream, no duplicate descriptor); entries are classified
// from the listing's type field, and only an entry whose type it leaves open,
// or a link whose name matches the mask, costs a stat (which never opens the
// target, so a FIFO cannot block).
//
// Failure: none is raised; what cannot be read ends the listing with the
// names read so far (a directory that cannot be read at all lists nothing),
// and an entry that vanishes is left out.
// Thread-safe on distinct lists; the read buffer is per thread.
#pragma once

#include <fcntl.h>

#include <string_view>

#include "core/walk/name_list.h"

namespace gleaner {

// Flags for opening a directory to walk: read-only, close-on-exec.
inline constexpr int kOpenDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Adds the entries of the directory open at DIRFD to FILES and
// SUBDIRECTORIES. DIRFD's file offset is used up by the read.
void ListDirectory(int dirFd, std::string_view mask, NameList& files, NameList& subdirectories);

// Opens NAME inside the directory open at PARENTFD as a directory, never
// through a link (one swapped in since the listing is refused); -1 on
// failure.
int OpenSubdirectory(int parentFd, const char* name);

}  // namespace gleaner
