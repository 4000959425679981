// The places the drive selector offers: on Windows the drive letters, on
// other systems the mounted file systems that hold the user's files.
//
// Contract: FileSystemMountPoints reads a mount table in the format of
// /proc/self/mounts (device, mount point with octal escapes, type, ...) and
// keeps the mount points of real file systems: kernel and pseudo file
// systems (proc, sysfs, devpts, cgroup, ...) and everything mounted under
// /proc, /sys, /dev and /run are left out. The root comes first, the rest
// sorted, each once. It is pure text work. SystemMountPoints reads the live
// table and also drops entries that are not folders (single bind-mounted
// files).
//
// Failure: an unreadable table or malformed lines give fewer entries; the
// live list always holds at least "/" (or the drive letters on Windows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

std::vector<std::string> FileSystemMountPoints(std::string_view mountTable);

std::vector<std::string> SystemMountPoints();

}  // namespace gleaner
