// The CPUs a search sizes its threads by: the affinity mask and the control
// group's quota, whichever is tighter, never below one; and the searching
// threads a Threads value stands for.
#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/files/cpu_count.h"
#include "fixture.h"

using namespace gleaner;

TEST(CpuCount, QuotaValuesRoundUpToWholeCpus) {
  struct Case {
    const char* cpuMax;
    std::optional<int> cpus;
  };
  const Case cases[] = {
      {"max 100000\n", std::nullopt}, {"200000 100000\n", 2}, {"150000 100000", 2},
      {"50000 100000\n", 1},          {"0 100000", std::nullopt}, {"", std::nullopt},
      {"garbage", std::nullopt},      {"100000", std::nullopt}, {"100000 0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CpusOfCpuMax(c.cpuMax), c.cpus) << c.cpuMax;
  EXPECT_EQ(CpusOfCfsQuota("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(CpusOfCfsQuota("350000\n", "100000\n"), 4);
  EXPECT_EQ(CpusOfCfsQuota("x", "100000"), std::nullopt);
}

// A fake system: the process's groups, the mounts, and the groups' files.
TEST(CpuCount, TheTightestQuotaAlongTheProcessGroupsCounts) {
  fixture::TempFolder system;
  const std::string root = system.Root().substr(0, system.Root().size() - 1);
  system.Write("proc/self/mountinfo",
               "36 27 0:32 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
               "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
               "38 36 0:34 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"
               "46 36 0:42 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n");
  system.Write("proc/self/cgroup", "4:memory:/box\n2:cpu,cpuacct:/box/inner\n0::/slice/app\n");
  // The unified hierarchy: the parent's 3 CPUs bind the child's unlimited.
  system.Write("sys/fs/cgroup/unified/slice/cpu.max", "300000 100000\n");
  system.Write("sys/fs/cgroup/unified/slice/app/cpu.max", "max 100000\n");
  EXPECT_EQ(CgroupCpuLimit(root), 3);
  // The older controller's tighter quota wins.
  system.Write("sys/fs/cgroup/cpu,cpuacct/box/inner/cpu.cfs_quota_us", "150000\n");
  system.Write("sys/fs/cgroup/cpu,cpuacct/box/inner/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(CgroupCpuLimit(root), 2);
  // The memory controller's group is not the CPU's.
  system.Write("sys/fs/cgroup/memory/box/cpu.cfs_quota_us", "100000\n");
  system.Write("sys/fs/cgroup/memory/box/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(CgroupCpuLimit(root), 2);
}

TEST(CpuCount, AContainerMountShowsItsOwnGroupAsRoot) {
  fixture::TempFolder system;
  const std::string root = system.Root().substr(0, system.Root().size() - 1);
  // Inside a container the mount shows the container's group as "/" of the
  // mount, or the hierarchy's part the container was given.
  system.Write("proc/self/mountinfo", "50 40 0:30 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
  system.Write("proc/self/cgroup", "0::/docker/abc\n");
  system.Write("sys/fs/cgroup/cpu.max", "250000 100000\n");
  EXPECT_EQ(CgroupCpuLimit(root), 3);
  // A group outside the mounted part says nothing.
  system.Write("proc/self/cgroup", "0::/other\n");
  EXPECT_EQ(CgroupCpuLimit(root), std::nullopt);
}

TEST(CpuCount, NothingReadableSetsNoLimit) {
  fixture::TempFolder empty;
  EXPECT_EQ(CgroupCpuLimit(empty.Root()), std::nullopt);
}

TEST(CpuCount, TheAffinityMaskBoundsTheCount) {
  const int all = AvailableCpus();
  EXPECT_GE(all, 1);
  EXPECT_LE(all, AffinityCpus());
  // On a thread of its own (the mask is per thread), pinned to one CPU.
  int pinned = 0;
  std::thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    pinned = AvailableCpus();
  }).join();
  EXPECT_EQ(pinned, 1);
}

TEST(SearchingThreads, ZeroMeansTheDefaultForTheCpusTheProcessHas) {
  EXPECT_EQ(SearchingThreads(1), 1);
  EXPECT_EQ(SearchingThreads(5), 5);
  EXPECT_EQ(SearchingThreads(40), 40);
  EXPECT_EQ(SearchingThreads(0), DefaultSearchingThreads(AvailableCpus()));
  EXPECT_EQ(SearchingThreads(-3), SearchingThreads(0));
  // A worker per CPU up to eight, then three CPUs left to the walker and the run.
  const std::pair<int, int> table[] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 8},
                                       {9, 8}, {11, 8}, {12, 9}, {15, 12}, {64, 61}};
  for (const auto& [cpus, workers] : table) EXPECT_EQ(DefaultSearchingThreads(cpus), workers) << cpus;
}
