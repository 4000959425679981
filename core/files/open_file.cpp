#include "core/files/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <utility>

namespace gleaner {
namespace {

constexpr int kAlways = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int FlagsFor(OpenFor purpose) {
  switch (purpose) {
    case OpenFor::Reading: return O_RDONLY;
    case OpenFor::Writing: return O_WRONLY | O_TRUNC;
    case OpenFor::Locking: return O_RDWR;
  }
  return O_RDONLY;
}

// Runs CALL(folder descriptor, name) for PATH: with the whole path when the
// system takes it in one call, else after opening each folder on the way in
// turn, as the walk reached the file. Returns what CALL returns, -1 with
// errno when a folder on the way cannot be opened.
template <typename Call>
int AtPath(const std::string& path, Call call) {
  const int direct = call(AT_FDCWD, path.c_str());
  if (direct >= 0 || errno != ENAMETOOLONG) return direct;
  int at = open(!path.empty() && path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  size_t start = 0;
  for (;;) {
    while (start < path.size() && path[start] == '/') ++start;
    const size_t slash = path.find('/', start);
    if (at < 0) return -1;
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    size_t rest = slash;
    while (rest != std::string::npos && rest < path.size() && path[rest] == '/') ++rest;
    if (slash == std::string::npos || rest >= path.size()) {
      // The last name; a trailing slash asks for a folder, as it does in one call.
      const std::string last = slash == std::string::npos ? name : name + "/";
      const int result = call(at, last.c_str());
      const int saved = errno;
      close(at);
      errno = saved;
      return result;
    }
    const int next = openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int saved = errno;
    close(at);
    errno = saved;
    at = next;
    start = rest;
  }
}

int OpenPath(const std::string& path, int flags, mode_t mode = 0) {
  return AtPath(path, [&](int at, const char* name) { return openat(at, name, flags, mode); });
}

bool StatPath(const std::string& path, struct stat& info, int flags) {
  return AtPath(path, [&](int at, const char* name) { return fstatat(at, name, &info, flags); }) == 0;
}

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

std::string KindOfNonRegular(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return {};
    case S_IFIFO: return "a FIFO";
    case S_IFDIR: return "a folder";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a link";
    default: return "not a file";
  }
}

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) close(fd_);
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept { *this = std::move(other); }

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    notRegular_ = other.notRegular_;
    path_ = std::move(other.path_);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

int OpenedFile::Release() { return std::exchange(fd_, -1); }

std::string OpenedFile::Message() const {
  if (fd_ >= 0) return {};
  const std::string file = "The file \"" + path_ + "\" ";
  if (notRegular_) return file + reason_.substr(3) + ".";  // "it is a FIFO..." -> "is a FIFO..."
  return file + "cannot be opened: " + reason_ + ".";
}

OpenedFile OpenNamedFile(const std::string& path, OpenFor purpose) {
  OpenedFile opened;
  opened.path_ = path;
  const int flags = kAlways | FlagsFor(purpose);
  int fd = OpenPath(path, flags);
  int error = errno;
  bool dangling = false;
  if (fd < 0 && error == ENOENT && purpose != OpenFor::Reading) {
    // O_EXCL refuses to create through a link, so a dangling one says so
    // instead of making a file wherever it points.
    fd = OpenPath(path, flags | O_CREAT | O_EXCL, 0666);
    error = errno;
    struct stat own {};
    dangling = fd < 0 && error == EEXIST && StatPath(path, own, AT_SYMLINK_NOFOLLOW) && S_ISLNK(own.st_mode);
    if (fd < 0 && error == EEXIST && !dangling) {  // made by someone else just now
      fd = OpenPath(path, flags);
      error = errno;
    }
  }
  struct stat info {};
  if (fd >= 0) {
    if (fstat(fd, &info) != 0) {
      error = errno;
      close(fd);
      fd = -1;
    } else if (!S_ISREG(info.st_mode)) {
      close(fd);
      fd = -1;
      error = EINVAL;
      opened.notRegular_ = true;
    }
  } else if (!dangling && StatPath(path, info, 0) && !S_ISREG(info.st_mode)) {
    // A FIFO without a reader refuses a writer (ENXIO), a folder any
    // writer (EISDIR): what it is says more than why the open failed.
    error = EINVAL;
    opened.notRegular_ = true;
  }
  if (fd < 0) {
    opened.error_ = error;
    if (opened.notRegular_) {
      opened.reason_ = "it is " + KindOfNonRegular(info.st_mode) + ", not a regular file";
    } else if (dangling) {
      opened.reason_ = "it is a link to a file that does not exist";
      opened.notRegular_ = true;
    } else {
      opened.reason_ = SystemReason(error);
    }
    return opened;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  opened.fd_ = fd;
  return opened;
}

bool OpenNamedFile(QFile& file, const QString& path, OpenFor purpose, QString* message) {
  OpenedFile opened = OpenNamedFile(QFile::encodeName(path).toStdString(), purpose);
  if (!opened) {
    if (message != nullptr) *message = QString::fromStdString(opened.Message());
    return false;
  }
  const QIODevice::OpenMode mode = purpose == OpenFor::Reading   ? QIODevice::ReadOnly
                                   : purpose == OpenFor::Writing ? QIODevice::WriteOnly
                                                                 : QIODevice::ReadWrite;
  file.setFileName(path);
  if (!file.open(opened.Fd(), mode, QFileDevice::AutoCloseHandle)) {
    if (message != nullptr) *message = file.errorString();
    return false;
  }
  opened.Release();
  return true;
}

}  // namespace gleaner
