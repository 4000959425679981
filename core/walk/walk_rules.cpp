// Paths are measured from a root: the work tree's top when Git's rules
// apply, else the start folder. A folder's own lists are based at its path
// from that root, so each list sees paths from its own folder, as Git's
// .gitignore files do.
#include "core/walk/walk_rules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/walk/dir_listing.h"

namespace gleaner {

// One link in a chain that runs from a folder up towards the root. Links are made only for folders
// that have patterns, so parent is the nearest ancestor with a list, which need not be the folder
// directly above. Sharing the pointers keeps every ancestor alive as long as a deeper folder needs
// it.
struct FolderRules {
  FolderRulesPtr parent;
  IgnoreList git;  // the folder's .gitignore
  IgnoreList dot;  // the folder's .ignore
};

namespace {

// An ignore file beyond this is not a list of patterns anyone wrote.
constexpr size_t kLargestIgnoreFile = size_t{64} << 20;

// Reads the file NAME in the folder open at DIRFD, without following a link
// unless FOLLOWLINK (Git does not follow one in the work tree): nothing when there is none,
// the error when there is one that cannot be read.
std::optional<std::string> ReadRuleFile(int dirFd, const char* name, int& error, bool followLink = false) {
  error = 0;
  // O_NONBLOCK keeps the open from hanging when the name belongs to a FIFO; the type is checked
  // only afterwards, on the descriptor. With O_NOFOLLOW a link makes the open fail, so it is told
  // as an error and not taken for a missing file.
  const int fd = openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = errno;
    return std::nullopt;
  }
  std::string text;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISREG(st.st_mode)) {
    char buffer[16384];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = errno;
        break;
      }
      if (got == 0) break;
      text.append(buffer, static_cast<size_t>(got));
      // Checked after the append, so exactly 64 MiB still passes and memory overshoots by at most
      // one buffer.
      if (text.size() > kLargestIgnoreFile) {
        error = EFBIG;
        break;
      }
    }
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  }
  close(fd);
  // Text read before a failure is dropped, so half a list is never applied.
  if (error != 0) return std::nullopt;
  return text;
}

// Moves over the unreadable files alone: the tally gathered above the start comes from reading
// lists, which never counts skipped names.
void AddTo(NameTally& tally, const NameTally& more) {
  tally.unreadableRules.insert(tally.unreadableRules.end(), more.unreadableRules.begin(), more.unreadableRules.end());
}

}  // namespace

std::shared_ptr<const WalkRules> WalkRules::Make(const WalkSkipOptions& options, const std::string& start) {
  if (!options.Any()) return nullptr;
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<WalkRules> rules(new WalkRules());
  rules->options_ = options;
  rules->start_ = start;
  // The tree comes first because startFromRoot_ depends on it, and the excluded folders are parsed
  // against that base. With no tree the base stays empty and the start folder is itself the root,
  // leaving nothing above it to read.
  if (options.skipGitIgnored) rules->tree_ = FindWorkTree(start);
  if (rules->tree_) rules->startFromRoot_ = rules->tree_->startFromTop;
  rules->excluded_ = ParsePatternList(options.excludeFolders, rules->startFromRoot_);
  if (!rules->tree_) return rules;

  const WorkTree& tree = *rules->tree_;
  NameTally& told = rules->aboveStartTally_;
  const int common = open(tree.commonDir.c_str(), kOpenDirectoryFlags);
  if (common >= 0) {
    const int info = openat(common, "info", kOpenDirectoryFlags);
    if (info >= 0) {
      // The empty base measures these patterns from the top of the work tree, although the file
      // lies elsewhere.
      rules->infoExclude_ = rules->ReadList(info, "exclude", "", tree.commonDir + "info/", told);
      close(info);
    }
    close(common);
  }
  const std::string user = UserExcludesFile(tree.commonDir);
  if (!user.empty()) {
    // The user's own file may be a link (into a dotfiles folder): followed.
    int error = 0;
    if (const std::optional<std::string> text = ReadRuleFile(AT_FDCWD, user.c_str(), error, true)) {
      rules->userExcludes_ = ParseIgnoreText(*text, "");
    }
    if (error != 0) told.unreadableRules.push_back({user, error});
  }

  // The folders from the top down to the start's parent.
  FolderRulesPtr above;
  std::string relative;
  int fd = open(tree.top.c_str(), kOpenDirectoryFlags);
  const std::string& down = tree.startFromTop;
  // Reads each folder above the start, but not the start, whose own lists Enter reads. For "a/b/"
  // the first pass reads the top with base "" and opens a; the second reads a with base "a/" and
  // opens b; then from is 4, the length, and the loop ends. The path must end in '/', since from
  // advances past the slash found.
  for (size_t from = 0; fd >= 0 && from < down.size();) {
    const std::string folder = tree.top + relative;
    auto level = std::make_shared<FolderRules>();
    level->parent = above;
    level->git = rules->ReadList(fd, ".gitignore", relative, folder, told);
    if (options.skipDotIgnore) level->dot = rules->ReadList(fd, ".ignore", relative, folder, told);
    if (!level->git.empty() || !level->dot.empty()) above = std::move(level);
    const size_t slash = down.find('/', from);
    const std::string name = down.substr(from, slash - from);
    const int next = OpenSubdirectory(fd, name.c_str());
    close(fd);
    fd = next;
    relative = down.substr(0, slash + 1);
    from = slash + 1;
  }
  if (fd >= 0) close(fd);
  rules->aboveStart_ = std::move(above);
  return rules;
}

