// How much memory this process may still take: the kernel's estimate of
// what can be had without swapping (MemAvailable), lowered to the room left
// under the memory limit of each control group from the process's own up
// (the unified hierarchy's memory.max less memory.current, the older
// controller's memory.limit_in_bytes less memory.usage_in_bytes). A shared
// or boxed machine has far less than its memory: work sized by the machine
// would be killed by the group's limit.
//
// Failure: none is raised. What cannot be read or parsed sets no limit;
// with nothing at all readable the answer is nothing.
// Thread-safe; it reads the system each time (a few small files).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gleaner {

// ROOT prefixes every file read, so a test can lay out a fake system.
std::optional<uint64_t> AvailableMemory(const std::string& root = "");

// The MemAvailable line of /proc/meminfo's text, in bytes.
std::optional<uint64_t> MemAvailableOf(std::string_view meminfo);
// A limit and a usage file's texts: the room left (0 when over), nothing
// for no limit ("max", or the older controller's near-2^63 figure).
std::optional<uint64_t> RoomUnder(std::string_view limit, std::string_view usage);

}  // namespace gleaner
