/*
 * Writes an index into a SQLite database and reads it back. A writer goes through Begin, AddFile
 * and AddPosting, then Commit; all of it lands in a temporary file that takes the final name at
 * the very end, and Fail closes and discards it. A reader must pass Open, which checks the format
 * and the description, before it loads files or postings. Files are packed into numbered chunks
 * and carry no id of their own, so their order is their id, and the postings refer to it. Errors
 * come back as text, and empty text means success.
 */
#include "core/index/index_store.h"

#include <sys/stat.h>

#include <ctime>

#include "core/index/sqlite_calls.h"
#include "core/index/varint.h"

namespace gleaner {
namespace {

// The schema; the version is the database's user_version.
constexpr const char* kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
    "CREATE TABLE files(chunk INTEGER PRIMARY KEY, entries BLOB NOT NULL);"
    "CREATE TABLE postings(trigram INTEGER PRIMARY KEY, ids BLOB NOT NULL);";

// Called only once SqliteCalls() answered: by Begin and Open, which
// refuse without it, and by what only they make.
const SqliteLibrary& Sql() { return *SqliteCalls(); }

std::string NoModule(const std::string& why) { return "SQLite cannot be loaded: " + why; }

std::string Reason(sqlite3* db, int code) {
  const char* message = db != nullptr ? Sql().errmsg(db) : Sql().errstr(code);
  return message != nullptr ? message : "unknown SQLite error";
}

// The files go in chunks of this many, each one blob: a search reads the
// whole list, and one blob per file cost more than the walk it spares.
constexpr size_t kFilesPerChunk = 4096;

// Moves the sign into the lowest bit, so small negative values stay short as varints: 0, -1, 1, -2
// become 0, 1, 2, 3.
uint64_t Zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t Unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// The order of the fields is the format: GetFile reads them in the same order, and a change here
// needs a new kIndexFormatVersion. The path goes by its length, so it may hold any byte.
void PutFile(std::string& out, const IndexedFile& f) {
  PutVarint(out, f.path.size());
  out += f.path;
  PutVarint(out, f.device);
  PutVarint(out, f.inode);
  PutVarint(out, Zigzag(f.size));
  PutVarint(out, Zigzag(f.mtimeNs));
  PutVarint(out, Zigzag(f.ctimeNs));
  PutVarint(out, f.mode);
  PutVarint(out, f.flags);
}

// Moves P past one entry. On false, P and F may be left half advanced and half filled, so the
// caller has to drop them.
bool GetFile(const unsigned char*& p, const unsigned char* end, IndexedFile& f) {
  uint64_t length = 0, size = 0, mtime = 0, ctime = 0, mode = 0, flags = 0;
  // The length is held against the bytes left before anything is copied, so a damaged one cannot
  // read past the blob.
  if (!GetVarint(p, end, length) || length > static_cast<uint64_t>(end - p)) return false;
  f.path.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
  p += length;
  // Mode and flags are stored as 64-bit varints; a value too big for their 32-bit fields is
  // refused rather than cut.
  if (!GetVarint(p, end, f.device) || !GetVarint(p, end, f.inode) || !GetVarint(p, end, size) ||
      !GetVarint(p, end, mtime) || !GetVarint(p, end, ctime) || !GetVarint(p, end, mode) ||
      !GetVarint(p, end, flags) || mode > UINT32_MAX || flags > UINT32_MAX)
    return false;
  f.size = Unzigzag(size);
  f.mtimeNs = Unzigzag(mtime);
  f.ctimeNs = Unzigzag(ctime);
  f.mode = static_cast<uint32_t>(mode);
  f.flags = static_cast<uint32_t>(flags);
  return true;
}

}  // namespace

// The wall clock, because the build's start is compared with file times.
int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return Nanoseconds(t);
}

void SetStat(IndexedFile& file, const struct stat& st) {
  file.device = static_cast<uint64_t>(st.st_dev);
  file.inode = static_cast<uint64_t>(st.st_ino);
  file.size = static_cast<int64_t>(st.st_size);
  file.mtimeNs = Nanoseconds(st.st_mtim);
  file.ctimeNs = Nanoseconds(st.st_ctim);
  file.mode = st.st_mode;
}

// Size and mtime alone would miss a file replaced by another with the same values, or one whose
// mtime was set back; inode and ctime catch these.
bool SameStat(const struct stat& st, const IndexedFile& f) {
  return static_cast<uint64_t>(st.st_dev) == f.device && static_cast<uint64_t>(st.st_ino) == f.inode &&
         static_cast<int64_t>(st.st_size) == f.size && st.st_mode == f.mode && Nanoseconds(st.st_mtim) == f.mtimeNs &&
         Nanoseconds(st.st_ctim) == f.ctimeNs;
}