// The base is what the patterns are matched from; shownFolder serves only to name the file in the
// tally.
IgnoreList WalkRules::ReadList(int dirFd, const char* name, std::string base, std::string_view shownFolder,
                               NameTally& tally) const {
  int error = 0;
  const std::optional<std::string> text = ReadRuleFile(dirFd, name, error);
  if (error != 0) tally.unreadableRules.push_back({std::string(shownFolder) + name, error});
  if (!text) return IgnoreList{};
  return ParseIgnoreText(*text, std::move(base));
}

FolderRulesPtr WalkRules::Enter(const FolderRulesPtr& parent, int fd, std::string_view path,
                                NameTally& tally) const {
  // A null parent is the start folder or one with no lists anywhere above it. In the second case
  // aboveStart_ is null too, so the fallback is right for both.
  const FolderRulesPtr& up = parent ? parent : aboveStart_;
  if (!parent) AddTo(tally, aboveStartTally_);
  if (!tree_ && !options_.skipDotIgnore) return up;
  std::string base = startFromRoot_;
  // With start "/w/a/" and startFromRoot_ "a/", the path "/w/a/b/" gives the base "a/b/". The path
  // must begin with start_.
  if (path.size() > start_.size()) base.append(path.substr(start_.size()));
  IgnoreList git = tree_ ? ReadList(fd, ".gitignore", base, path, tally) : IgnoreList{};
  IgnoreList dot = options_.skipDotIgnore ? ReadList(fd, ".ignore", base, path, tally) : IgnoreList{};
  if (git.empty() && dot.empty()) return up;
  auto rules = std::make_shared<FolderRules>();
  rules->parent = up;
  rules->git = std::move(git);
  rules->dot = std::move(dot);
  return rules;
}

// The first rule that speaks returns at once. RELATIVE is the entry's path from the root and ends
// with NAME, which begins at nameAt: 4 in "a/b/x.o".
std::optional<NameRule> WalkRules::Decide(const FolderRules* rules, std::string_view relative, size_t nameAt,
                                          std::string_view name, bool isFolder) const {
  if (options_.skipHidden && !name.empty() && name[0] == '.') return NameRule::Hidden;
  if (isFolder && excluded_.Decide(relative, nameAt, true) == IgnoreVerdict::Ignored) {
    return NameRule::ExcludedFolder;
  }
  // Tested before any list, so no '!' line can bring it back, and for files too, since a linked
  // work tree has a ".git" file.
  if (tree_ && name == ".git") return NameRule::GitIgnored;
  if (options_.skipDotIgnore) {
    for (const FolderRules* level = rules; level != nullptr; level = level->parent.get()) {
      if (level->dot.empty()) continue;
      const IgnoreVerdict verdict = level->dot.Decide(relative, nameAt, isFolder);
      if (verdict == IgnoreVerdict::Ignored) return NameRule::DotIgnored;
      // Kept ends the whole decision, so a '!' line in an .ignore file also overrides Git's rules.
      if (verdict == IgnoreVerdict::Kept) return std::nullopt;
    }
  }
  if (!tree_) return std::nullopt;
  IgnoreVerdict verdict = IgnoreVerdict::None;
  // Kept stops the climb just as Ignored does; only None lets a shallower list, and then the two
  // files below, have a say.
  for (const FolderRules* level = rules; level != nullptr && verdict == IgnoreVerdict::None;
       level = level->parent.get()) {
    if (!level->git.empty()) verdict = level->git.Decide(relative, nameAt, isFolder);
  }
  if (verdict == IgnoreVerdict::None) verdict = infoExclude_.Decide(relative, nameAt, isFolder);
  if (verdict == IgnoreVerdict::None) verdict = userExcludes_.Decide(relative, nameAt, isFolder);
  if (verdict == IgnoreVerdict::Ignored) return NameRule::GitIgnored;
  return std::nullopt;
}

std::optional<NameRule> WalkRules::RuleFor(const FolderRules* rules, std::string_view path, std::string_view name,
                                           bool isFolder) const {
  std::string relative = startFromRoot_;
  if (path.size() > start_.size()) relative.append(path.substr(start_.size()));
  const size_t nameAt = relative.size();
  relative.append(name);
  return Decide(rules, relative, nameAt, name, isFolder);
}

void WalkRules::Filter(const FolderRules* rules, std::string_view path, NameList& files, NameList& subdirectories,
                       NameTally& tally) const {
  std::string relative = startFromRoot_;
  if (path.size() > start_.size()) relative.append(path.substr(start_.size()));
  const size_t nameAt = relative.size();
  const auto keep = [&](std::string_view name, bool isFolder) {
    // Cutting back to the folder's prefix lets one buffer serve the whole listing.
    relative.resize(nameAt);
    relative.append(name);
    const std::optional<NameRule> rule = Decide(rules, relative, nameAt, name, isFolder);
    if (!rule) return true;
    // The enumerator is the array index, so a new NameRule needs kNameRules raised with it.
    const size_t index = static_cast<size_t>(*rule);
    std::string shown(path);
    shown.append(name);
    if (isFolder) {
      ++tally.folders[index];
      shown.push_back('/');
      tally.skippedFolders.push_back({std::move(shown), *rule});
    } else {
      ++tally.files[index];
      tally.skippedFiles.push_back({std::move(shown), *rule});
    }
    return false;
  };
  files.KeepIf([&](std::string_view name) { return keep(name, false); });
  subdirectories.KeepIf([&](std::string_view name) { return keep(name, true); });
}

}  // namespace gleaner
