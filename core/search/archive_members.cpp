/*
 * Picks the archive members a run searches, searches them and keeps a result for each. Wants
 * filters by name, Searched takes a member as a file in the folder or as an open descriptor and
 * answers whether a copy should be left there, and CopyFailed takes back the record when that copy
 * cannot be made.
 */
#include "core/search/archive_members.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/walk/treescan.h"

namespace gleaner {
namespace {

// Compiled patterns and buffers serve every archive a thread unpacks.
FileSearcher& ThreadSearcher() {
  thread_local FileSearcher searcher;
  return searcher;
}

}  // namespace

ArchiveMembers::ArchiveMembers(std::string folder, FileSearchOptions options, std::vector<std::string> masks,
                               std::shared_ptr<const WalkRules> rules, uint64_t memoryBudget,
                               const std::atomic<bool>* cancel)
    : folderPath_(WalkStart(folder)),
      options_(std::move(options)),
      masks_(std::move(masks)),
      rules_(std::move(rules)),
      memoryBudget_(memoryBudget),
      cancel_(cancel) {}

bool ArchiveMembers::Wants(const std::string& name) {
  const bool met = std::any_of(masks_.begin(), masks_.end(), [&](const std::string& mask) { return MaskMatches(mask, name); });
  if (!met) return false;
  if (rules_ && rules_->RuleFor(nullptr, folderPath_, name, false)) {
    // A member refused by a rule is still recorded, unsearched and with an empty result; one that
    // meets no mask leaves no trace.
    members_.push_back(SearchedMember{name, false, FileResult{}});
    return false;
  }
  return true;
}

bool ArchiveMembers::NeedsFile(const std::string& name) {
  return options_.matchLines != nullptr || IsDocument(folderPath_ + name, options_);
}

bool ArchiveMembers::Searched(const std::string& name, int fd, uint64_t size, std::time_t modified) {
  FileSearcher& searcher = ThreadSearcher();
  searcher.SetCancel(cancel_);
  SearchedMember member{name, false, FileResult{}};
  const std::function<void(const std::string&)> onSearching = [&member](const std::string&) { member.searched = true; };
  const std::string path = folderPath_ + name;
  if (fd < 0) {
    member.result = searcher.Handle(path, options_, onSearching);
  } else {
    // The descriptor's own status is not used: size and time are the caller's, and the type is
    // always a regular file.
    struct stat st {};
    st.st_mode = S_IFREG | 0600;
    st.st_size = static_cast<off_t>(size);
    st.st_mtime = modified;
    member.result = searcher.Handle(path, fd, st, options_, onSearching);
  }
  // The searcher outlives this call on its thread, so it must not keep a pointer to this run's
  // cancel flag.
  searcher.SetCancel(nullptr);
  const bool copy = fd >= 0 && member.result.outcome == FileOutcome::Matched;
  if (fd < 0 || copy) filesLeft_.push_back(name);
  members_.push_back(std::move(member));
  return copy;
}

// Looks only at the last entries, so it must follow the Searched call for the same name before
// another member is recorded.
void ArchiveMembers::CopyFailed(const std::string& name) {
  if (!members_.empty() && members_.back().name == name) members_.pop_back();
  if (!filesLeft_.empty() && filesLeft_.back() == name) filesLeft_.pop_back();
}

bool SameFileOptions(const FileSearchOptions& a, const FileSearchOptions& b) {
  return a.caseSensitive == b.caseSensitive && a.searchZip == b.searchZip && a.textFiles == b.textFiles &&
         a.binaryFiles == b.binaryFiles && a.dateTimeFormat == b.dateTimeFormat && a.currentZip == b.currentZip &&
         a.searchingZips == b.searchingZips;
}

// Shares 32 MiB among the threads, within 1 to 4 MiB each: 4 threads get 4 MiB, 16 get 2, 64 get
// 1. A count below 1 is taken as 1.
uint64_t MemberMemoryBudget(int threads) {
  constexpr uint64_t kAllThreads = uint64_t{32} << 20;
  constexpr uint64_t kLeast = uint64_t{1} << 20;
  constexpr uint64_t kMost = uint64_t{4} << 20;
  const uint64_t share = kAllThreads / static_cast<uint64_t>(std::max(threads, 1));
  return std::clamp(share, kLeast, kMost);
}

}  // namespace gleaner
