// The searches compile the same pattern again for every file; a few recent
// compilations are kept so that doing so costs a lookup, not an RE2 build.
#include <algorithm>
#include <deque>
#include <mutex>

#include "regex/compiled_pattern.h"

namespace gleaner::rx {
namespace {

struct CacheEntry {
  std::string pattern;
  bool foldCase;
  Encoding encoding;
  std::shared_ptr<const CompiledPattern> compiled;
};

constexpr size_t kCacheSize = 8;

std::mutex g_mutex;
std::deque<CacheEntry> g_cache;  // most recent first

}  // namespace

std::shared_ptr<const CompiledPattern> CompiledPattern::Compile(std::string_view pattern, int32_t caseFlag,
                                                                std::string* error) {
  return Compile(pattern, caseFlag, error, ResolvedEncoding());
}

std::shared_ptr<const CompiledPattern> CompiledPattern::Compile(std::string_view pattern, int32_t caseFlag,
                                                                std::string* error, Encoding encoding) {
  const bool foldCase = caseFlag == 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto hit = std::find_if(g_cache.begin(), g_cache.end(), [&](const CacheEntry& e) {
    return e.foldCase == foldCase && e.encoding == encoding && e.pattern == pattern;
  });
  if (hit != g_cache.end()) {
    CacheEntry entry = std::move(*hit);
    g_cache.erase(hit);
    g_cache.push_front(std::move(entry));
    return g_cache.front().compiled;
  }
  auto compiled = Build(pattern, foldCase, encoding, error);
  if (!compiled) return nullptr;
  g_cache.push_front({std::string(pattern), foldCase, encoding, compiled});
  if (g_cache.size() > kCacheSize) g_cache.pop_back();
  return compiled;
}

}  // namespace gleaner::rx
