// The memory a process may still take: MemAvailable, lowered to the room
// under each of its control groups' limits, whichever is tightest.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/files/memory_room.h"
#include "fixture.h"

using namespace gleaner;

TEST(MemoryRoom, ValuesAreReadAsTheKernelWritesThem) {
  EXPECT_EQ(MemAvailableOf("MemTotal:       32000000 kB\nMemFree: 1 kB\nMemAvailable:   2048 kB\n"), 2048u * 1024);
  EXPECT_EQ(MemAvailableOf("MemTotal: 1 kB\n"), std::nullopt);
  EXPECT_EQ(MemAvailableOf("MemAvailable: lots\n"), std::nullopt);
  struct Case {
    const char* limit;
    const char* usage;
    std::optional<uint64_t> room;
  };
  const Case cases[] = {
      {"max\n", "100\n", std::nullopt},
      {"1000\n", "400\n", 600},
      {"1000\n", "1200\n", 0},
      {"9223372036854771712\n", "5000\n", std::nullopt},  // the older controller's "no limit"
      {"", "1", std::nullopt},
      {"100", "x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RoomUnder(c.limit, c.usage), c.room) << c.limit << " " << c.usage;
}

// A fake system: the process's groups, the mounts, and the groups' files.
TEST(MemoryRoom, TheTightestRoomAlongTheProcessGroupsCounts) {
  fixture::TempFolder system;
  const std::string root = system.Root().substr(0, system.Root().size() - 1);
  system.Write("proc/meminfo", "MemTotal: 64000000 kB\nMemAvailable: 8000000 kB\n");
  EXPECT_EQ(AvailableMemory(root), uint64_t{8000000} * 1024);
  system.Write("proc/self/mountinfo",
               "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
               "38 36 0:34 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"
               "46 36 0:42 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n");
  system.Write("proc/self/cgroup", "4:memory:/box\n2:cpu,cpuacct:/other\n0::/slice/app\n");
  // The unified hierarchy: the parent's limit binds the unlimited child.
  system.Write("sys/fs/cgroup/unified/slice/memory.max", "3000000000\n");
  system.Write("sys/fs/cgroup/unified/slice/memory.current", "1000000000\n");
  system.Write("sys/fs/cgroup/unified/slice/app/memory.max", "max\n");
  system.Write("sys/fs/cgroup/unified/slice/app/memory.current", "900000000\n");
  EXPECT_EQ(AvailableMemory(root), uint64_t{2000000000});
  // The older controller's tighter room wins; the CPU controller's group
  // says nothing of memory.
  system.Write("sys/fs/cgroup/memory/box/memory.limit_in_bytes", "1500000000\n");
  system.Write("sys/fs/cgroup/memory/box/memory.usage_in_bytes", "1000000000\n");
  system.Write("sys/fs/cgroup/cpu,cpuacct/other/memory.limit_in_bytes", "1\n");
  system.Write("sys/fs/cgroup/cpu,cpuacct/other/memory.usage_in_bytes", "0\n");
  EXPECT_EQ(AvailableMemory(root), uint64_t{500000000});
}

TEST(MemoryRoom, NothingReadableSetsNoLimit) {
  fixture::TempFolder empty;
  EXPECT_EQ(AvailableMemory(empty.Root()), std::nullopt);
}
