/*
 * Merges newly read files into a finished index in one pass. The old file table is loaded, the
 * changed files are read into it and into a map from trigram to ids, and then the old postings
 * stream past in trigram order and are joined with that map into a new database. A known path
 * keeps its id and a new one takes the next, so the old id lists stay valid. Returns before Commit
 * leave the old database in place.
 */
#include "core/index/index_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/index/file_trigrams.h"
#include "core/index/index_location.h"
#include "core/index/index_store.h"

namespace gleaner {
IndexUpdateResult UpdateIndex(const std::string& folder, const std::vector<std::string>& changed,
                              const IndexBuildOptions& options, IndexBuildProgress& progress) {
  IndexUpdateResult result;
  result.folder = RealFolder(folder);
  const std::string cache = options.cacheFolder.empty() ? DefaultIndexCacheFolder() : options.cacheFolder;
  result.database = IndexDatabasePath(cache, result.folder);
  auto failed = [&](const std::string& why) {
    result.error = "The index of \"" + result.folder + "\" cannot be brought up to date: " + why;
    return result;
  };
  if (result.folder.empty()) return failed("the folder does not exist");
  IndexReader reader;
  if (std::string why = reader.Open(result.database); !why.empty()) return failed(why);
  IndexMeta meta = reader.Meta();
  if (meta.root != result.folder) return failed("it is the index of " + meta.root);
  if (meta.decoding != IndexDecoding(options.legacyEncoding)) return failed("it was read with another decoding");
  std::vector<IndexedFile> files;
  if (std::string why = reader.LoadFiles(files); !why.empty()) return failed(why);
  std::unordered_map<std::string, uint32_t> byPath;
  for (size_t id = 0; id < files.size(); ++id) byPath.emplace(files[id].path, static_cast<uint32_t>(id));

  const std::string root = result.folder == "/" ? "/" : result.folder + "/";
  std::map<uint32_t, std::vector<uint32_t>> added;  // trigram -> ids read now, ascending per file
  std::unordered_set<std::string> seen;
  FileTrigramReader trigrams;
  progress.total.store(static_cast<int64_t>(changed.size()));
  for (const std::string& path : changed) {
    if (progress.cancel.load(std::memory_order_relaxed)) {
      result.cancelled = true;
      return result;
    }
    progress.read.fetch_add(1, std::memory_order_relaxed);
    if (path.empty() || !seen.insert(path).second) continue;
    const int64_t readStart = NowNs();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the S_ISREG test then drops
    // it.
    const int fd = open((root + path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) close(fd);
      continue;  // gone or no file: the walk never meets it, or searches it
    }
    // Times this close to the read may belong to a write still going on:
    // such a file is held without kReadSinceBuild, so the build's 2 s rule
    // keeps it searched until the folder is indexed again.
    const bool settled = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)) < readStart - kUnsettledNs;
    IndexedFile f;
    f.path = path;
    // The stat dates from before the contents are read, so a write during the read can show later
    // as a difference from the entry.
    SetStat(f, st);
    FileTrigramsResult read = trigrams.Read(fd, st, options.legacyEncoding);
    close(fd);
    f.flags = read.flags | (settled ? kReadSinceBuild : 0);
    uint32_t id;
    if (const auto at = byPath.find(path); at != byPath.end()) {
      id = at->second;
      files[id] = std::move(f);
    } else {
      if (files.size() + 1 >= UINT32_MAX) return failed("it would hold too many files");
      id = static_cast<uint32_t>(files.size());
      byPath.emplace(path, id);
      files.push_back(std::move(f));
    }
    for (uint32_t t : read.trigrams) added[t].push_back(id);
    ++result.read;
  }
  if (result.read == 0) {
    result.files = static_cast<int64_t>(files.size());
    return result;
  }

  IndexWriter writer;
  if (std::string why = writer.Begin(result.database); !why.empty()) return failed(why);
  for (size_t id = 0; id < files.size(); ++id)
    if (std::string why = writer.AddFile(static_cast<int64_t>(id), files[id]); !why.empty()) return failed(why);
  std::vector<uint32_t> ids;
  std::string blob;
  // Joins the old ids, which the caller leaves in ids, with those read now. NOW follows the order
  // of CHANGED, so it is sorted first, and the union keeps an id once: {2, 5, 9} with {9, 3} gives
  // {2, 3, 5, 9}.
  auto write = [&](uint32_t trigram, const std::vector<uint32_t>& now) {
    std::sort(ids.begin(), ids.end());
    std::vector<uint32_t> merged;
    merged.reserve(ids.size() + now.size());
    std::vector<uint32_t> sortedNow = now;
    std::sort(sortedNow.begin(), sortedNow.end());
    std::set_union(ids.begin(), ids.end(), sortedNow.begin(), sortedNow.end(), std::back_inserter(merged));
    blob.clear();
    EncodeIds(merged, blob);
    return writer.AddPosting(trigram, blob);
  };
  // Both sides ascend by trigram, so one iterator is enough. With 10 and 40 stored and 5, 40 and
  // 50 added, 5 is written before 10 is copied, 40 is merged, and 50 is left to the loop after the
  // pass.
  auto next = added.begin();
  std::string why = reader.EachPosting([&](uint32_t trigram, const void* data, size_t size) -> std::string {
    if (progress.cancel.load(std::memory_order_relaxed)) return "cancelled";
    for (; next != added.end() && next->first < trigram; ++next) {
      ids.clear();
      if (std::string failure = write(next->first, next->second); !failure.empty()) return failure;
    }
    if (next != added.end() && next->first == trigram) {
      ids.clear();
      // meta.files is still the old count here, so a stored id at or above it is damage even if a
      // new file has just taken that id.
      if (!DecodeIds(data, size, static_cast<uint32_t>(meta.files), ids)) return "a list of files in it is damaged";
      std::string failure = write(trigram, next->second);
      ++next;
      return failure;
    }
    // No file read now holds this trigram and the old ids have not moved, so the bytes are copied
    // undecoded.
    blob.assign(static_cast<const char*>(data), size);
    return writer.AddPosting(trigram, blob);
  });
  // Tested before why, since a cancel also comes back from EachPosting as a reason and would be
  // reported as a failure.
  if (progress.cancel.load()) {
    result.cancelled = true;
    return result;
  }
  if (!why.empty()) return failed(why);
  for (; next != added.end(); ++next) {
    ids.clear();
    if (std::string failure = write(next->first, next->second); !failure.empty()) return failed(failure);
  }
  // startedNs stays as it was, which lets KeptIndex::Load recognise an update of the same build;
  // the new finishedNs changes the build key, so the files are loaded again.
  meta.files = static_cast<int64_t>(files.size());
  meta.finishedNs = NowNs();
  if (std::string failure = writer.Commit(meta); !failure.empty()) return failed(failure);
  result.files = meta.files;
  return result;
}

}  // namespace gleaner
