// Whether a file is an archive other than ZIP that the run unpacks, told
// by its content alone (a name such as "backup.tgz.1" says nothing): the
// signatures of gzip, bzip2, xz, zstd and lz4 streams (also behind a
// skippable frame), 7z, RAR, cpio (new, portable and binary headers), tar
// ("ustar" in its first header) and ISO 9660 images ("CD001" in the first
// volume descriptor). ZIP keeps its own rule (its extension and "PK"), so
// documents that are zip files inside are not taken for archives.
//
// Contract: FIRSTBYTES are the file's first bytes (the run's first look);
// the tar and ISO signatures lie further in and are read from FD with
// pread, only for a file whose first look is binary (by its bytes alone,
// before any guess of a text encoding), so the file position
// and text files are left alone.
// Failure: a read that fails means "no archive".
// Thread safety: pure apart from the reads.
#pragma once

#include <string_view>

namespace gleaner {

bool StartsLikeArchive(std::string_view firstBytes);
bool IsArchiveContent(int fd, std::string_view firstBytes, bool firstLookBinary);

}  // namespace gleaner
