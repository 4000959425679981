/*
 * Turns the inotify events of a folder tree into two sets of changed paths, relative to the root.
 * Start opens the descriptor and has AddTree watch the folders, filling the map from watch number
 * to folder. Read uses that map to name an event's folder and calls AddTree again for folders that
 * appear. Take runs Read, then hands over and empties the sets; once broken_ is set, it drops them
 * and returns false.
 */
#include "platform/watch/tree_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gleaner {
namespace {

constexpr uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                             IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// File systems whose files may change without an event here: shared over
// a network, or served by a process (FUSE).
bool ChangesFromElsewhere(const std::string& path) {
  struct statfs fs;
  // A failed statfs counts as a change from elsewhere, so doubt ends in a broken watch, not in
  // missed changes.
  if (statfs(path.c_str(), &fs) != 0) return true;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
    case 0x47504653:  // GPFS
      return true;
    default:
      return false;
  }
}

std::string Join(const std::string& folder, const char* name) {
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

}  // namespace

std::unique_ptr<TreeWatch> TreeWatch::Start(const std::string& root, std::string& why) {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    why = std::string("inotify: ") + std::strerror(errno);
    return nullptr;
  }
  std::string trimmed = root;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // The watch owns fd from here on, so its destructor closes it on the null return below.
  std::unique_ptr<TreeWatch> watch(new TreeWatch(fd, trimmed));
  // The root is tried on its own because AddTree skips a folder that is gone and would report
  // success for a missing root. Adding it again there yields the same watch number.
  if (inotify_add_watch(fd, trimmed.c_str(), kEvents) < 0) {
    why = trimmed + ": " + std::strerror(errno);
    return nullptr;
  }
  watch->broken_ = !watch->AddTree("");
  return watch;
}

TreeWatch::~TreeWatch() { close(fd_); }

bool TreeWatch::AddTree(const std::string& relative) {
  std::vector<std::string> pending{relative};
  while (!pending.empty()) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    const std::string path = folder.empty() ? root_ : (root_ == "/" ? "/" : root_ + "/") + folder;
    const int wd = inotify_add_watch(fd_, path.c_str(), kEvents);
    if (wd < 0) {
      // Gone or no longer a folder: its parent's watch told of that.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      return false;
    }
    // A folder already watched keeps its number, so after a move from "a" to "b" this replaces the
    // old name and later events are told under "b".
    watched_[wd] = folder;
    if (ChangesFromElsewhere(path)) return false;
    // Listed after the watch is in place, so a folder made meanwhile is
    // either listed here or told by an event.
    DIR* dir = opendir(path.c_str());
    if (!dir) {
      if (errno == ENOENT || errno == ENOTDIR) continue;
      return false;
    }
    while (const dirent* entry = readdir(dir)) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      bool isFolder = entry->d_type == DT_DIR;
      // Some file systems leave the type unknown; the entry is then examined itself, without
      // following a link.
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st;
        isFolder = fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      if (isFolder) pending.push_back(Join(folder, name));
    }
    closedir(dir);
  }
  return true;
}

void TreeWatch::Read() {
  alignas(inotify_event) char buffer[64 * 1024];
  while (!broken_) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // The descriptor does not block, so EAGAIN means the queue is empty.
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      broken_ = true;
      return;
    }
    for (ssize_t at = 0; at < got && !broken_;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // len counts the name with its zero padding: a 16-byte header and a len of 16 put the next
      // event 32 bytes on.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        broken_ = true;
        break;
      }
      const auto watch = watched_.find(event->wd);
      if (watch == watched_.end()) {
        // The kernel's last word on a watch no longer in the map costs nothing; another event
        // there has a path that cannot be told.
        if (event->mask & IN_IGNORED) continue;
        broken_ = true;
        break;
      }
      const std::string folder = watch->second;
      if (event->mask & IN_IGNORED) {
        watched_.erase(watch);
        continue;
      }
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
        if (folder.empty()) broken_ = true;
        folders_.insert(folder);
        continue;
      }
      // An event about the watched folder itself carries no name, so there is no entry to report.
      if (event->len == 0 || event->name[0] == '\0') continue;
      const std::string path = Join(folder, event->name);
      if (event->mask & IN_ISDIR) {
        folders_.insert(path);
        // Files already inside the new folder are not added singly; the folder's own path stands
        // for them.
        if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && !AddTree(path)) broken_ = true;
      } else {
        files_.insert(path);
      }
    }
  }
}

bool TreeWatch::Take(std::vector<std::string>& files, std::vector<std::string>& folders) {
  Read();
  if (broken_) {
    files_.clear();
    folders_.clear();
    return false;
  }
  files.assign(files_.begin(), files_.end());
  folders.assign(folders_.begin(), folders_.end());
  files_.clear();
  folders_.clear();
  return true;
}

}  // namespace gleaner
