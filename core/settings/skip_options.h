// What a search leaves out on purpose: files Git ignores, what .ignore
// files list, hidden names, excluded folders, and files outside a size or
// a modification range. Stored values of their own beside the Settings,
// read when the main window loads its settings and written by the
// Preferences dialog's OK; every one off by default, so a search with the
// defaults is the search there was before they existed.
//
//   SkipGitIgnored, SkipDotIgnore, SkipHidden   integers, 0 or 1
//   ExcludeFolders     ignore-file patterns separated by ';'
//   MinSizeKB, MaxSizeKB   0 (no limit) to kMaxSizeKB
//   ModifiedAfter, ModifiedBefore   local dates YYYY-MM-DD, inclusive; empty: no limit
//
// Contract: ReadSkipOptions takes a missing value as its default; a number
// out of range is pulled to the nearer bound, a value of the wrong type or
// a date that is not a real calendar date is left at its default, each
// with one sentence in ERRORS. ParseLocalDate accepts exactly YYYY-MM-DD.
// Failure: none; window-free plain values.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/settings_store.h"

namespace gleaner {

struct SkipOptions {
  bool SkipGitIgnored = false;
  bool SkipDotIgnore = false;
  bool SkipHidden = false;
  std::string ExcludeFolders;
  int MinSizeKB = 0;
  int MaxSizeKB = 0;
  std::string ModifiedAfter;
  std::string ModifiedBefore;
  friend bool operator==(const SkipOptions&, const SkipOptions&) = default;
};

// 1 TiB in KB: beyond any file a search meets.
inline constexpr int kMaxSizeKB = 1 << 30;

inline constexpr std::string_view kSkipGitIgnoredValue = "SkipGitIgnored";
inline constexpr std::string_view kSkipDotIgnoreValue = "SkipDotIgnore";
inline constexpr std::string_view kSkipHiddenValue = "SkipHidden";
inline constexpr std::string_view kExcludeFoldersValue = "ExcludeFolders";
inline constexpr std::string_view kMinSizeKBValue = "MinSizeKB";
inline constexpr std::string_view kMaxSizeKBValue = "MaxSizeKB";
inline constexpr std::string_view kModifiedAfterValue = "ModifiedAfter";
inline constexpr std::string_view kModifiedBeforeValue = "ModifiedBefore";

SkipOptions ReadSkipOptions(const RegKey* key, std::vector<std::string>& errors);
std::vector<std::pair<std::string_view, RegValue>> SkipOptionsValues(const SkipOptions& options);

// The local midnight that starts the date TEXT (YYYY-MM-DD), or the day
// LATERDAYS after it; nothing when TEXT is not such a date.
std::optional<std::time_t> ParseLocalDate(std::string_view text, int laterDays = 0);

}  // namespace gleaner
