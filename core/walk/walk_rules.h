// What a walk leaves out by name, decided before a folder is entered or a
// file handed over: names that begin with a dot (hidden), folders the user
// excludes (ExcludeFolders, ignore-file patterns separated by ';', from the
// start folder), what Git ignores (inside a work tree only, see
// core/ignore/work_tree.h: every .gitignore from the top down, info/exclude,
// the user's excludes file, and ".git" itself), and what .ignore files list
// (anywhere). The start folder itself is never left out.
//
// Precedence, for one entry: hidden, then excluded folders, then .ignore
// files (the deepest that speaks), then Git's rules (the deepest .gitignore
// that speaks, then info/exclude, then the user's file). Within one file the
// last matching line decides; a '!' line keeps the entry. A folder left out
// is never entered, so nothing under it can be brought back.
//
// Compiling: WalkRules is made once per walk from the options and the start
// folder (the .gitignore and .ignore files above the start are read then);
// each folder's own files are read once, by whichever thread lists the
// folder, through the folder's descriptor (never through a link), giving
// that folder's FolderRules, shared with its parent's when it has none.
//
// Failure: an ignore file that exists but cannot be read is told in the
// tally (its path and why) and its folder is walked as if it had none.
// Thread-safe: WalkRules and FolderRules are immutable once made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ignore/ignore_list.h"
#include "core/ignore/work_tree.h"
#include "core/walk/name_list.h"

namespace gleaner {

struct WalkSkipOptions {
  bool skipGitIgnored = false;  // SkipGitIgnored
  bool skipDotIgnore = false;   // SkipDotIgnore
  bool skipHidden = false;      // SkipHidden
  std::string excludeFolders;   // ExcludeFolders
  bool Any() const { return skipGitIgnored || skipDotIgnore || skipHidden || !excludeFolders.empty(); }
  friend bool operator==(const WalkSkipOptions&, const WalkSkipOptions&) = default;
};

enum class NameRule { Hidden, ExcludedFolder, DotIgnored, GitIgnored };
inline constexpr size_t kNameRules = 4;

struct SkippedName {
  std::string path;  // a folder's ends in '/'
  NameRule rule;
};

// What one folder's listing left out.
struct NameTally {
  std::array<int64_t, kNameRules> files{};
  std::array<int64_t, kNameRules> folders{};
  std::vector<SkippedName> skippedFiles;
  std::vector<SkippedName> skippedFolders;
  struct Unreadable {
    std::string path;
    int error;
  };
  std::vector<Unreadable> unreadableRules;  // ignore files that could not be read
  bool empty() const { return skippedFiles.empty() && skippedFolders.empty() && unreadableRules.empty(); }
};

struct FolderRules;
using FolderRulesPtr = std::shared_ptr<const FolderRules>;

class WalkRules {
 public:
  // The rules of a walk from START (ending in '/'); null when OPTIONS leave
  // nothing out, so a default walk does no work of its own.
  static std::shared_ptr<const WalkRules> Make(const WalkSkipOptions& options, const std::string& start);

  // The rules in force in the folder at PATH, open at FD, whose parent's
  // are PARENT (null for the start folder): PARENT's with the folder's own
  // ignore files added. Unreadable ones go to TALLY.
  FolderRulesPtr Enter(const FolderRulesPtr& parent, int fd, std::string_view path, NameTally& tally) const;

  // Drops from FILES and SUBDIRECTORIES, the listing of PATH, what RULES
  // leave out, counting each in TALLY.
  void Filter(const FolderRules* rules, std::string_view path, NameList& files, NameList& subdirectories,
              NameTally& tally) const;

  // The rule that leaves out NAME in the folder at PATH (whose rules are
  // RULES), or nothing.
  std::optional<NameRule> RuleFor(const FolderRules* rules, std::string_view path, std::string_view name,
                                  bool isFolder) const;

  const std::optional<WorkTree>& Tree() const { return tree_; }

 private:
  WalkRules() = default;
  IgnoreList ReadList(int dirFd, const char* name, std::string base, std::string_view shownFolder,
                      NameTally& tally) const;
  std::optional<NameRule> Decide(const FolderRules* rules, std::string_view relative, size_t nameAt,
                                 std::string_view name, bool isFolder) const;

  WalkSkipOptions options_;
  std::string start_;
  std::optional<WorkTree> tree_;  // when Git's rules apply
  std::string startFromRoot_;     // the start's path from the root rules are measured from
  IgnoreList excluded_;           // the user's folders, based at the start
  IgnoreList infoExclude_;
  IgnoreList userExcludes_;
  FolderRulesPtr aboveStart_;     // the folders' rules from the top down to the start's parent
  NameTally aboveStartTally_;     // what could not be read there
};

}  // namespace gleaner
