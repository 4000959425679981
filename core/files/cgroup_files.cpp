/*
 * Turns the kernel's mount table and the process's group list into the folders where control group
 * limits are found. ProcessCgroups reads both files, CgroupHierarchies picks the mounts that fit a
 * controller and CgroupOf pairs each with the process's group; ForEachCgroupFolder then walks from
 * that group up to the mount. Trimmed and Fields return views, so the text they are given must
 * outlive their results.
 */
#include "core/files/cgroup_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace gleaner {

namespace {

// Far beyond any mount table or limit file; what is past it is left unread.
constexpr size_t kSmallFileLimit = size_t{64} << 20;

// Calls TAKE with every line of TEXT, without its line feed.
template <class Take>
void ForEachLine(std::string_view text, Take take) {
  // "a\n\nb" gives "a", "" and "b"; a final line feed adds no empty line after it.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    take(text.substr(0, end));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

// Read straight from the descriptor: a stream's set-up (its locale and
// buffers) cost more than the reads, and every search start reads these.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char block[4096];
  bool failed = false;
  // Reads until read returns 0 instead of asking for the size first, because files under /proc
  // report a size of 0. An error midway discards the text read so far, so it never passes for a
  // short file.
  while (text.size() < kSmallFileLimit) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    failed = got < 0;
    if (got <= 0) break;
    text.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return text;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  text = Trimmed(text);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12x" stops early and is refused, as are "max", an empty text
  // and a number too large for int64_t. "-1" passes.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> Fields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t end = line.find(separator, start);
    // An empty field is kept: "a,,b" gives three fields, and an empty line gives one.
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

namespace {

bool ListHas(std::string_view commaList, std::string_view item) {
  // Compares whole entries, so "cpu" is found in "cpu,cpuacct" but not in "cpuset".
  for (std::string_view entry : Fields(commaList, ',')) {
    if (entry == item) return true;
  }
  return false;
}

}  // namespace

std::vector<CgroupHierarchy> CgroupHierarchies(const std::string& mountinfo, std::string_view controller) {
  std::vector<CgroupHierarchy> found;
  ForEachLine(mountinfo, [&](std::string_view line) {
    // id parent dev root mountpoint options [optional...] - fstype source superoptions
    const std::vector<std::string_view> fields = Fields(line, ' ');
    // The optional fields before the dash vary in number, so what follows is counted from the
    // dash. In "30 25 0:26 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2 rw", dash[1] is the type
    // and dash[3] the last field.
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) return;
    const std::string_view type = dash[1];
    const std::string_view superOptions = dash[3];
    CgroupHierarchy hierarchy;
    if (type == "cgroup2") {
      hierarchy.unified = true;
    } else if (type != "cgroup" || !ListHas(superOptions, controller)) {
      return;
    }
    hierarchy.hierarchyRoot = std::string(fields[3]);
    hierarchy.mountPoint = std::string(fields[4]);
    found.push_back(std::move(hierarchy));
  });
  return found;
}

std::optional<std::string> CgroupOf(const std::string& procCgroup, bool unified, std::string_view controller) {
  std::optional<std::string> group;
  ForEachLine(procCgroup, [&](std::string_view line) {
    if (group) return;
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) return;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    // For "0::/app" the colons are at 1 and 2, so the controllers are empty and the group is
    // "/app". Later colons stay in the group's path.
    const bool isUnified = line.substr(0, first) == "0" && controllers.empty();
    if (unified ? isUnified : ListHas(controllers, controller)) group = std::string(line.substr(second + 1));
  });
  return group;
}

void ForEachCgroupFolder(const std::string& root, const CgroupHierarchy& hierarchy, const std::string& group,
                         const std::function<void(const std::string& folder)>& visit) {
  std::string relative = group;
  const std::string& mounted = hierarchy.hierarchyRoot;
  if (mounted != "/") {
    // A mount that shows a part of the hierarchy the process is outside of
    // says nothing about the process's group.
    if (relative.compare(0, mounted.size(), mounted) != 0 ||
        (relative.size() > mounted.size() && relative[mounted.size()] != '/')) {
      return;
    }
    // A mount of "/box" turns group "/box/app" into "/app"; "/boxes" was refused above, since the
    // character after the prefix is not '/'.
    relative.erase(0, mounted.size());
  }
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  // "/a/b" visits "/a/b/", "/a/" and "/" under the mount point. The group must begin with '/', so
  // that the cuts end at an empty text, which is the mount itself.
  while (true) {
    visit(root + hierarchy.mountPoint + relative + "/");
    if (relative.empty()) return;
    relative.erase(relative.rfind('/'));
  }
}

std::vector<std::pair<CgroupHierarchy, std::string>> ProcessCgroups(const std::string& root,
                                                                   std::string_view controller) {
  std::vector<std::pair<CgroupHierarchy, std::string>> groups;
  const auto procCgroup = ReadSmallFile(root + "/proc/self/cgroup");
  const auto mountinfo = ReadSmallFile(root + "/proc/self/mountinfo");
  if (!procCgroup || !mountinfo) return groups;
  for (CgroupHierarchy& hierarchy : CgroupHierarchies(*mountinfo, controller))
    if (auto group = CgroupOf(*procCgroup, hierarchy.unified, controller))
      groups.emplace_back(std::move(hierarchy), std::move(*group));
  return groups;
}

}  // namespace gleaner
