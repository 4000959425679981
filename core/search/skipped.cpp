/*
 * Collects what a run left out and words it for the user. AddNames and AddLimit turn walk rules
 * and size or date limits into group numbers, and both end in Add, which raises a group's count
 * and stores an entry. SkippedPhrase reads the counts, ListedByRule the entries, and both follow
 * the order of the Group enum.
 */
#include "core/search/skipped.h"

#include <algorithm>

namespace gleaner {
namespace {

// The numbers are the first four values of SkippedTally's private Group enum, so reordering that
// enum means changing them here too.
int GroupOf(NameRule rule) {
  switch (rule) {
    case NameRule::GitIgnored: return 0;
    case NameRule::DotIgnored: return 1;
    case NameRule::Hidden: return 2;
    case NameRule::ExcludedFolder: return 3;
  }
  return 0;
}

}  // namespace

void SkippedTally::Add(int group, std::string path, std::string detail) {
  ++counts_[static_cast<size_t>(group)];
  entries_.push_back({group, std::move(path), std::move(detail)});
}

void SkippedTally::AddNames(const NameTally& tally, bool withFolders) {
  for (const SkippedName& name : tally.skippedFiles) Add(GroupOf(name.rule), name.path);
  if (withFolders) {
    for (const SkippedName& name : tally.skippedFolders) Add(GroupOf(name.rule), name.path);
  }
  for (const NameTally::Unreadable& file : tally.unreadableRules) {
    // An ignore file already listed is not added again, so it counts once and keeps its first
    // reason.
    const bool told = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
      return entry.group == kUnreadable && entry.path == file.path;
    });
    if (!told) Add(kUnreadable, file.path, UnreadableReason(file.error));
  }
}

void SkippedTally::AddLimit(const std::string& path, FileLimit limit) {
  switch (limit) {
    case FileLimit::None: return;
    case FileLimit::TooSmall: Add(kSmall, path); return;
    case FileLimit::TooLarge: Add(kLarge, path); return;
    case FileLimit::TooOld: Add(kOld, path); return;
    case FileLimit::TooNew: Add(kNew, path); return;
  }
}

std::string SkippedTally::Reason(int group) const {
  switch (group) {
    case kGit: return "ignored by Git rules";
    case kDot: return "ignored by .ignore files";
    case kHidden: return "hidden";
    case kExcluded: return "excluded folders";
    case kSmall: return "under " + std::to_string(shown_.minSizeKB) + " KB";
    case kLarge: return "over " + std::to_string(shown_.maxSizeKB) + " KB";
    // A file is too old when it lies before the "modified after" limit, so the two dates appear
    // crosswise here and below.
    case kOld: return "modified before " + shown_.modifiedAfter;
    case kNew: return "modified after " + shown_.modifiedBefore;
    default: return "unreadable ignore files";
  }
}

std::string SkippedTally::SkippedPhrase() const {
  std::string phrase;
  for (int group = 0; group < kGroups; ++group) {
    const int64_t count = counts_[static_cast<size_t>(group)];
    if (count == 0) continue;
    // With 3 Git-ignored and 2 hidden names the result is " (3 ignored by Git rules, 2 hidden)".
    phrase += phrase.empty() ? " (" : ", ";
    phrase += std::to_string(count) + " " + Reason(group);
  }
  if (!phrase.empty()) phrase += ")";
  return phrase;
}

std::vector<NotSearchedFile> SkippedTally::ListedByRule() const {
  std::vector<const Entry*> order;
  order.reserve(entries_.size());
  for (const Entry& entry : entries_) order.push_back(&entry);
  // The sort must be stable, since it compares groups alone and entries of one group keep the
  // order they were met in.
  std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->group < b->group; });
  std::vector<NotSearchedFile> listed;
  listed.reserve(order.size());
  for (const Entry* entry : order) {
    std::string reason;
    if (entry->group == kUnreadable) {
      reason = "ignore file not read (" + entry->detail + "); its folder was searched as if it had none";
    } else if (entry->group == kExcluded) {
      reason = "excluded folder";
    } else {
      reason = Reason(entry->group);
    }
    listed.push_back({entry->path, std::move(reason)});
  }
  return listed;
}

}  // namespace gleaner
