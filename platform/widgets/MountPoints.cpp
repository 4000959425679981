/*
 * Turns the system's mount table into the list of places to offer. FileSystemMountPoints filters
 * the text line by line, and SystemMountPoints feeds it the live table and checks the results
 * against the disk; on Windows the drive list is used instead.
 */
#include "platform/widgets/MountPoints.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/widgets/FolderListing.h"

#ifdef _WIN32
#include <QDir>
#include <QFileInfo>
#endif

namespace gleaner {
namespace {

// Types must match exactly. Plain tmpfs is not listed, so one mounted on /tmp is kept, while one
// under /run is dropped by its path.
bool IsPseudoFileSystem(const std::string& type) {
  static const std::set<std::string> pseudo{
      "proc",      "sysfs",    "devpts",   "devtmpfs",    "cgroup",     "cgroup2",
      "securityfs", "debugfs", "tracefs",  "pstore",      "bpf",        "mqueue",
      "hugetlbfs", "configfs", "fusectl",  "binfmt_misc", "autofs",     "nsfs",
      "rpc_pipefs", "efivarfs", "selinuxfs", "ramfs",     "fuse.gvfsd-fuse", "fuse.portal"};
  return pseudo.count(type) != 0;
}

bool IsUnderSystemFolder(const std::string& mountPoint) {
  for (const char* root : {"/proc", "/sys", "/dev", "/run"}) {
    const std::string prefix = root;
    // The added slash keeps the match to whole folder names: /dev and /dev/shm match, /devices
    // does not.
    if (mountPoint == prefix || mountPoint.rfind(prefix + "/", 0) == 0) return true;
  }
  return false;
}

// The mount table writes blanks, tabs, newlines and backslashes as \ooo.
std::string UnescapeMountField(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // A full escape needs three octal digits after the backslash; anything shorter or different is
    // copied as it stands. "My\040Disk" becomes "My Disk", as octal 040 is 32, a blank.
    const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                       std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                                   [](char c) { return c >= '0' && c <= '7'; });
    if (octal) {
      text.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8)));
      // With the loop's own step this passes all four characters of the escape.
      i += 3;
    } else {
      text.push_back(field[i]);
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> FileSystemMountPoints(std::string_view mountTable) {
  // The set sorts the points and merges one that is mounted several times.
  std::set<std::string> others;
  bool hasRoot = false;
  std::istringstream lines{std::string(mountTable)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    // Unescaping must follow the split into fields, or a blank in a folder name would cut the path
    // short.
    mountPoint = UnescapeMountField(mountPoint);
    if (mountPoint.empty() || mountPoint.front() != '/') continue;
    if (IsPseudoFileSystem(type) || IsUnderSystemFolder(mountPoint)) continue;
    if (mountPoint == "/") {
      hasRoot = true;
    } else {
      others.insert(mountPoint);
    }
  }
  std::vector<std::string> points;
  if (hasRoot) points.push_back("/");
  points.insert(points.end(), others.begin(), others.end());
  return points;
}

std::vector<std::string> SystemMountPoints() {
  std::vector<std::string> points;
#ifdef _WIN32
  for (const QFileInfo& drive : QDir::drives()) points.push_back(drive.absolutePath().toStdString());
#else
  std::ifstream table("/proc/self/mounts");
  std::stringstream text;
  text << table.rdbuf();
  for (const std::string& point : FileSystemMountPoints(text.str())) {
    if (IsFolder(point)) points.push_back(point);
  }
  // An unreadable table leaves the list empty, and this line then supplies the root. The root,
  // when present, is already first, so testing the front is enough.
  if (points.empty() || points.front() != "/") points.insert(points.begin(), "/");
#endif
  return points;
}

}  // namespace gleaner
