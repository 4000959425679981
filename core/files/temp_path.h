// The folder under which extraction folders are made, and the removal of
// such folders that earlier runs of the program left behind.
//
// Contract: off Windows, MakePrivateTempPath creates a new folder of mode
// 0700 with an unpredictable name ("gleaner-XXXXXX", by mkdtemp) inside the
// system's temporary folder and returns its path ending in '/'; every call
// makes a new one. Inside it the file "gleaner.lock" holds the process id
// and stays locked (flock) by this process until ReleasePrivateTempPath or
// the process's end, however it ends; the file appears already locked, so
// no other process ever sees it unlocked while its owner lives. On Windows
// it returns the user's temporary folder as GetTempPathA reports it, ending
// in '\', whatever its length, and locks nothing.
//
// RemoveAbandonedTempPaths removes, from SYSTEMTEMP (the system's temporary
// folder when empty), every folder named "gleaner-" and six characters that
// belongs to this user, is no link, and holds a "gleaner.lock" that no
// process holds: the folder of a run that ended without cleaning up (killed,
// crashed, the machine stopped). A folder still locked is kept, also one of
// this process; one without a lock file is not known to be ours and is kept.
// Returns the number removed.
//
// Failure: MakePrivateTempPath gives an empty string when no folder can be
// found or made (a folder whose lock cannot be taken, where the file system
// has no locks, is still returned: it is only never removed by another
// run). RemoveAbandonedTempPaths passes over what it cannot read or remove.
//
// Thread safety: safe to call from any thread.
#pragma once

#include <string>

namespace gleaner {

std::string MakePrivateTempPath();

// Lets go of the lock of PATH (as MakePrivateTempPath returned it), after the
// folder was removed; a path it does not know is ignored.
void ReleasePrivateTempPath(const std::string& path);

int RemoveAbandonedTempPaths(const std::string& systemTemp = {});

}  // namespace gleaner
