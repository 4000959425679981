/*
 * Looks up the range a stored number may take by its name and pulls a number outside it to the
 * nearer end. Fixed ranges sit in one table that RangeOf scans row by row; Threads is handled
 * after it, because its upper end is known only at run time.
 */
#include "core/settings/stored_bounds.h"

#include <algorithm>

#include "core/files/cpu_count.h"
#include "core/settings/archive_options.h"
#include "core/settings/regedit_format.h"

namespace gleaner {
namespace {


constexpr int kLargestFontPoints = 72;
constexpr int kLargestColor = 0xFFFFFF;

}  // namespace

std::optional<StoredRange> RangeOf(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    StoredRange range;
  } kRanges[] = {
      {"MaxMatchLen", {1, 2000}},
      {"MaxMatches", {1, 5000}},
      {"MatchFontSize", {1, kLargestFontPoints}},
      {"ViewerFontSize", {1, kLargestFontPoints}},
      {"PrintFontSize", {1, kLargestFontPoints}},
      {"ViewerTextColor", {0, kLargestColor}},
      {"ViewerHighColor", {0, kLargestColor}},
      {"ContextLines", {0, 10}},
      {kNestedArchivesValue, {0, kMaxNestedDepth}},
      {"ReplaceUndoRuns", {1, 100}},
      {"ReplaceUndoMaxMB", {1, 1 << 20}},
      {"SkipGitIgnored", {0, 1}},
      {"SkipDotIgnore", {0, 1}},
      {"SkipHidden", {0, 1}},
      {"MinSizeKB", {0, 1 << 30}},  // kMaxSizeKB (skip_options.h)
      {"MaxSizeKB", {0, 1 << 30}},
  };
  for (const auto& entry : kRanges) {
    if (SameText(entry.name, name)) return entry.range;
  }
  // More threads than CPUs only queue for them; far more fail to start.
  if (SameText(name, "Threads")) return StoredRange{0, AvailableCpus()};
  return std::nullopt;
}

int Bounded(std::string_view name, int value, std::vector<std::string>& errors) {
  const std::optional<StoredRange> range = RangeOf(name);
  // Both ends belong to the range: a MaxMatches of 5000 passes in silence, while 5001 goes on to
  // become 5000 and adds a sentence to errors.
  if (!range || (value >= range->least && value <= range->most)) return value;
  // std::clamp is undefined when the lower bound exceeds the upper one, so every table row must
  // keep least at or below most.
  const int used = std::clamp(value, range->least, range->most);
  errors.push_back("The stored value of '" + std::string(name) + "' (" + std::to_string(value) +
                   ") is outside the range " + std::to_string(range->least) + " to " +
                   std::to_string(range->most) + "; " + std::to_string(used) + " is used.");
  return used;
}

}  // namespace gleaner
