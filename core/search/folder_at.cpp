/*
 * Keeps the last folder's text beside its descriptor, so one string comparison decides whether a
 * file needs a new open.
 */
#include "core/search/folder_at.h"

#include <fcntl.h>
#include <cerrno>
#include <unistd.h>

#include <string_view>

#include "core/walk/treescan.h"

namespace gleaner {

FolderAt::~FolderAt() { Close(); }

void FolderAt::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // Left in place, the text would match the next file's folder and stop it being reopened.
  folder_.clear();
}

FileAt FolderAt::At(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return FileAt{AT_FDCWD, path.c_str()};
  // With the slash kept, "/a" gives the folder "/", not an empty text.
  const std::string_view folder(path.data(), slash + 1);
  if (folder_.empty() || folder != folder_) {
    Close();
    folder_.assign(folder);
    fd_ = open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENAMETOOLONG) fd_ = OpenDirectoryPath(folder_);
  }
  if (fd_ < 0) return FileAt{AT_FDCWD, path.c_str()};
  return FileAt{fd_, path.c_str() + slash + 1};
}

}  // namespace gleaner
