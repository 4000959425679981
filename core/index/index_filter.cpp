/*
 * Decides which indexed files a search must read and vouches for the others. OpenIndexedSearch
 * finds the database, plans the pattern, evaluates the plan to file ids and adds the files that
 * must be read whatever the plan says. The outcome is one bit per id, handed to the filter the
 * walk asks and, with a kept index, also to the lister. An id is a position in the index's file
 * list, so the file list, the bits and the watch's marks must come from the same build. Marks
 * outlive a search, so ApplyWatch clears those of changed files before a filter may use them.
 */
#include "core/index/index_filter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/index/file_trigrams.h"
#include "core/index/folder_changes.h"
#include "core/index/index_build.h"
#include "core/index/index_location.h"
#include "core/index/index_store.h"
#include "core/index/kept_index.h"
#include "core/index/trigram_plan.h"
#include "core/walk/treescan.h"
#include "regex/encoding.h"

namespace gleaner {
namespace {

// The files holding a match may be among; ids ascending.
class QueryEvaluator {
 public:
  explicit QueryEvaluator(IndexReader& reader) : reader_(reader) {}
  // The first failed read stays here and makes later Evaluate calls return nothing, so it must be
  // tested before an empty result is taken to mean no candidates.
  std::string error;

  // Folds the operands from left to right: {1,4,7} and {4,7,9} give {4,7} under And, {1,4,7,9}
  // under Or. Both merges need ascending input, which DecodeIds ensures by refusing a gap of zero.
  std::vector<uint32_t> Evaluate(const TrigramQuery& q) {
    if (!error.empty()) return {};
    if (q.op == TrigramQuery::Op::Trigram) {
      std::vector<uint32_t> ids;
      if (std::string why = reader_.Postings(q.trigram, ids); !why.empty()) error = why;
      return ids;
    }
    // An And or Or node must have at least one operand.
    std::vector<uint32_t> acc = Evaluate(q.operands.front());
    std::vector<uint32_t> next, merged;
    for (size_t i = 1; i < q.operands.size(); ++i) {
      // Nothing can be added to an empty intersection, so the remaining lists are not read.
      if (q.op == TrigramQuery::Op::And && acc.empty()) break;
      next = Evaluate(q.operands[i]);
      merged.clear();
      if (q.op == TrigramQuery::Op::And) {
        std::set_intersection(acc.begin(), acc.end(), next.begin(), next.end(), std::back_inserter(merged));
      } else {
        std::set_union(acc.begin(), acc.end(), next.begin(), next.end(), std::back_inserter(merged));
      }
      acc.swap(merged);
    }
    return acc;
  }

 private:
  IndexReader& reader_;
};

class IndexCandidates : public CandidateFilter {
 public:
  IndexCandidates(std::string runPrefix, std::string indexPrefix, std::shared_ptr<const IndexFiles> index,
                  std::vector<bool> search, std::shared_ptr<VerifiedFiles> verified)
      : runPrefix_(std::move(runPrefix)),
        indexPrefix_(std::move(indexPrefix)),
        index_(std::move(index)),
        search_(std::move(search)),
        verified_(std::move(verified)) {}

