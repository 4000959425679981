// The directory walk. Each directory is listed once (dir_listing.h); the
// listing's type field sorts entries into files and subdirectories, so the
// common case costs no stat at all. Lists are reused level by level for the
// whole walk: the file list is emptied before the walk descends, so one is
// enough; subdirectory lists live while their subtrees are walked, so there
// is one per depth.
//
// Every directory is opened relative to its parent's descriptor and every
// file relative to its directory's, so no path is ever resolved whole: a
// tree of any depth and any path length is walked, and a directory swapped
// for a link during the walk is not followed.
#include "core/walk/treescan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>

#include "core/walk/dir_listing.h"
#include "core/walk/name_list.h"

namespace gleaner {
namespace {

constexpr int kOpenDirectory = kOpenDirectoryFlags;

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "./";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

}  // namespace

std::string WalkStart(const std::string& directory) {
  std::string start = directory.empty() ? CurrentDirectory() : directory;
  if (start.back() != '/') start += '/';
  return start;
}

int OpenDirectoryPath(const std::string& path) {
  const int fd = open(path.c_str(), kOpenDirectory);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  int at = open(path[0] == '/' ? "/" : ".", kOpenDirectory);
  std::string component;
  for (size_t from = 0; at >= 0 && from < path.size();) {
    size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    if (slash > from) {
      component.assign(path, from, slash - from);
      const int next = openat(at, component.c_str(), kOpenDirectory);
      close(at);
      at = next;
    }
    from = slash + 1;
  }
  return at;
}

// One directory of the walk under way, at one depth.
struct TTreeScanner::Level {
  NameList subdirectories;
  size_t next = 0;        // the next subdirectory to enter
  size_t pathLength = 0;  // of the directory's path, with its '/'
  int fd = -1;
  // Set when fd was closed to bound the descriptors held: who the
  // directory was, so that reopening it through ".." can be checked.
  bool closedEarly = false;
  dev_t device = 0;
  ino_t inode = 0;
  FolderRulesPtr rules;  // in force in this directory, when the walk has Rules

  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

struct TTreeScanner::Walk {
  NameCollation collation;
  NameList files;
  std::deque<Level> levels;  // by depth; a deque keeps references valid as it grows
  std::string path;          // the directory being handled, ending in '/'
  std::string name;          // a subdirectory's name, NUL-terminated for openat

  ~Walk() {
    for (Level& level : levels) level.Close();
  }
};

void TTreeScanner::Scan() {
  searchInProgress_ = true;
  fileFound_.clear();
  InitialDirectory = WalkStart(InitialDirectory);
  KeepScanning = true;

  Walk walk;
  Walk* const outer = std::exchange(walk_, &walk);
  walk.path = InitialDirectory;  // a handler may change the property
  WalkTree(walk);
  walk_ = outer;
  searchInProgress_ = false;
}

// Pre-order without recursion, so the depth of the tree costs heap, never
// stack: a level is entered (its events and files) when it is reached, and
// left (OnDirectoryDone) when its last subdirectory is done.
void TTreeScanner::WalkTree(Walk& walk) {
  if (!EnterDirectory(walk, 0)) return;
  size_t depth = 0;
  for (;;) {
    Level& level = walk.levels[depth];
    if (level.next < level.subdirectories.size()) {
      walk.name.assign(level.subdirectories[level.next++]);
      walk.path.resize(level.pathLength);
      walk.path.append(walk.name).push_back('/');
      if (EnterDirectory(walk, depth + 1)) ++depth;
      continue;
    }
    level.subdirectories.Clear();
    if (OnDirectoryDone) OnDirectoryDone(*this);
    LeaveDirectory(walk, depth);
    if (depth == 0) return;
    --depth;
  }
}

bool TTreeScanner::EnterDirectory(Walk& walk, size_t depth) {
  if (ProcessMessages) ProcessMessages();
  if (!KeepScanning) return false;
  fileFound_ = walk.path;
  if (OnDirectoryFound) OnDirectoryFound(*this);

  if (walk.levels.size() <= depth) walk.levels.resize(depth + 1);
  Level& level = walk.levels[depth];
  level.subdirectories.Clear();
  level.next = 0;
  level.pathLength = walk.path.size();
  level.closedEarly = false;
  if (depth == 0) {
    level.fd = OpenDirectoryPath(walk.path);
  } else {
    // Not through a link: the entry was listed as a directory, and one
    // swapped for a link since then is not followed.
    const int parentFd = walk.levels[depth - 1].fd;
    level.fd = OpenSubdirectory(parentFd, walk.name.c_str());
  }
  directoryError_ = level.fd < 0 ? errno : 0;
  BoundOpenLevels(walk, depth);

  walk.files.Clear();
  if (level.fd >= 0) ListDirectory(level.fd, FileMask, walk.files, level.subdirectories);
  skipped_ = NameTally{};
  if (Rules && level.fd >= 0) {
    level.rules = Rules->Enter(depth == 0 ? nullptr : walk.levels[depth - 1].rules, level.fd, walk.path, skipped_);
    Rules->Filter(level.rules.get(), walk.path, walk.files, level.subdirectories, skipped_);
  }
  if (OnDirectoryListed) {
    subdirectoryCount_ = level.subdirectories.size();
    OnDirectoryListed(*this);
  }
  ReportFiles(walk, level);
  level.subdirectories.Sort(walk.collation);
  return true;
}

void TTreeScanner::ReportFiles(Walk& walk, const Level& level) {
  NameList& files = walk.files;
  files.Sort(walk.collation);
  if (OnFileFound) {
    for (size_t i = 0; i < files.size(); ++i) {
      fileFound_.assign(walk.path).append(files[i]);
      fileNameOffset_ = walk.path.size();
      fileDirectoryFd_ = level.fd;
      OnFileFound(*this);
    }
  }
  fileDirectoryFd_ = -1;
  files.Clear();
}

// Holds at most kMaxOpenLevels descriptors however deep the tree: the
// shallowest open level is closed, to be reopened from its child when the
// walk climbs back to it.
void TTreeScanner::BoundOpenLevels(Walk& walk, size_t depth) {
  if (depth < kMaxOpenLevels) return;
  Level& shallow = walk.levels[depth - kMaxOpenLevels];
  if (shallow.fd < 0) return;
  struct stat st;
  if (fstat(shallow.fd, &st) == 0) {
    shallow.closedEarly = true;
    shallow.device = st.st_dev;
    shallow.inode = st.st_ino;
  }
  shallow.Close();
}

void TTreeScanner::LeaveDirectory(Walk& walk, size_t depth) {
  Level& level = walk.levels[depth];
  if (depth > 0) {
    Level& parent = walk.levels[depth - 1];
    if (parent.fd < 0 && parent.closedEarly && level.fd >= 0) {
      const int fd = openat(level.fd, "..", kOpenDirectory);
      struct stat st;
      if (fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == parent.device && st.st_ino == parent.inode) {
        parent.fd = fd;
        parent.closedEarly = false;
      } else if (fd >= 0) {
        close(fd);
      }
    }
    // Moved away during the walk: what is left of it cannot be reached
    // safely, so its remaining subdirectories are passed over.
    if (parent.fd < 0) parent.next = parent.subdirectories.size();
  }
  level.Close();
  level.rules.reset();
}

}  // namespace gleaner
