/*
 * Sends an export's bytes either to a descriptor the caller owns or to a file that takes the
 * target's place on commit; the sign of fd_ picks the way in each method. With a descriptor,
 * beginning, committing and discarding do nothing, so bytes already written there stay written.
 */
#include "core/export/export_sink.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files/checked_write.h"

namespace gleaner {

std::string ExportSink::Begin(const std::string& target) {
  return fd_ < 0 ? file_.Begin(target, FileBeside::ReadOnly::Refuse) : std::string();
}

bool ExportSink::Write(const char* data, size_t size) {
  if (fd_ < 0) return file_.Write(data, size);
  const int error = WriteAll(fd_, data, size);
  if (error != 0) reason_ = std::strerror(error);
  return error == 0;
}

std::string ExportSink::Commit() { return fd_ < 0 ? file_.Commit() : std::string(); }

void ExportSink::Discard() {
  if (fd_ < 0) file_.Discard();
}

std::string ExportFailure(const std::string& target, const std::string& why) {
  return "Cannot write " + target + ": " + why;
}

int NamelessFile(const std::string& folder) {
  if (!folder.empty()) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  // A file system without O_TMPFILE: a named file, unlinked at once.
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gleaner-export-XXXXXX";
  // mkostemp replaces the X's in place, so name must be writable, and unlink then finds the real
  // path in it.
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

}  // namespace gleaner
