// Unpacks any archive the run collected with the back end its content
// calls for: a ZIP archive ("PK" at its start) through libzip, with the
// password and the zip error texts, every other one through libarchive.
//
// Contract: as TZipMaster::Extract; MASTER's fields, hooks and cancel flag
// serve both back ends. Returns the number of members written.
// Failure: reported through MASTER's OnMessage, as there.
// Thread safety: one master per thread.
#pragma once

#include <functional>
#include <string>

#include "core/search/archives_ahead.h"

#include "core/setup/extract_setup.h"
#include "platform/extract/zipmaster.h"

namespace gleaner {

// Sets MASTER to unpack ARCHIVE into FOLDER with SETUP's password and its
// cap for one archive given ALLOWANCE, what the run's cap still allows.
void Configure(TZipMaster& master, const ExtractSetup& setup, const std::string& archive,
               const std::string& folder, uint64_t allowance);

int UnpackArchive(TZipMaster& master);

// Unpacks as UnpackArchive and says whether the folder is to be searched:
// nothing went wrong, or members were written before the error (its
// message says after which the rest was not).
bool UnpackToSearch(TZipMaster& master);

// Unpacks REQUEST's archive with SETUP on the calling thread, the first
// error ending it as in the window, and gives what it told for the run's
// thread to tell (archives_ahead.h). Safe to call from several threads at
// once.
UnpackReport UnpackReporting(const ExtractSetup& setup, const UnpackRequest& request,
                             const std::function<bool()>& stopAsked);

// Whether the file at PATH opens and starts with "PK".
bool StartsLikeZip(const std::string& path);

}  // namespace gleaner
