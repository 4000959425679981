/*
 * Keeps a tree of folder listings beside the index's file table and turns the two into a file list
 * for a search. Load fills the table and gives the listings their ids, Refresh then stats folders
 * and files and records the outcome in per-file flags, and Walk reads those flags without touching
 * the disk. They must run in that order, since Load leaves the flags as they were. Refresh goes
 * down the tree one level at a time, with helper threads sharing the folders of a level while the
 * calling thread alone alters the folder map.
 */
#include "core/index/kept_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <string_view>
#include <unordered_set>

#include "core/files/cpu_count.h"
#include "core/index/file_trigrams.h"
#include "core/search/kept_threads.h"
#include "core/walk/dir_listing.h"
#include "core/walk/name_list.h"
#include "core/walk/treescan.h"

namespace gleaner {

namespace {

// Bits that LookAtFiles combines: a plain unchanged file ends at 6, a link to one at 15. kLink
// comes from the listing and survives a look; the others are worked out afresh.
enum EntryFlag : uint8_t {
  kLink = 1,       // a link, followed at every look
  kPresent = 2,    // a regular file (or a link to one) at the last look
  kFresh = 4,      // as the index read it at the last look
  kLookAlways = 8,  // a link or a second hard link: no watch vouches for it
};

// The root's relative path is empty, so its entries get no leading slash and match the index's
// paths: "" and "a.txt" give "a.txt".
std::string Join(const std::string& parent, std::string_view name) {
  return parent.empty() ? std::string(name) : parent + "/" + std::string(name);
}

std::string_view ParentOf(std::string_view relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

}  // namespace

// names, ids and flags run in parallel: entry i of each describes the same file, so they are
// cleared and filled together.
struct KeptIndex::Folder {
  bool listed = false;
  bool check = false;  // to be looked at in this Refresh
  uint64_t lookedUnder = 0;  // the watch running when it was last looked at whole; 0 none
  int openError = 0;
  uint64_t device = 0, inode = 0;
  int64_t mtimeNs = 0, ctimeNs = 0, listedNs = 0;
  std::vector<std::string> names;  // files and links, in the walk's order
  std::vector<int32_t> ids;        // in the index, -1 when it holds none
  std::vector<uint8_t> flags;
  std::vector<std::string> subfolders;  // in the walk's order