// Stores the first id and then the gaps: {5, 8, 20} is written as 5, 3, 12. The ids must be
// strictly ascending, and OUT is appended to, not cleared.
void EncodeIds(const std::vector<uint32_t>& ids, std::string& out) {
  uint32_t previous = 0;
  bool first = true;
  for (uint32_t id : ids) {
    PutVarint(out, first ? id : id - previous);
    first = false;
    previous = id;
  }
}

// Adds the gaps up again and refuses an id at or above LIMIT: with a limit of 10, the values 5, 3,
// 4 fail at the third, which would be 12. A gap of zero would repeat an id and is refused, though
// a first id of 0 is valid. An empty blob is an empty list. On false, IDS keeps what was decoded
// before the damage.
bool DecodeIds(const void* blob, size_t size, uint32_t limit, std::vector<uint32_t>& ids) {
  const auto* p = static_cast<const unsigned char*>(blob);
  const unsigned char* const end = p + size;
  uint64_t previous = 0;
  bool first = true;
  while (p < end) {
    uint64_t v = 0;
    // Testing V itself before adding keeps the sum far from overflowing 64 bits.
    if (!GetVarint(p, end, v) || (!first && v == 0) || v >= limit) return false;
    const uint64_t id = first ? v : previous + v;
    first = false;
    if (id >= limit) return false;
    ids.push_back(static_cast<uint32_t>(id));
    previous = id;
  }
  return true;
}

IndexWriter::~IndexWriter() { Close(); }

// Statements go before the connection, which SQLite cannot fully close while any are open. The
// pointers are cleared, so a second call does nothing.
void IndexWriter::Close() {
  if (addFile_ != nullptr) Sql().finalize(addFile_);
  if (addPosting_ != nullptr) Sql().finalize(addPosting_);
  addFile_ = addPosting_ = nullptr;
  if (db_ != nullptr) Sql().close(db_);
  db_ = nullptr;
}

std::string IndexWriter::Fail() {
  // The message belongs to the connection and must be copied before Close.
  std::string why = Reason(db_, SQLITE_ERROR);
  Close();
  file_.Discard();
  return why;
}

