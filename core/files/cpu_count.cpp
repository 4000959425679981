#include "core/files/cpu_count.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace gleaner {

namespace {

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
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
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> CpusOf(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  const int64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
  return static_cast<int>(std::clamp<int64_t>(cpus, 1, 1 << 20));
}

std::vector<std::string_view> Fields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

bool ListHas(std::string_view commaList, std::string_view item) {
  for (std::string_view entry : Fields(commaList, ',')) {
    if (entry == item) return true;
  }
  return false;
}

// One mounted hierarchy that carries the CPU quota.
struct CpuHierarchy {
  bool unified = false;
  std::string hierarchyRoot;  // the part of the hierarchy the mount shows
  std::string mountPoint;
};

std::vector<CpuHierarchy> CpuHierarchies(const std::string& mountinfo) {
  std::vector<CpuHierarchy> found;
  std::istringstream lines(mountinfo);
  for (std::string line; std::getline(lines, line);) {
    // id parent dev root mountpoint options [optional...] - fstype source superoptions
    const std::vector<std::string_view> fields = Fields(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
    const std::string_view type = dash[1];
    const std::string_view superOptions = dash[3];
    CpuHierarchy hierarchy;
    if (type == "cgroup2") {
      hierarchy.unified = true;
    } else if (type != "cgroup" || !ListHas(superOptions, "cpu")) {
      continue;
    }
    hierarchy.hierarchyRoot = std::string(fields[3]);
    hierarchy.mountPoint = std::string(fields[4]);
    found.push_back(std::move(hierarchy));
  }
  return found;
}

// The process's group in the unified hierarchy ("0::/path") or in the one
// holding the cpu controller ("N:cpu,cpuacct:/path").
std::optional<std::string> GroupPath(const std::string& procCgroup, bool unified) {
  std::istringstream lines(procCgroup);
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
    const bool isUnified = line.compare(0, first, "0") == 0 && controllers.empty();
    if (unified ? isUnified : ListHas(controllers, "cpu")) return line.substr(second + 1);
  }
  return std::nullopt;
}

std::optional<int> Tighter(std::optional<int> a, std::optional<int> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// Every group from the process's own up to the mount's root.
std::optional<int> LimitAlong(const std::string& root, const CpuHierarchy& hierarchy, const std::string& group) {
  std::string relative = group;
  const std::string& mounted = hierarchy.hierarchyRoot;
  if (mounted != "/") {
    // A mount that shows a part of the hierarchy the process is outside of
    // says nothing about the process's group.
    if (relative.compare(0, mounted.size(), mounted) != 0 ||
        (relative.size() > mounted.size() && relative[mounted.size()] != '/')) {
      return std::nullopt;
    }
    relative.erase(0, mounted.size());
  }
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  std::optional<int> limit;
  while (true) {
    const std::string folder = root + hierarchy.mountPoint + relative + "/";
    if (hierarchy.unified) {
      if (auto text = ReadSmallFile(folder + "cpu.max")) limit = Tighter(limit, CpusOfCpuMax(*text));
    } else {
      auto quota = ReadSmallFile(folder + "cpu.cfs_quota_us");
      auto period = ReadSmallFile(folder + "cpu.cfs_period_us");
      if (quota && period) limit = Tighter(limit, CpusOfCfsQuota(*quota, *period));
    }
    if (relative.empty()) return limit;
    relative.erase(relative.rfind('/'));
  }
}

}  // namespace

std::optional<int> CpusOfCpuMax(std::string_view cpuMax) {
  const std::vector<std::string_view> fields = Fields(Trimmed(cpuMax), ' ');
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
  const auto procCgroup = ReadSmallFile(root + "/proc/self/cgroup");
  const auto mountinfo = ReadSmallFile(root + "/proc/self/mountinfo");
  if (!procCgroup || !mountinfo) return std::nullopt;
  std::optional<int> limit;
  for (const CpuHierarchy& hierarchy : CpuHierarchies(*mountinfo)) {
    if (auto group = GroupPath(*procCgroup, hierarchy.unified)) {
      limit = Tighter(limit, LimitAlong(root, hierarchy, *group));
    }
  }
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
  return std::max(kEveryCpuUpTo, cpus - kLeftToOthers);
}

}  // namespace gleaner
