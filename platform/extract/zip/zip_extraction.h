// The ZIP back end's extraction, over libzip: opens the folder and the
// archive, surveys every member against the limits before anything is
// written (the central directory lists them all), then writes them one by
// one through the shared writer (extract_run.h).
//
// Contract: as TZipMaster::Extract, with JOB's settings: the rules of
// zipmaster.h, the password tried on encrypted members, messages naming a
// "Zip file". Returns the number of members written.
// Failure: every failure is reported to LISTENER and ends the run.
// Thread safety: one call per thread.
#pragma once

#include "platform/extract/extract_job.h"

namespace gleaner {

int ExtractZip(const ExtractJob& job, ExtractListener& listener);

}  // namespace gleaner
