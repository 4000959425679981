// The index's database: one SQLite file per indexed folder, holding the
// folder's files with what they were when read (device, inode, size, mode,
// mtime and ctime in nanoseconds, flags of file_trigrams.h; as varints,
// 4096 files to a blob, since a search reads them all) and, per trigram, the ids of the files holding it as one blob of delta-coded
// varints. A plain table and not FTS5: the trigrams are the folded text the
// matcher reads, extracted on the index's own threads, so SQLite only has to
// keep blobs (bench/README.md gives the sizes and build times).
//
// Contract: IndexWriter writes a new database beside PATH (FileBeside) and
// puts it in place only at Commit, so a reader sees the old index or the
// new one, never a part; its files must be added in id order from 0.
// IndexReader opens read-only and refuses, with a sentence naming why, a
// file that is missing, not a database, damaged, locked by a writer, or of
// another kFormatVersion; every later read that fails reports the same way.
// A reader's ids are only those of its files: a blob naming any other is
// damage.
//
// Failure: every call returns an empty string or the reason in words
// ("database disk image is malformed", "database or disk is full").
// Nothing is thrown. Thread safety: one object per thread.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/files/file_beside.h"

struct sqlite3;
struct sqlite3_stmt;

namespace gleaner {

inline constexpr int kIndexFormatVersion = 1;

struct IndexedFile {
  std::string path;  // relative to the indexed folder
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;
  uint32_t mode = 0;
  uint32_t flags = 0;
};

// A stat time as the index keeps it.
inline int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }
// Whole seconds of such a time (rounded down, as tv_sec is before 1970 too).
inline int64_t FloorSeconds(int64_t ns) {
  const int64_t s = ns / 1000000000;
  return ns % 1000000000 < 0 ? s - 1 : s;
}
// A file or folder whose times lie this close to a read of it may change
// again within the same timestamp: it is not trusted by its stat.
inline constexpr int64_t kUnsettledNs = int64_t{2} * 1000000000;
// The wall clock, as stat times are kept.
int64_t NowNs();

// FILE takes what ST says of it (device, inode, size, times, mode); Same
// tells whether ST is still what FILE holds.
void SetStat(IndexedFile& file, const struct stat& st);
bool SameStat(const struct stat& st, const IndexedFile& file);

struct IndexMeta {
  std::string root;      // the folder, as its real path
  int64_t startedNs = 0;  // when the walk began (CLOCK_REALTIME)
  int64_t finishedNs = 0;
  std::string decoding;  // the legacy code page and the locale's code set it was read with
  int64_t files = 0;
};

// Appends the delta-coded varints of ascending IDS to OUT; decodes them
// back, false when the blob is not a well-formed ascending list below LIMIT.
void EncodeIds(const std::vector<uint32_t>& ids, std::string& out);
bool DecodeIds(const void* blob, size_t size, uint32_t limit, std::vector<uint32_t>& ids);

class IndexWriter {
 public:
  IndexWriter() = default;
  ~IndexWriter();
  IndexWriter(const IndexWriter&) = delete;
  IndexWriter& operator=(const IndexWriter&) = delete;

  std::string Begin(const std::string& path);
  std::string AddFile(int64_t id, const IndexedFile& file);
  std::string AddPosting(uint32_t trigram, const std::string& blob);
  std::string Commit(const IndexMeta& meta);

 private:
  std::string Fail();
  std::string FlushFiles();
  void Close();
  FileBeside file_;
  std::string chunk_;  // the files not yet written
  int64_t filesAdded_ = 0;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* addFile_ = nullptr;
  sqlite3_stmt* addPosting_ = nullptr;
};

class IndexReader {
 public:
  IndexReader() = default;
  ~IndexReader();
  IndexReader(const IndexReader&) = delete;
  IndexReader& operator=(const IndexReader&) = delete;

  std::string Open(const std::string& path);
  const IndexMeta& Meta() const { return meta_; }
  // Every file, at its id's place.
  std::string LoadFiles(std::vector<IndexedFile>& files);
  // The ids of the files holding TRIGRAM (none: empty).
  std::string Postings(uint32_t trigram, std::vector<uint32_t>& ids);
  // Every trigram's blob as stored, in ascending order of trigram, until
  // EACH returns a reason (which is returned).
  std::string EachPosting(const std::function<std::string(uint32_t, const void*, size_t)>& each);

 private:
  std::string Fail();
  sqlite3* db_ = nullptr;
  sqlite3_stmt* posting_ = nullptr;
  IndexMeta meta_;
};

}  // namespace gleaner
