// The control groups a process sits in and the files of their limits, as
// the kernel mounts them, for the limits a process must keep within (its
// CPU quota, its memory).
//
// Contract: CgroupHierarchies lists the mounts of /proc/self/mountinfo that
// carry CONTROLLER: the unified hierarchy (cgroup2) always, an older one
// when its options name the controller. CgroupOf gives the process's group
// in such a hierarchy from /proc/self/cgroup ("0::/path", or
// "N:cpu,cpuacct:/path"). ForEachCgroupFolder calls VISIT with the folder of
// every group from the process's own up to the mount's root, each ending in
// '/' and prefixed with ROOT (so a test can lay out a fake system).
// Failure: none is raised: what cannot be read gives nothing (no
// hierarchies, no group, no folder), so sets no limit.
// Thread-safe; it reads the system each time (a few small files).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

struct CgroupHierarchy {
  bool unified = false;
  std::string hierarchyRoot;  // the part of the hierarchy the mount shows
  std::string mountPoint;
};

std::vector<CgroupHierarchy> CgroupHierarchies(const std::string& mountinfo, std::string_view controller);
std::optional<std::string> CgroupOf(const std::string& procCgroup, bool unified, std::string_view controller);
void ForEachCgroupFolder(const std::string& root, const CgroupHierarchy& hierarchy, const std::string& group,
                         const std::function<void(const std::string& folder)>& visit);

// Each hierarchy carrying CONTROLLER that the process's group is in, with
// that group: what ForEachCgroupFolder walks.
std::vector<std::pair<CgroupHierarchy, std::string>> ProcessCgroups(const std::string& root,
                                                                   std::string_view controller);

// A small system file whole; nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path);
// A decimal integer with blanks around it; nothing for anything else.
std::optional<int64_t> ParseInteger(std::string_view text);
std::string_view Trimmed(std::string_view text);
std::vector<std::string_view> Fields(std::string_view line, char separator);

}  // namespace gleaner
