/*
 * Works out how many CPUs this process may use and, from that, how many threads search.
 * AvailableCpus takes the smaller of the scheduler's affinity mask and the control group quota,
 * where an empty optional means no limit. The counts that come out are at least 1, so a caller can
 * start that many threads directly.
 */
#include "core/files/cpu_count.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/files/cgroup_files.h"

namespace gleaner {

namespace {

std::optional<int> CpusOf(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  // Rounds a part of a CPU up: 150000 / 100000 gives 1 + 1 = 2. The clamp below keeps a huge quota
  // from overflowing the int.
  const int64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
  return static_cast<int>(std::clamp<int64_t>(cpus, 1, 1 << 20));
}

std::optional<int> Tighter(std::optional<int> a, std::optional<int> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// Every group from the process's own up to the mount's root.
std::optional<int> LimitAlong(const std::string& root, const CgroupHierarchy& hierarchy, const std::string& group) {
  // A parent group's quota also binds the groups below it, so the smallest one on the way up
  // counts.
  std::optional<int> limit;
  ForEachCgroupFolder(root, hierarchy, group, [&](const std::string& folder) {
    if (hierarchy.unified) {
      if (auto text = ReadSmallFile(folder + "cpu.max")) limit = Tighter(limit, CpusOfCpuMax(*text));
    } else {
      auto quota = ReadSmallFile(folder + "cpu.cfs_quota_us");
      auto period = ReadSmallFile(folder + "cpu.cfs_period_us");
      if (quota && period) limit = Tighter(limit, CpusOfCfsQuota(*quota, *period));
    }
  });
  return limit;
}

}  // namespace

std::optional<int> CpusOfCpuMax(std::string_view cpuMax) {
  const std::vector<std::string_view> fields = Fields(Trimmed(cpuMax), ' ');
  // "max 100000" sets no limit, while "50000 100000" gives 1 CPU.
  if (fields.size() != 2 || fields[0] == "max") return std::nullopt;
  const auto quota = ParseInteger(fields[0]);
  const auto period = ParseInteger(fields[1]);
  if (!quota || !period) return std::nullopt;
  return CpusOf(*quota, *period);
}

std::optional<int> CpusOfCfsQuota(std::string_view quota, std::string_view period) {
  const auto q = ParseInteger(quota);
  const auto p = ParseInteger(period);
  if (!q || !p) return std::nullopt;
  return CpusOf(*q, *p);
}

std::optional<int> CgroupCpuLimit(const std::string& root) {
  std::optional<int> limit;
  for (const auto& [hierarchy, group] : ProcessCgroups(root, "cpu"))
    limit = Tighter(limit, LimitAlong(root, hierarchy, group));
  return limit;
}

int AffinityCpus() {
  // The mask may be wider than cpu_set_t on machines of many CPUs: grow it
  // until the system accepts its size.
  for (size_t cpus = CPU_SETSIZE; cpus <= (size_t{1} << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) break;
    const size_t bytes = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(bytes, set);
    if (sched_getaffinity(0, bytes, set) == 0) {
      const int count = CPU_COUNT_S(bytes, set);
      CPU_FREE(set);
      return std::max(1, count);
    }
    CPU_FREE(set);
    // EINVAL says the mask is too small for the kernel, so the next turn doubles it; other errors
    // go to the fallback below, which can report 0 and so is raised to 1.
    if (errno != EINVAL) break;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int AvailableCpus() {
  const int affinity = AffinityCpus();
  const auto quota = CgroupCpuLimit();
  return std::max(1, quota ? std::min(affinity, *quota) : affinity);
}

int SearchingThreads(int threads) {
  if (threads > 0) return threads;
  return DefaultSearchingThreads(AvailableCpus());
}

int DefaultSearchingThreads(int cpus) {
  constexpr int kEveryCpuUpTo = 8;
  constexpr int kLeftToOthers = 3;
  if (cpus <= kEveryCpuUpTo) return std::max(cpus, 1);
  // The floor of 8 keeps a slightly larger machine from getting fewer threads than one with 8
  // CPUs: 9 would give 6 but gets 8, while 16 gives 13.
  return std::max(kEveryCpuUpTo, cpus - kLeftToOthers);
}

}  // namespace gleaner