  // An empty answer means "search this file". With runPrefix_ "src/" and indexPrefix_ "lib/", the
  // path "src/a.c" is looked up as "lib/a.c".
  std::optional<MatchlessFile> Matchless(const std::string& path, int dirFd, const char* name) const override {
    if (path.compare(0, runPrefix_.size(), runPrefix_) != 0) return std::nullopt;
    const auto at = index_->byPath.find(indexPrefix_ + path.substr(runPrefix_.size()));
    if (at == index_->byPath.end()) {
      Stale(indexPrefix_ + path.substr(runPrefix_.size()));  // new since the index was built
      return std::nullopt;
    }
    // A candidate is read anyway, so it gets no stat and is not counted as stale.
    if (search_[at->second]) return std::nullopt;
    const IndexedFile& f = index_->files[at->second];
    // A mark stands for a stat found equal earlier, so the recorded values are answered without a
    // system call. Relaxed order is enough, since the mark publishes no other data.
    if (verified_ && verified_->ids[at->second].load(std::memory_order_relaxed)) {
      return MatchlessFile{(f.flags & kFileBinary) != 0, (f.flags & kFileArchiveContent) != 0, f.size,
                           static_cast<std::time_t>(FloorSeconds(f.mtimeNs))};
    }
    // Under a watch, the link itself is looked at: a change to what a link
    // or a second hard link leads to is seen by no watch of this folder, so
    // such a file is never marked and is looked at every time.
    struct stat st;
    if (fstatat(dirFd, name, &st, verified_ ? AT_SYMLINK_NOFOLLOW : 0) != 0) return std::nullopt;
    const bool markable = verified_ && S_ISREG(st.st_mode) && st.st_nlink == 1;
    // For a link, this second stat follows it, so that SameStat below compares the target and not
    // the link itself.
    if (verified_ && !markable && fstatat(dirFd, name, &st, 0) != 0) return std::nullopt;
    if (!SameStat(st, f)) {
      Stale(at->first);
      return std::nullopt;
    }
    // Marked only after the stat was found equal; the mark then serves later searches until
    // ApplyWatch clears it or drops the set.
    if (markable) verified_->ids[at->second].store(true, std::memory_order_relaxed);
    return MatchlessFile{(f.flags & kFileBinary) != 0, (f.flags & kFileArchiveContent) != 0, f.size, st.st_mtime};
  }

  int64_t Stale() const { return stale_.load(); }
  // The paths of the files met new or changed, relative to the indexed
  // folder; nothing when there were too many to keep.
  std::optional<std::vector<std::string>> StalePaths() const {
    std::lock_guard<std::mutex> lock(staleMutex_);
    // Past the limit the list is incomplete, and a partial list would pass for all the changes.
    if (stale_.load() > static_cast<int64_t>(kKeptStalePaths)) return std::nullopt;
    return stalePaths_;
  }

 private:
  static constexpr size_t kKeptStalePaths = 10000;
  void Stale(const std::string& relative) const {
    // The count goes on rising past the limit, but paths do not: the 10000th call gets 9999 back
    // and is kept, the next gets 10000 and returns without taking the lock.
    if (stale_.fetch_add(1, std::memory_order_relaxed) >= static_cast<int64_t>(kKeptStalePaths)) return;
    std::lock_guard<std::mutex> lock(staleMutex_);
    stalePaths_.push_back(relative);
  }
  mutable std::atomic<int64_t> stale_{0};  // files met that are new or changed
  mutable std::mutex staleMutex_;
  mutable std::vector<std::string> stalePaths_;
  std::string runPrefix_;    // the run's folder as its walk spells it, with '/'
  std::string indexPrefix_;  // the same folder inside the indexed one
  std::shared_ptr<const IndexFiles> index_;
  // Several threads may read these packed bits only because nothing writes them after
  // construction.
  std::vector<bool> search_;  // by id: must be read whatever its stat says
  std::shared_ptr<VerifiedFiles> verified_;  // under an intact watch
};

// The run's walks of its folder as the kept index lists them; a walk of
// any other folder (an archive's) lists its folders.
class KeptLister : public WalkLister {
 public:
  KeptLister(const KeptIndex& kept, std::string shownStart, std::string relative, std::vector<bool> search)
      : kept_(kept), shownStart_(std::move(shownStart)), relative_(std::move(relative)), search_(std::move(search)) {}

  std::optional<ListedWalk> List(const std::string& directory, const std::string& mask,
                                 const std::shared_ptr<const WalkRules>& rules) const override {
    // The folder is compared by its spelling, so shownStart_ has to be written exactly as the walk
    // passes it. Walks with rules are declined too.
    if (rules || directory != shownStart_) return std::nullopt;
    return kept_.Walk(shownStart_, relative_, mask, search_);
  }

