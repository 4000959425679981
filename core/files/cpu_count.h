// How many CPUs this process may really keep busy: the CPUs of its affinity
// mask (taskset, a cpuset), lowered to the CPU quota of its control group
// where one is set (a container's --cpus, a systemd CPUQuota), rounded up.
// The machine's CPU count is the wrong default on a shared or boxed machine:
// threads beyond what the process is given only queue for the same CPUs.
//
// The control group is found from the process's /proc/self/cgroup and the
// mounts of /proc/self/mountinfo, for the unified hierarchy (cpu.max) and
// the older cpu controller (cpu.cfs_quota_us / cpu.cfs_period_us); every
// group from the process's own up to the mounted root counts, the tightest
// quota wins.
//
// The searching threads a run starts follow from that count: a worker per
// CPU up to eight, and beyond that three CPUs fewer, left to the walker, the
// run and the rest of the system. More workers there only preempt, with
// their wake-ups, the walker and the run every worker waits for (measured in
// bench/README.md, the read-ahead's design history).
//
// Failure: none is raised. Whatever cannot be read or parsed sets no limit;
// the answer is always at least 1. The affinity is the calling thread's.
// Thread-safe; it reads the system each time (a few small files).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gleaner {

// The CPUs to size a pool of searching threads by.
int AvailableCpus();

// The number of searching threads a Threads value stands for: the value
// itself when above 0; else DefaultSearchingThreads(AvailableCpus()).
int SearchingThreads(int threads);

// The workers for CPUS usable CPUs (at least 1), as above.
int DefaultSearchingThreads(int cpus);

// The CPUs of the calling thread's affinity mask (at least 1).
int AffinityCpus();

// The tightest CPU quota of the process's control groups, in whole CPUs
// rounded up; nothing when none is set. ROOT prefixes every file read
// ("/proc/self/...", the mount points), so a test can lay out a fake system.
std::optional<int> CgroupCpuLimit(const std::string& root = "");

// A cpu.max value ("max 100000", "150000 100000"): the CPUs it allows,
// rounded up; nothing when unlimited or unreadable.
std::optional<int> CpusOfCpuMax(std::string_view cpuMax);
// The older controller's quota and period in microseconds (quota -1 for
// none): as above.
std::optional<int> CpusOfCfsQuota(std::string_view quota, std::string_view period);

}  // namespace gleaner