  // Times of 10 s in a listing made at 11.5 s are not settled, as 10 is not below 9.5; in one made
  // at 13 s they are, and the listing can be reused.
  bool Settled() const { return std::max(mtimeNs, ctimeNs) < listedNs - kUnsettledNs; }
};

namespace {

// Lists the folder open at FD into FOLDER, sorted as the walk sorts.
void ListFolder(int fd, const std::string& relative, const IndexFiles& index, const NameCollation& collation,
                KeptIndex::Folder& folder) {
  NameList files, links, subfolders;
  // closedir closes the descriptor it was given, and the caller still needs fd for its fstatat
  // calls, so the listing works on a duplicate.
  const int dup = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = dup >= 0 ? fdopendir(dup) : nullptr;
  if (!dir && dup >= 0) close(dup);
  std::unordered_set<std::string> linkNames;
  if (dir) {
    while (const dirent* entry = readdir(dir)) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      unsigned char type = entry->d_type;
      // Some file systems give no type in the entry. The link itself is asked, not its target, and
      // DT_FIFO stands here for whatever is neither folder, file nor link, which the tests below
      // drop.
      if (type == DT_UNKNOWN) {
        struct stat own;
        if (fstatat(fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISDIR(own.st_mode) ? DT_DIR : S_ISREG(own.st_mode) ? DT_REG : S_ISLNK(own.st_mode) ? DT_LNK : DT_FIFO;
      }
      if (type == DT_DIR) {
        subfolders.Add(name);
      } else if (type == DT_REG) {
        files.Add(name);
      } else if (type == DT_LNK) {
        // A link is listed among the files even when it leads to a folder; LookAtFiles then finds
        // no regular file, so it is neither shown nor descended into.
        files.Add(name);
        linkNames.insert(name);
      }
    }
    closedir(dir);
  }
  files.Sort(collation);
  subfolders.Sort(collation);
  folder.names.clear();
  folder.ids.clear();
  folder.flags.clear();
  folder.subfolders.clear();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string_view name = files[i];
    folder.names.emplace_back(name);
    const auto at = index.byPath.find(Join(relative, name));
    folder.ids.push_back(at == index.byPath.end() ? -1 : static_cast<int32_t>(at->second));
    folder.flags.push_back(linkNames.count(folder.names.back()) ? kLink | kLookAlways : 0);
  }
  for (size_t i = 0; i < subfolders.size(); ++i) folder.subfolders.emplace_back(subfolders[i]);
  folder.listed = true;
}

// Looks at every file of FOLDER (open at FD) or, with ONLYALWAYS, at those
// no watch vouches for.
void LookAtFiles(int fd, const IndexFiles& index, bool onlyAlways, KeptIndex::Folder& folder) {
  for (size_t i = 0; i < folder.names.size(); ++i) {
    uint8_t& flags = folder.flags[i];
    if (onlyAlways && !(flags & kLookAlways)) continue;
    struct stat st;
    const bool link = flags & kLink;
    flags &= kLink;
    if (fstatat(fd, folder.names[i].c_str(), &st, link ? 0 : AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      // A link leading nowhere, or to a folder, is still asked at later looks: its target can
      // become a file without this folder changing.
      if (link) flags |= kLookAlways;
      continue;
    }
    flags |= kPresent;
    if (link || st.st_nlink > 1) flags |= kLookAlways;
    const int32_t id = folder.ids[i];
    if (id >= 0 && SameStat(st, index.files[static_cast<size_t>(id)])) flags |= kFresh;
  }
}

// One folder's look: its own stat, a listing when that changed (counted in
// LISTED), its files.
void LookAtFolder(const std::string& root, const std::string& relative, const IndexFiles& index,
                  const NameCollation& collation, bool onlyAlways, KeptIndex::Folder& folder,
                  std::atomic<int64_t>& listed) {
  const std::string path = relative.empty() ? root : root + "/" + relative;
  // Read before the listing, so that an entry added while it runs gives the folder a time that
  // fails Settled, and the folder is listed again next time.
  const int64_t now = NowNs();
  // The root is already a real path; below it, a folder since replaced by a link is refused rather
  // than followed.
  const int fd = open(path.c_str(), kOpenDirectoryFlags | (relative.empty() ? 0 : O_NOFOLLOW));
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    folder.openError = fd < 0 ? errno : EIO;
    if (fd >= 0) close(fd);
    // Marked listed so that Walk can pass on the error; the nonzero openError makes the next look
    // list the folder anew.
    folder.listed = true;
    folder.listedNs = 0;
    folder.names.clear();
    folder.ids.clear();
    folder.flags.clear();
    folder.subfolders.clear();
    return;
  }
  const bool same = folder.listed && folder.openError == 0 && static_cast<uint64_t>(st.st_dev) == folder.device &&
                    static_cast<uint64_t>(st.st_ino) == folder.inode && Nanoseconds(st.st_mtim) == folder.mtimeNs &&
                    Nanoseconds(st.st_ctim) == folder.ctimeNs && folder.Settled();
  if (!same) {
    folder.openError = 0;
    folder.device = static_cast<uint64_t>(st.st_dev);
    folder.inode = static_cast<uint64_t>(st.st_ino);
    folder.mtimeNs = Nanoseconds(st.st_mtim);
    folder.ctimeNs = Nanoseconds(st.st_ctim);
    folder.listedNs = now;
    ListFolder(fd, relative, index, collation, folder);
    listed.fetch_add(1, std::memory_order_relaxed);
    // ListFolder has reset the flags, and plain files start at 0; skipping them would leave them
    // without kPresent and Walk would omit them.
    onlyAlways = false;
  }
  LookAtFiles(fd, index, onlyAlways, folder);
  close(fd);
}

}  // namespace

std::string IndexBuildKey(const std::string& database, const IndexMeta& meta) {
  return database + "\n" + std::to_string(meta.startedNs) + "\n" + std::to_string(meta.finishedNs);
}

KeptIndex::KeptIndex() = default;
KeptIndex::~KeptIndex() = default;

std::string KeptIndex::Load(const std::string& database, IndexReader& reader) {
  const std::string build = IndexBuildKey(database, reader.Meta());
  if (files_ && files_->build == build) return {};
  auto files = std::make_shared<IndexFiles>();
  files->build = build;
  files->meta = reader.Meta();
  if (std::string why = reader.LoadFiles(files->files); !why.empty()) return why;
  files->byPath.reserve(files->files.size());
  for (size_t id = 0; id < files->files.size(); ++id) {
    IndexedFile& f = files->files[id];
    files->byPath.emplace(std::move(f.path), static_cast<uint32_t>(id));
    f.path.clear();
  }
  // An update of the same build keeps its files' ids and adds new ones at
  // the end: the listings stay, their ids looked up again and every file
  // looked at once more. Another build's ids mean nothing to them.
  const bool updated = files_ && files_->meta.startedNs == files->meta.startedNs &&
                       files_->meta.root == files->meta.root && files_->build.substr(0, files_->build.find('\n')) ==
                                                                    build.substr(0, build.find('\n'));
  if (!updated) folders_.clear();
  for (auto& [relative, folder] : folders_) {
    for (size_t i = 0; i < folder->names.size(); ++i) {
      const auto at = files->byPath.find(Join(relative, folder->names[i]));
      folder->ids[i] = at == files->byPath.end() ? -1 : static_cast<int32_t>(at->second);
    }
    // No watch vouches under 0, so the next Refresh looks at the folder even if the same watch is
    // still running.
    folder->lookedUnder = 0;
    folder->check = true;
  }
  root_ = reader.Meta().root;
  files_ = std::move(files);
  return {};
}

void KeptIndex::Refresh(const std::string& relative, WatchedFiles* watched, int threads) {
  unlooked_ = 0;
  listed_ = 0;
  if (!files_) return;
  // What the watch saw, or everything when it cannot tell.
  std::vector<std::string> changedFiles, changedFolders;
  if (watched && !watched->broken && watched->changes && !watched->changes->Take(changedFiles, changedFolders))
    watched->broken = true;
  // The watch vouches only for folders looked at whole while it ran.
  const uint64_t serial = watched && !watched->broken && watched->changes ? watched->serial : 0;
  // Both hold views into changedFiles and changedFolders, which must not change from here on.
  std::unordered_set<std::string_view> dirty;  // folders whose listing or files may have changed
  std::vector<std::string_view> dirtyTrees;    // and every folder under these
  for (const std::string& p : changedFiles) dirty.insert(ParentOf(p));
  for (const std::string& p : changedFolders) {
    dirty.insert(ParentOf(p));
    dirtyTrees.push_back(p);
  }
  auto underDirtyTree = [&](const std::string& folder) {
    for (std::string_view tree : dirtyTrees) {
      // The match ends at a whole path part: "src" covers "src" and "src/a" but not "src2".
      if (folder.size() >= tree.size() && folder.compare(0, tree.size(), tree) == 0 &&
          (folder.size() == tree.size() || folder[tree.size()] == '/'))
        return true;
    }
    return false;
  };

  const int helpers = SearchingThreads(threads);
  std::atomic<int64_t> listed{0};
  std::vector<std::pair<std::string, Folder*>> level;
  auto add = [&](const std::string& path) {
    // Growth of the map does not move the Folder a unique_ptr owns, so the pointers kept in level
    // stay good.
    std::unique_ptr<Folder>& slot = folders_[path];
    if (!slot) slot = std::make_unique<Folder>();
    slot->check = serial == 0 || !slot->listed || slot->lookedUnder != serial || dirty.count(path) != 0 ||
                  underDirtyTree(path);
    level.emplace_back(path, slot.get());
  };
  add(relative);
  std::unordered_set<std::string> reached;
  while (!level.empty()) {
    std::atomic<size_t> next{0};
    const IndexFiles& index = *files_;
    auto work = [&] {
      NameCollation collation;
      // fetch_add hands each position to one thread, so no two work on the same Folder and its
      // fields need no lock.
      for (size_t i = next.fetch_add(1); i < level.size(); i = next.fetch_add(1)) {
        Folder& folder = *level[i].second;
        if (folder.check) {
          LookAtFolder(root_, level[i].first, index, collation, false, folder, listed);
          folder.lookedUnder = serial;
          continue;
        }
        bool anyAlways = false;
        for (uint8_t f : folder.flags) anyAlways = anyAlways || (f & kLookAlways);
        if (anyAlways) LookAtFolder(root_, level[i].first, index, collation, true, folder, listed);
      }
    };
    // One thread per 64 folders: 64 give 1, 65 give 2 and 200 give 4, capped by helpers. The
    // calling thread is one of them, so tasks - 1 are started.
    const size_t tasks = std::min<size_t>(static_cast<size_t>(std::max(helpers, 1)), (level.size() + 63) / 64);
    {
      ThreadGroup group;
      for (size_t t = 1; t < tasks; ++t) group.Start(work);
      work();
      group.Wait();
    }
    std::vector<std::pair<std::string, Folder*>> current;
    current.swap(level);
    for (const auto& [path, folder] : current) {
      reached.insert(path);
      if (!folder->check) {
        for (uint8_t f : folder->flags) unlooked_ += (f & (kPresent | kFresh | kLookAlways)) == (kPresent | kFresh);
      }
      // Unchanged folders pass on their subfolders too, since a change deeper down leaves a
      // parent's own stat as it was.
      for (const std::string& sub : folder->subfolders) add(Join(path, sub));
    }
  }
  listed_ = listed.load();
  // Folders no longer reached (gone, moved, or outside RELATIVE) are
  // dropped only when the whole tree was walked.
  if (relative.empty()) {
    for (auto it = folders_.begin(); it != folders_.end();) {
      it = reached.count(it->first) ? std::next(it) : folders_.erase(it);
    }
  }
}

// SEARCH is indexed by id without a bounds test, so it needs an element for each file of the table
// from the last Load.
std::optional<ListedWalk> KeptIndex::Walk(const std::string& shownStart, const std::string& relative,
                                          const std::string& mask, const std::vector<bool>& search) const {
  const auto start = folders_.find(relative);
  if (!files_ || start == folders_.end() || !start->second->listed || start->second->openError != 0)
    return std::nullopt;
  ListedWalk walk;
  struct Pending {
    const Folder* folder;
    std::string relative;
    std::string shown;
    size_t depth;
  };
  std::vector<Pending> stack{{start->second.get(), relative, shownStart, 0}};
  const IndexFiles& index = *files_;
  while (!stack.empty()) {
    Pending at = std::move(stack.back());
    stack.pop_back();
    const Folder& folder = *at.folder;
    ListedWalkFolder shown;
    shown.path = at.shown;
    shown.depth = at.depth;
    shown.openError = folder.openError;
    shown.subdirectories = folder.subfolders.size();
    // A folder's files stand together in walk.files; with 5 already there and 3 matching,
    // firstFile is 5 and files is 3.
    shown.firstFile = walk.files.size();
    for (size_t i = 0; i < folder.names.size(); ++i) {
      const uint8_t flags = folder.flags[i];
      if (!(flags & kPresent) || !MaskMatches(mask, folder.names[i])) continue;
      ListedWalkFile file{folder.names[i], std::nullopt};
      const int32_t id = folder.ids[i];
      // A fresh file's stat equalled its entry, so size and time are taken from the index. The
      // time is rounded down: half a second before 1970 gives -1.
      if ((flags & kFresh) && id >= 0 && !search[static_cast<size_t>(id)]) {
        const IndexedFile& f = index.files[static_cast<size_t>(id)];
        file.known = MatchlessFile{(f.flags & kFileBinary) != 0, (f.flags & kFileArchiveContent) != 0, f.size,
                                   static_cast<std::time_t>(FloorSeconds(f.mtimeNs))};
      }
      walk.files.push_back(file);
    }
    shown.files = walk.files.size() - shown.firstFile;
    walk.folders.push_back(std::move(shown));
    // Pushed last to first, so that the first is popped next and its whole subtree comes before
    // the second. The countdown test also copes with an empty list.
    for (size_t s = folder.subfolders.size(); s-- > 0;) {
      const std::string child = Join(at.relative, folder.subfolders[s]);
      const auto found = folders_.find(child);
      if (found == folders_.end()) return std::nullopt;  // not refreshed: the run walks itself
      // Shown paths are built by plain joining, so shownStart must bring its own trailing slash
      // unless it is empty.
      stack.push_back({found->second.get(), child, at.shown + folder.subfolders[s] + "/", at.depth + 1});
    }
  }
  return walk;
}

}  // namespace gleaner
