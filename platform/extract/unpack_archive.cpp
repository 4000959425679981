/*
 * Picks the back end for an archive by its first two bytes and runs it through a TZipMaster, whose
 * fields must be set before the unpacking starts. UnpackReporting builds a master of its own,
 * collects its messages in a report and cancels at the first error.
 */
#include "platform/extract/unpack_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/extract/extract_codes.h"
#include "platform/extract/libarchive/archive_extraction.h"
#include "platform/extract/zip/zip_extraction.h"

namespace gleaner {

bool StartsLikeZip(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would block here.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char start[2] = {};
  // A file shorter than two bytes fails the count and goes to libarchive.
  const bool zip = pread(fd, start, 2, 0) == 2 && start[0] == 'P' && start[1] == 'K';
  close(fd);
  return zip;
}

void Configure(TZipMaster& master, const ExtractSetup& setup, const std::string& archive,
               const std::string& folder, uint64_t allowance) {
  master.ZipFilename = archive;
  master.ExtrBaseDir = folder;
  master.Password = setup.password;
  master.MaxExtractBytes = setup.MaxExtractBytes(allowance);
}

int UnpackArchive(TZipMaster& master) {
  return master.ExtractWith(StartsLikeZip(master.ZipFilename) ? ExtractZip : ExtractWithLibarchive);
}

bool UnpackToSearch(TZipMaster& master) {
  UnpackArchive(master);
  return master.ErrorCount() == 0 || master.MembersWritten() > 0;
}

UnpackReport UnpackReporting(const ExtractSetup& setup, const UnpackRequest& request,
                             const std::function<bool()>& stopAsked) {
  TZipMaster master;
  Configure(master, setup, request.archive, request.folder, request.allowance);
  UnpackReport report;
  master.StopAsked = stopAsked;
  master.Sink = request.sink;
  master.OnMessage = [&](int code, const std::string& text) {
    report.messages.emplace_back(code, text);
    // Code 0 is a mere note: it is recorded, but neither cancels the run nor marks the archive too
    // large.
    if (code == 0) return;
    report.tooLarge |= code == zipcode::kTooLarge;
    master.Cancel();
  };
  UnpackArchive(master);
  report.membersWritten = master.MembersWritten();
  report.errors = master.ErrorCount();
  return report;
}

}  // namespace gleaner
