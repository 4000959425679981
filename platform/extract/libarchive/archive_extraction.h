// The back end for the archives other than ZIP, over libarchive, held to
// the rules of zipmaster.h: every member flat in the folder under the last
// component of its name, numbered when an earlier member took that name,
// never through what stands there; folders passed over; links, devices and
// FIFOs not created (code 0); bytes counted as they are unpacked against
// the job's byte cap and the free space, entries against its member cap; a
// member holding more data than it declares is an error. Entries are read
// in the archive's order, each once, so a compressed stream is never held
// whole.
//
// A single compressed file (gzip, bzip2, xz, zstd, lz4 ...) is one member
// named like the archive without its compression suffix ("notes.txt.gz"
// gives "notes.txt", "logs.tgz" would be a tar). An encrypted member is
// passed over with a code-0 message saying so; the rest are unpacked.
//
// Contract: as TZipMaster::Extract, with JOB's settings (no password:
// nothing encrypted is read), messages naming an "Archive". Returns the
// number of members written.
// Failure: every error is reported to LISTENER and ends the run; members
// written before it stay in the folder, for the caller to delete with it.
// Thread safety: one call per thread.
#pragma once

#include <string>

#include "platform/extract/extract_job.h"

namespace gleaner {

int ExtractWithLibarchive(const ExtractJob& job, ExtractListener& listener);

// The name a single compressed file's content is unpacked under: the
// archive's file name without a compression suffix, or the whole name
// when it has none of them.
std::string RawMemberName(const std::string& archivePath);

}  // namespace gleaner
