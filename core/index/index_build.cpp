/*
 * Builds the trigram index of a folder in stages: list the files, read them on several threads,
 * then merge what the threads found and write it out. A file's position in the list is its id
 * throughout, so the list must not be reordered or resized once reading starts. The threads share
 * an atomic counter that deals out ids, and the progress counters; each fills only the entries of
 * the files it drew and its own postings map, so no lock is needed. A cancel noticed while
 * listing, reading or writing postings returns before the commit.
 */
#include "core/index/index_build.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/files/cpu_count.h"
#include "core/index/file_trigrams.h"
#include "core/index/index_location.h"
#include "core/index/index_store.h"
#include "core/index/varint.h"
#include "core/walk/treescan.h"
#include "regex/encoding.h"

namespace gleaner {
namespace {

// One thread's postings: per trigram the ids it read, ascending, as
// varint deltas from the last one.
struct Posting {
  // For ids 5, 9 and 12, last ends at 12 and bytes holds the varints 5, 4 and 3, which Unpack adds
  // up again.
  uint32_t last = 0;
  std::string bytes;
};
using Postings = std::unordered_map<uint32_t, Posting>;

void Unpack(const Posting& p, std::vector<uint32_t>& ids) {
  const auto* at = reinterpret_cast<const unsigned char*>(p.bytes.data());
  const unsigned char* const end = at + p.bytes.size();
  uint64_t v = 0;
  uint32_t id = 0;
  for (bool first = true; GetVarint(at, end, v); first = false) {
    id = first ? static_cast<uint32_t>(v) : id + static_cast<uint32_t>(v);
    ids.push_back(id);
  }
}

void ReadFiles(const std::string& root, std::vector<IndexedFile>& files, const std::string& legacy,
               std::atomic<size_t>& next, IndexBuildProgress& progress, Postings& postings) {
  FileTrigramReader reader;
  for (;;) {
    if (progress.cancel.load(std::memory_order_relaxed)) return;
    // No two threads draw the same id, and each thread's ids only rise. Its postings therefore
    // ascend, and the deltas cannot go below zero.
    const size_t id = next.fetch_add(1);
    if (id >= files.size()) return;
    IndexedFile& file = files[id];
    const std::string path = root + file.path;
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the S_ISREG test
    // then turns the pipe away.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) close(fd);
      // The file keeps its entry and its id; the flag makes up for the missing trigrams.
      file.flags = kAlwaysSearch;
      progress.read.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    // Taken before the read: a change while it is read shows in the times.
    SetStat(file, st);
    FileTrigramsResult read = reader.Read(fd, st, legacy);
    close(fd);
    file.flags = read.flags;
    const auto self = static_cast<uint32_t>(id);
    for (uint32_t t : read.trigrams) {
      Posting& p = postings[t];
      PutVarint(p.bytes, p.bytes.empty() ? self : self - p.last);
      p.last = self;
    }
    progress.read.fetch_add(1, std::memory_order_relaxed);
  }
}

// The cache folder and those above it, private to the user.
void MakeFolders(const std::string& folder) {
  // The search starts at 1 to skip a leading '/': for "/a/b" the loop makes "/a" and the last call
  // "/a/b". Results are ignored, since mkdir also fails on a folder that already exists.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
}

}  // namespace

std::string IndexDecoding(const std::string& legacyEncoding) {
  return legacyEncoding + (rx::ResolvedEncoding() == rx::Encoding::Utf8 ? " in UTF-8" : " in Latin-1");
}

IndexBuildResult BuildIndex(const std::string& folder, const IndexBuildOptions& options, IndexBuildProgress& progress) {
  IndexBuildResult result;
  result.folder = RealFolder(folder);
  if (result.folder.empty()) {
    result.error = "The folder \"" + folder + "\" cannot be indexed: it does not exist.";
    return result;
  }
  const std::string cache = options.cacheFolder.empty() ? DefaultIndexCacheFolder() : options.cacheFolder;
  result.database = IndexDatabasePath(cache, result.folder);
  IndexMeta meta;
  meta.root = result.folder;
  meta.decoding = IndexDecoding(options.legacyEncoding);
  // Taken before the walk, so listing and reading both come after this time.
  meta.startedNs = NowNs();

  // Ends in a single '/' for the root folder too. Its length is cut from each path the walk finds,
  // and ReadFiles puts it back in front to open the file.
  const std::string root = result.folder == "/" ? "/" : result.folder + "/";
  std::vector<IndexedFile> files;
  TTreeScanner walk;
  walk.InitialDirectory = root;
  walk.FileMask = "*";
  walk.OnFileFound = [&](TTreeScanner& scanner) {
    IndexedFile f;
    f.path = scanner.FileFound().substr(root.size());
    files.push_back(std::move(f));
    progress.listed.store(static_cast<int64_t>(files.size()), std::memory_order_relaxed);
  };
  walk.ProcessMessages = [&] {
    if (progress.cancel.load(std::memory_order_relaxed)) walk.KeepScanning = false;
  };
  walk.Scan();
  if (progress.cancel.load()) {
    result.cancelled = true;
    return result;
  }
  // The postings hold ids as uint32_t, so a longer list could not be numbered.
  if (files.size() >= UINT32_MAX) {
    result.error = "The folder \"" + result.folder + "\" cannot be indexed: it holds too many files.";
    return result;
  }
  progress.total.store(static_cast<int64_t>(files.size()));

  const int threads = std::max(1, options.threads > 0 ? options.threads : AvailableCpus());
  // Sized before the threads start, so the reference each one holds to its own map stays valid.
  std::vector<Postings> postings(static_cast<size_t>(threads));
  std::atomic<size_t> next{0};
  {
    // Leaving this block joins the threads, so the code after it reads files and postings without
    // a race.
    std::vector<std::jthread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] { ReadFiles(root, files, options.legacyEncoding, next, progress, postings[static_cast<size_t>(t)]); });
  }
  if (progress.cancel.load()) {
    result.cancelled = true;
    return result;
  }

  std::vector<uint32_t> trigrams;
  for (const Postings& p : postings)
    for (const auto& [t, unused] : p) trigrams.push_back(t);
  // Several threads can have met the same trigram, so the gathered keys are sorted and cut to one
  // of each.
  std::sort(trigrams.begin(), trigrams.end());
  trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());

  auto failed = [&](const std::string& why) {
    result.error = "The index of \"" + result.folder + "\" cannot be written: " + why;
    return result;
  };
  MakeFolders(cache);
  IndexWriter writer;
  if (std::string why = writer.Begin(result.database); !why.empty()) return failed(why);
  for (size_t id = 0; id < files.size(); ++id) {
    if (files[id].flags & kAlwaysSearch) ++result.alwaysSearched;
    if (std::string why = writer.AddFile(static_cast<int64_t>(id), files[id]); !why.empty()) return failed(why);
  }
  std::vector<uint32_t> ids;
  std::string blob;
  for (uint32_t t : trigrams) {
    if (progress.cancel.load(std::memory_order_relaxed)) {
      result.cancelled = true;
      return result;
    }
    ids.clear();
    for (Postings& p : postings) {
      const auto at = p.find(t);
      if (at == p.end()) continue;
      Unpack(at->second, ids);
      // Frees each list once it is unpacked, so the maps shrink as the index is written. It must
      // follow Unpack, because erase invalidates the iterator.
      p.erase(at);
    }
    // Ids ascend within one thread but not across threads: {0, 3} and {1, 2} arrive as 0, 3, 1, 2.
    // There are no duplicates to remove, since each file was read by one thread and gave distinct
    // trigrams.
    std::sort(ids.begin(), ids.end());
    blob.clear();
    EncodeIds(ids, blob);
    if (std::string why = writer.AddPosting(t, blob); !why.empty()) return failed(why);
  }
  meta.files = static_cast<int64_t>(files.size());
  meta.finishedNs = NowNs();
  if (std::string why = writer.Commit(meta); !why.empty()) return failed(why);
  result.files = meta.files;
  result.trigrams = static_cast<int64_t>(trigrams.size());
  return result;
}

}  // namespace gleaner
