/*
 * Keeps one process-wide flag; relaxed order is enough because no other data is published through
 * it.
 */
#include "regex/fast_path_switch.h"

#include <atomic>

namespace gleaner::rx {
namespace {
std::atomic<bool> g_enabled{true};
}

void SetFastPathsEnabled(bool enabled) { g_enabled.store(enabled, std::memory_order_relaxed); }
bool FastPathsEnabled() { return g_enabled.load(std::memory_order_relaxed); }

}  // namespace gleaner::rx