 private:
  const KeptIndex& kept_;
  std::string shownStart_;
  std::string relative_;
  std::vector<bool> search_;
};

// Brings WATCHED's marks to what its watch saw since the last search and
// returns them, or null when the watch is broken (a stat walk then).
std::shared_ptr<VerifiedFiles> ApplyWatch(WatchedFiles& watched, const std::string& build,
                                          const IndexFiles& index) {
  const std::vector<IndexedFile>& files = index.files;
  std::vector<std::string> changedFiles, changedFolders;
  // Once broken is set, nothing here clears it: later calls drop the marks and return null, and
  // the filter falls back to a stat per file.
  if (watched.broken || !watched.changes || !watched.changes->Take(changedFiles, changedFolders)) {
    watched.broken = true;
    watched.verified.reset();
    return nullptr;
  }
  // Ids mean nothing across builds, so another build key or file count starts a new set. A filter
  // that still holds the old set keeps it alive through its own pointer.
  if (!watched.verified || watched.index != build || watched.verified->ids.size() != files.size()) {
    watched.index = build;
    watched.verified = std::make_shared<VerifiedFiles>(files.size());
    return watched.verified;
  }
  if (changedFiles.empty() && changedFolders.empty()) return watched.verified;
  // The keys are views into the two vectors above, which must stay unchanged while the map is in
  // use.
  std::unordered_map<std::string_view, bool> changed;  // true: a folder
  for (const std::string& p : changedFiles) changed.emplace(p, false);
  // Assigned rather than emplaced, so a path reported both as a file and as a folder counts as a
  // folder.
  for (const std::string& p : changedFolders) changed[p] = true;
  std::vector<std::atomic<bool>>& ids = watched.verified->ids;
  for (const auto& [held, id] : index.byPath) {
    if (!ids[id].load(std::memory_order_relaxed)) continue;
    const std::string_view path = held;
    bool touched = changed.count(path) != 0;
    // Tries each parent folder: "a/b/c.txt" looks up "a", then "a/b". Only an entry for a folder
    // reaches the files below it.
    for (size_t slash = path.find('/'); !touched && slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
      const auto at = changed.find(path.substr(0, slash));
      touched = at != changed.end() && at->second;
    }
    if (touched) ids[id].store(false, std::memory_order_relaxed);
  }
  return watched.verified;
}

}  // namespace

// Inserts from the right so that positions still to come stay valid: 1234567 becomes 1234,567 and
// then 1,234,567. N must not be negative, as a sign would be counted as a digit.
std::string GroupedCount(int64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

IndexedSearch OpenIndexedSearch(const std::string& cacheFolder, const std::string& start, const std::string& pattern,
                                const std::string& legacyEncoding, WatchedFiles* watched, KeptIndex* kept) {
  IndexedSearch out;
  const FoundIndex found = IndexFor(cacheFolder, start);
  if (found.database.empty()) return out;
  out.folder = found.folder;
  // Returns the result as filled so far, with the folder set and no filter, so the caller runs a
  // plain search and can say why.
  auto unreadable = [&](const std::string& why) {
    out.unreadable = true;
    out.status = "the index of " + found.folder + " could not be read (" + why + "): plain search";
    return out;
  };
  // A weak plan does not read the database at all.
  const std::optional<TrigramQuery> plan = PlanTrigrams(pattern, rx::ResolvedEncoding() == rx::Encoding::Utf8);
  if (!plan) {
    out.status = "the search text holds no three characters every match has: plain search";
    return out;
  }
  IndexReader reader;
  if (std::string why = reader.Open(found.database); !why.empty()) return unreadable(why);
  // The database's name is only a hash of the folder, so the recorded root is what tells two
  // clashing folders apart.
  if (reader.Meta().root != found.folder) return unreadable("it is the index of " + reader.Meta().root);
  KeptIndex once;  // without a kept index, the files are read for this search alone
  KeptIndex& held = kept ? *kept : once;
  if (std::string why = held.Load(found.database, reader); !why.empty()) return unreadable(why);
  // The filter shares ownership of this list, which therefore outlives the local index above.
  const std::shared_ptr<const IndexFiles> index = held.Files();
  const std::vector<IndexedFile>& files = index->files;
  QueryEvaluator evaluate(reader);
  const std::vector<uint32_t> hits = evaluate.Evaluate(*plan);
  // Without this test a failed read would look like a pattern no file can match, and files that do
  // match would be skipped.
  if (!evaluate.error.empty()) return unreadable(evaluate.error);

  const std::string real = RealFolder(start);
  std::string indexPrefix;
  // With the index at "/data" and the run in "/data/src/lib", the prefix is "src/lib/". The root
  // folder is its own slash, so only one character is cut there. The prefix stays empty when the
  // run starts at the indexed folder itself.
  if (real != found.folder) indexPrefix = real.substr(found.folder == "/" ? 1 : found.folder.size() + 1) + "/";
  std::string runPrefix = start;
  // The closing slash keeps "src" from also matching "src2/a.c".
  if (runPrefix.empty() || runPrefix.back() != '/') runPrefix += '/';

  std::shared_ptr<VerifiedFiles> verified;
  // With a kept index the watch goes to Refresh below instead; the filter then has no marks and
  // stats each non-candidate it is asked about.
  if (watched && !kept) {
    verified = ApplyWatch(*watched, IndexBuildKey(found.database, reader.Meta()), *index);
    if (verified)
      for (const std::atomic<bool>& id : verified->ids) out.unlooked += id.load(std::memory_order_relaxed) ? 1 : 0;
  }
  const bool sameDecoding = reader.Meta().decoding == IndexDecoding(legacyEncoding);
  // A file changed this close to the build may have changed again after it was read without its
  // times showing it. With the margin of 2 s and a start at 100 s, a ctime of 98 s forces a read
  // and 97.9 s does not.
  const int64_t unsettled = reader.Meta().startedNs - kUnsettledNs;
  std::vector<bool> search(files.size(), false);
  for (uint32_t id : hits) search[id] = true;
  for (size_t id = 0; id < files.size(); ++id) {
    const IndexedFile& f = files[id];
    // These files are read even when the plan ruled them out: their trigrams are unknown, were
    // taken under another decoding, or may be out of date. kReadSinceBuild lifts only the test of
    // times.
    if ((f.flags & kAlwaysSearch) || ((f.flags & kLegacyDependent) && !sameDecoding) ||
        (!(f.flags & kReadSinceBuild) && std::max(f.mtimeNs, f.ctimeNs) >= unsettled))
      search[id] = true;
  }
  if (indexPrefix.empty()) {
    out.files = static_cast<int64_t>(files.size());
    out.candidates = static_cast<int64_t>(std::count(search.begin(), search.end(), true));
  } else {
    for (const auto& [path, id] : index->byPath) {
      if (path.compare(0, indexPrefix.size(), indexPrefix) != 0) continue;
      ++out.files;
      if (search[id]) ++out.candidates;
    }
  }
  if (kept) {
    const std::string relative = indexPrefix.empty() ? std::string() : indexPrefix.substr(0, indexPrefix.size() - 1);
    // Refresh comes before the lister, which lists from the tree it brings up to date. The lister
    // copies the bits, because the filter below takes them by move.
    kept->Refresh(relative, watched);
    out.unlooked = kept->Unlooked();
    out.lister = std::make_shared<KeptLister>(*kept, WalkStart(start), relative, search);
  }
  auto filter = std::make_shared<IndexCandidates>(std::move(runPrefix), std::move(indexPrefix), index,
                                                  std::move(search), std::move(verified));
  // Both functions hold the filter themselves, so the counts can still be asked for after the
  // result's own pointer is dropped. They must capture it before the move below.
  out.staleFiles = [filter] { return filter->Stale(); };
  out.stalePaths = [filter] { return filter->StalePaths(); };
  out.filter = std::move(filter);
  out.status = "searched with the index: " + GroupedCount(out.candidates) + " candidates of " + GroupedCount(out.files) + " files";
  return out;
}

}  // namespace gleaner