std::string IndexWriter::Begin(const std::string& path) {
  if (std::string why; SqliteCalls(&why) == nullptr) return NoModule(why);
  if (std::string refused = file_.Begin(path); !refused.empty()) return refused;
  // Opened without the flag to create, so the temporary file must already exist; SQLite takes an
  // empty file for a new database. Even a failed open may leave a connection, which Fail then
  // closes.
  if (Sql().open_v2(file_.TempPath().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return Fail();
  // The file is new and put in place only whole, so SQLite need not keep a
  // journal; Commit flushes it once.
  if (Sql().exec(db_, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=8192;", nullptr,
                   nullptr, nullptr) != SQLITE_OK ||
      Sql().exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      Sql().exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
      Sql().prepare_v2(db_, "INSERT INTO files VALUES(?,?)", -1, &addFile_, nullptr) != SQLITE_OK ||
      Sql().prepare_v2(db_, "INSERT INTO postings VALUES(?,?)", -1, &addPosting_, nullptr) != SQLITE_OK)
    return Fail();
  return {};
}

std::string IndexWriter::AddFile(int64_t id, const IndexedFile& f) {
  if (db_ == nullptr) return "the index is not open";
  // Only the order is stored, so a skipped or repeated id would attach postings to the wrong
  // files.
  if (id != filesAdded_) return "the files are not added in order";
  PutFile(chunk_, f);
  ++filesAdded_;
  return filesAdded_ % kFilesPerChunk == 0 ? FlushFiles() : std::string();
}

std::string IndexWriter::FlushFiles() {
  if (chunk_.empty()) return {};
  // The chunk's number comes from the last file in it: after 4096 files it is 4095 / 4096 = 0, and
  // a final flush at 5000 files gives 4999 / 4096 = 1.
  Sql().bind_int64(addFile_, 1, (filesAdded_ - 1) / static_cast<int64_t>(kFilesPerChunk));
  // SQLITE_STATIC means SQLite keeps no copy, so the buffer may be cleared only after the step and
  // the reset.
  Sql().bind_blob(addFile_, 2, chunk_.data(), static_cast<int>(chunk_.size()), SQLITE_STATIC);
  const int done = Sql().step(addFile_);
  Sql().reset(addFile_);
  chunk_.clear();
  return done == SQLITE_DONE ? std::string() : Fail();
}

// Each trigram may be added once: a second row breaks the primary key, and Fail then discards the
// whole index. Later calls find the database closed and say so.
std::string IndexWriter::AddPosting(uint32_t trigram, const std::string& blob) {
  if (db_ == nullptr) return "the index is not open";
  Sql().bind_int64(addPosting_, 1, trigram);
  Sql().bind_blob(addPosting_, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
  const int done = Sql().step(addPosting_);
  Sql().reset(addPosting_);
  return done == SQLITE_DONE ? std::string() : Fail();
}

std::string IndexWriter::Commit(const IndexMeta& meta) {
  if (db_ == nullptr) return "the index is not open";
  // Writes the last chunk, which is usually not full.
  if (std::string failed = FlushFiles(); !failed.empty()) return failed;
  sqlite3_stmt* put = nullptr;
  if (Sql().prepare_v2(db_, "INSERT INTO meta VALUES(?,?)", -1, &put, nullptr) != SQLITE_OK) return Fail();
  auto text = [&](const char* key, const std::string& value) {
    Sql().bind_text(put, 1, key, -1, SQLITE_STATIC);
    // Bound as a blob with its length, since a path need not be valid UTF-8.
    Sql().bind_blob(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    const int done = Sql().step(put);
    Sql().reset(put);
    return done == SQLITE_DONE;
  };
  auto number = [&](const char* key, int64_t value) {
    Sql().bind_text(put, 1, key, -1, SQLITE_STATIC);
    Sql().bind_int64(put, 2, value);
    const int done = Sql().step(put);
    Sql().reset(put);
    return done == SQLITE_DONE;
  };
  const bool stored = text("root", meta.root) && text("decoding", meta.decoding) &&
                      number("started_ns", meta.startedNs) && number("finished_ns", meta.finishedNs) &&
                      number("files", meta.files);
  // Close does not know this statement, so it is finalized here, before any Fail.
  Sql().finalize(put);
  const std::string version = "PRAGMA user_version=" + std::to_string(kIndexFormatVersion);
  if (!stored || Sql().exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK ||
      Sql().exec(db_, version.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail();
  Sql().finalize(addFile_);
  Sql().finalize(addPosting_);
  addFile_ = addPosting_ = nullptr;
  // Closed before the file is put in place, so SQLite no longer has it open when it takes its
  // final name.
  if (Sql().close(db_) != SQLITE_OK) return Fail();
  db_ = nullptr;
  // Mode 0600 lets only the owner read it, as it lists the paths of the owner's files.
  if (std::string failed = file_.Commit(mode_t{0600}); !failed.empty()) return failed;
  return {};
}

IndexReader::~IndexReader() {
  if (posting_ != nullptr) Sql().finalize(posting_);
  if (db_ != nullptr) Sql().close(db_);
}

// Leaves the reader closed, so later calls answer that the index is not open.
std::string IndexReader::Fail() {
  std::string why = Reason(db_, SQLITE_ERROR);
  if (posting_ != nullptr) Sql().finalize(posting_);
  posting_ = nullptr;
  if (db_ != nullptr) Sql().close(db_);
  db_ = nullptr;
  return why;
}

std::string IndexReader::Open(const std::string& path) {
  if (std::string why; SqliteCalls(&why) == nullptr) return NoModule(why);
  if (Sql().open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return Fail();
  sqlite3_stmt* q = nullptr;
  if (Sql().prepare_v2(db_, "PRAGMA user_version", -1, &q, nullptr) != SQLITE_OK) return Fail();
  const int version = Sql().step(q) == SQLITE_ROW ? Sql().column_int(q, 0) : -1;
  Sql().finalize(q);
  if (version < 0) return Fail();
  if (version != kIndexFormatVersion) {
    // Called only to close the database; its own text gives way to the clearer one below.
    Fail();
    return "it is of format " + std::to_string(version) + ", not " + std::to_string(kIndexFormatVersion);
  }
  if (Sql().prepare_v2(db_, "SELECT key, value FROM meta", -1, &q, nullptr) != SQLITE_OK) return Fail();
  int step;
  while ((step = Sql().step(q)) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(Sql().column_text(q, 0));
    const auto* value = static_cast<const char*>(Sql().column_blob(q, 1));
    // SQLite returns a null pointer for an empty blob, so null is read as empty text. The size is
    // asked for after the blob, because it is the size of the form last fetched.
    const std::string text = value != nullptr ? std::string(value, static_cast<size_t>(Sql().column_bytes(q, 1))) : "";
    if (key == "root") meta_.root = text;
    if (key == "decoding") meta_.decoding = text;
    if (key == "started_ns") meta_.startedNs = Sql().column_int64(q, 1);
    if (key == "finished_ns") meta_.finishedNs = Sql().column_int64(q, 1);
    if (key == "files") meta_.files = Sql().column_int64(q, 1);
  }
  Sql().finalize(q);
  if (step != SQLITE_DONE) return Fail();
  // Ids are 32 bits wide and Postings narrows this count to serve as their limit, so a larger
  // count cannot be used.
  if (meta_.root.empty() || meta_.files < 0 || meta_.files > UINT32_MAX) {
    Fail();
    return "its description is missing";
  }
  if (Sql().prepare_v2(db_, "SELECT ids FROM postings WHERE trigram=?", -1, &posting_, nullptr) != SQLITE_OK)
    return Fail();
  return {};
}

std::string IndexReader::LoadFiles(std::vector<IndexedFile>& files) {
  if (db_ == nullptr) return "the index is not open";
  files.clear();
  files.reserve(static_cast<size_t>(meta_.files));
  sqlite3_stmt* q = nullptr;
  if (Sql().prepare_v2(db_, "SELECT chunk, entries FROM files ORDER BY chunk", -1, &q, nullptr) != SQLITE_OK)
    return Fail();
  int step;
  bool whole = true;
  int64_t expected = 0;
  while (whole && (step = Sql().step(q)) == SQLITE_ROW) {
    const auto* p = static_cast<const unsigned char*>(Sql().column_blob(q, 1));
    const unsigned char* const end = p + Sql().column_bytes(q, 1);
    // The chunks must be numbered 0, 1, 2 without a gap: a missing one would shift the id of every
    // file after it.
    whole = Sql().column_int64(q, 0) == expected++ && p != nullptr;
    for (size_t n = 0; whole && p < end && n < kFilesPerChunk; ++n) {
      IndexedFile f;
      whole = GetFile(p, end, f);
      files.push_back(std::move(f));
    }
    // Bytes left over after 4096 entries also count as damage.
    whole = whole && p == end;
  }
  Sql().finalize(q);
  if (whole && step != SQLITE_DONE) return Fail();
  // Postings accepts ids below the recorded count, so a shorter list would let an id point past
  // its end.
  if (!whole || static_cast<int64_t>(files.size()) != meta_.files) {
    files.clear();
    return "its list of files is damaged";
  }
  return {};
}

// A trigram without a row is no error: no file holds it, and IDS stays empty. When an error is
// returned, IDS may hold part of a list.
std::string IndexReader::Postings(uint32_t trigram, std::vector<uint32_t>& ids) {
  if (db_ == nullptr) return "the index is not open";
  ids.clear();
  Sql().bind_int64(posting_, 1, trigram);
  const int step = Sql().step(posting_);
  std::string failed;
  if (step == SQLITE_ROW) {
    if (!DecodeIds(Sql().column_blob(posting_, 0), static_cast<size_t>(Sql().column_bytes(posting_, 0)),
                   static_cast<uint32_t>(meta_.files), ids))
      failed = "a list of files in it is damaged";
  } else if (step != SQLITE_DONE) {
    failed = Reason(db_, step);
  }
  // The blob belongs to SQLite only until the reset, so it is decoded first. The one statement is
  // reused by each call, so two calls must not overlap.
  Sql().reset(posting_);
  return failed;
}

// Hands over the lists in ascending order of trigram. EACH returns empty text to go on; any other
// text stops the loop and becomes the result. The blob it gets is valid only during that call.
std::string IndexReader::EachPosting(const std::function<std::string(uint32_t, const void*, size_t)>& each) {
  if (db_ == nullptr) return "the index is not open";
  sqlite3_stmt* q = nullptr;
  if (Sql().prepare_v2(db_, "SELECT trigram, ids FROM postings ORDER BY trigram", -1, &q, nullptr) != SQLITE_OK)
    return Fail();
  int step;
  std::string stopped;
  while (stopped.empty() && (step = Sql().step(q)) == SQLITE_ROW) {
    const int64_t trigram = Sql().column_int64(q, 0);
    if (trigram < 0 || trigram > UINT32_MAX) {
      stopped = "a trigram in it is damaged";
      break;
    }
    stopped = each(static_cast<uint32_t>(trigram), Sql().column_blob(q, 1),
                   static_cast<size_t>(Sql().column_bytes(q, 1)));
  }
  // STEP is looked at only when nothing stopped the loop, since otherwise it still says there was
  // a row.
  if (stopped.empty() && step != SQLITE_DONE) stopped = Reason(db_, step);
  Sql().finalize(q);
  return stopped;
}

}  // namespace gleaner
