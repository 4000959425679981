/*
 * Works out a memory budget as the smallest of several figures, each of which may be missing.
 * AvailableMemory starts from the system-wide estimate and lowers it with RoomUnder for each
 * control group folder visited. With 8 GiB available and a group at 1.5 of its 2 GiB, the answer
 * is 512 MiB.
 */
#include "core/files/memory_room.h"

#include <algorithm>
#include <sstream>

#include "core/files/cgroup_files.h"

namespace gleaner {

namespace {

// An empty value means no limit known, not zero, so the other one wins; two empty ones stay empty.
std::optional<uint64_t> Tighter(std::optional<uint64_t> a, std::optional<uint64_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

std::optional<uint64_t> MemAvailableOf(std::string_view meminfo) {
  std::istringstream lines{std::string(meminfo)};
  for (std::string line; std::getline(lines, line);) {
    constexpr std::string_view kName = "MemAvailable:";
    if (line.compare(0, kName.size(), kName) != 0) continue;
    std::string_view value = Trimmed(std::string_view(line).substr(kName.size()));
    if (value.size() < 3 || value.substr(value.size() - 3) != " kB") return std::nullopt;
    const auto kilobytes = ParseInteger(value.substr(0, value.size() - 3));
    // The bound keeps the product below in range: 2^52 kB times 1024 is 2^62 bytes.
    if (!kilobytes || *kilobytes < 0 || *kilobytes > (int64_t{1} << 52)) return std::nullopt;
    return static_cast<uint64_t>(*kilobytes) * 1024;
  }
  return std::nullopt;
}

std::optional<uint64_t> RoomUnder(std::string_view limit, std::string_view usage) {
  if (Trimmed(limit) == "max") return std::nullopt;
  const auto cap = ParseInteger(limit);
  const auto used = ParseInteger(usage);
  // The older controller writes "no limit" as the largest page multiple
  // below 2^63.
  if (!cap || !used || *cap < 0 || *used < 0 || *cap >= (int64_t{1} << 62)) return std::nullopt;
  // Usage can stand above a limit: 1200 used of 1000 gives 0, where a plain unsigned difference
  // would be huge.
  return *used >= *cap ? 0 : static_cast<uint64_t>(*cap - *used);
}

std::optional<uint64_t> AvailableMemory(const std::string& root) {
  std::optional<uint64_t> room;
  if (auto meminfo = ReadSmallFile(root + "/proc/meminfo")) room = MemAvailableOf(*meminfo);
  for (const auto& [hierarchy, group] : ProcessCgroups(root, "memory")) {
    const bool unified = hierarchy.unified;
    ForEachCgroupFolder(root, hierarchy, group, [&](const std::string& folder) {
      auto limit = ReadSmallFile(folder + (unified ? "memory.max" : "memory.limit_in_bytes"));
      auto usage = ReadSmallFile(folder + (unified ? "memory.current" : "memory.usage_in_bytes"));
      // A folder lacking either file is passed over, and the figure found so far stands.
      if (limit && usage) room = Tighter(room, RoomUnder(*limit, *usage));
    });
  }
  return room;
}

}  // namespace gleaner
