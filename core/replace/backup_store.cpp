/*
 * Stores each run as a folder under runs/ with its backups and an append-only, tab-separated
 * journal, and rebuilds a RunRecord by replaying that journal. A writer calls MakeRoom, then
 * Begin, then opens a Journal on the new folder. For a batch, the order is BeginBackup,
 * PendingBackup::Flush, FlushFolder and Files, so that a record never names a backup that could
 * vanish. Readers depend on the same field layout that FileLine and the other Journal methods
 * write.
 */
#include "core/replace/backup_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/files/checked_write.h"

namespace gleaner {
namespace {

constexpr const char* kJournalName = "journal";

// Hex keeps tabs and newlines in a path from being read as separators: a tab becomes "09". The
// cast to unsigned char matters because a negative char would index before the digits.
std::string Hex(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// Takes two digits at a time and drops an odd last one, so "612" gives "a". A pair that does not
// start as a number makes stoi throw, which Runs catches for that line.
std::string Unhex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// An empty line gives no fields, and "end" gives one. Empty fields in the middle are kept, so
// later positions do not shift.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

bool MakeFolders(const std::string& path, std::string& error) {
  std::error_code code;
  std::filesystem::create_directories(path, code);
  if (code) {
    error = "The backup folder \"" + path + "\" cannot be made: " + code.message() + ".";
    return false;
  }
  // Only the last folder is narrowed to its owner, and on every call, so a folder that already
  // existed is covered too.
  chmod(path.c_str(), 0700);
  return true;
}

// The pointer is good only until the next push_back on run.files.
JournalFile* FileAt(RunRecord& run, int index) {
  for (JournalFile& file : run.files) {
    if (file.index == index) return &file;
  }
  return nullptr;
}

// Needs at least one field. The field count is tested along with the name, so a "file" line cut
// short falls through to the mark branch, matches no mark and changes nothing.
void ReadRecord(RunRecord& run, const std::vector<std::string>& f) {
  const auto index = [&f] { return f.size() > 1 ? std::atoi(f[1].c_str()) : -1; };
  if (f[0] == "file" && f.size() >= 7) {
    JournalFile file;
    file.index = index();
    file.way = f[2] == "inplace" ? "in place" : "rename";
    file.before = f[3];
    file.after = f[4];
    file.size = std::atoll(f[5].c_str());
    file.path = Unhex(f[6]);
    run.files.push_back(std::move(file));
  } else if (f[0] == "temp" && f.size() >= 3) {
    run.temps.push_back(Unhex(f[2]));
  } else if (f.size() >= 2) {
    // Marks follow their "file" record in the journal, so an index not seen yet has nothing to
    // attach to and is ignored.
    JournalFile* file = FileAt(run, index());
    if (file == nullptr) return;
    if (f[0] == "done") file->done = true;
    if (f[0] == "failed") file->failed = true;
    if (f[0] == "undone") file->undone = true;
    if (f[0] == "kept") file->kept = true;
  } else if (f[0] == "end") {
    run.ended = true;
  } else if (f[0] == "undo") {
    run.undone = true;
  }
}

}  // namespace

std::string ReplaceStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  // Only an absolute path is accepted; a relative or empty value falls back to HOME. With "/var/s"
  // the result is "/var/s/Gleaner/replace".
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.local/state";
  }
  return base + "/Gleaner/replace";
}

namespace {

// The longest tail of a file's name kept in its backup's name, so
// "N-NAME" stays within a name's limit; the tail holds the type's suffix.
constexpr size_t kNameKept = 200;

// The index keeps files of the same name from different folders apart: "/a/x.txt" and "/b/x.txt"
// become "0-x.txt" and "1-x.txt". A name of 240 bytes loses its first 40.
std::string BackupName(const JournalFile& file) {
  const size_t slash = file.path.rfind('/');
  std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
  if (name.size() > kNameKept) name = name.substr(name.size() - kNameKept);
  return std::to_string(file.index) + "-" + name;
}

}  // namespace

std::string RunRecord::BackupPath(const JournalFile& file) const {
  const std::string named = folder + "/" + BackupName(file);
  const std::string older = folder + "/" + std::to_string(file.index) + ".bak";
  struct stat st {};
  // The older name is used only if it exists and the newer does not. When neither exists the newer
  // one is returned, and the caller's read reports the failure.
  return ::lstat(named.c_str(), &st) != 0 && ::lstat(older.c_str(), &st) == 0 ? older : named;
}

int64_t RunRecord::BackupBytes() const {
  int64_t total = 0;
  for (const JournalFile& file : files) {
    // Undo deletes the backup of each file it marks undone, so those no longer take space. Sizes
    // come from the journal, not the disk.
    if (!file.undone) total += file.size;
  }
  return total;
}

// Each unit starts at its exact power of two: 1023 gives "1023 bytes", 1024 gives "1.0 KiB" and
// 1536 gives "1.5 KiB".
std::string ByteSize(int64_t bytes) {
  char text[64];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  } else if (bytes < (int64_t{1} << 20)) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  } else if (bytes < (int64_t{1} << 30)) {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  } else {
    std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
  }
  return text;
}

BackupStore::BackupStore(std::string root) : root_(std::move(root)) {}

std::vector<RunRecord> BackupStore::Runs() const {
  std::vector<RunRecord> runs;
  std::error_code code;
  // With the error code overload, a runs folder that does not exist yet yields an empty loop
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/runs", code)) {
    if (!entry.is_directory(code)) continue;
    RunRecord run;
    run.id = entry.path().filename().string();
    run.folder = entry.path().string();
    std::ifstream in(run.folder + "/" + kJournalName);
    std::string line;
    while (std::getline(in, line)) {
      const std::vector<std::string> fields = Fields(line);
      if (fields.empty()) continue;
      try {
        ReadRecord(run, fields);
      } catch (const std::exception&) {
        // A line cut by a crash: the records before it stand.
      }
    }
    // A folder whose journal is empty or cannot be opened is still listed, with no files and not
    // ended.
    runs.push_back(std::move(run));
  }
  // Ids begin with a zero-padded time of fixed width, so comparing them as text orders them by
  // time.
  std::sort(runs.begin(), runs.end(), [](const RunRecord& a, const RunRecord& b) { return a.id < b.id; });
  return runs;
}

std::string BackupStore::MakeRoom(int keepRuns, int64_t maxBytes, int64_t needed) {
  if (needed > maxBytes) {
    return "The backups of this run (" + ByteSize(needed) + ") would not fit in the undo store of " +
           ByteSize(maxBytes) + " (ReplaceUndoMaxMB); nothing was written.";
  }
  std::vector<RunRecord> runs = Runs();
  int64_t total = 0;
  for (const RunRecord& run : runs) total += run.BackupBytes();
  size_t oldest = 0;
  // Leaves a place for the run about to start: with keepRuns 10 and 10 runs stored, the oldest
  // goes and 9 remain. A keepRuns of 0 or less acts as 1. The byte limit can remove more runs
  // after the count is satisfied.
  while (oldest < runs.size() &&
         (runs.size() - oldest >= static_cast<size_t>(std::max(keepRuns, 1)) || total + needed > maxBytes)) {
    // A run a crash cut short is kept until it has been offered for restoring.
    if (runs[oldest].ended) {
      std::error_code code;
      std::filesystem::remove_all(runs[oldest].folder, code);
      total -= runs[oldest].BackupBytes();
    }
    // Moves past a run that was kept as well, or the loop would not end. The bytes of such a run
    // stay in total, so newer ended runs may have to go instead.
    ++oldest;
  }
  return {};
}

std::string BackupStore::Begin(RunRecord& run) {
  std::string error;
  if (!MakeFolders(root_ + "/runs", error)) return error;
  static std::mt19937_64 random{std::random_device{}()};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  char id[64];
  // Twenty digits of microseconds, a dash and eight hex digits make 29 characters. The random part
  // separates runs started in the same microsecond.
  std::snprintf(id, sizeof id, "%020lld-%08llx",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
                static_cast<unsigned long long>(random() & 0xffffffffULL));
  run.id = id;
  run.folder = root_ + "/runs/" + id;
  // Plain mkdir fails on a folder that already exists, so two runs cannot share a journal or
  // backups.
  if (mkdir(run.folder.c_str(), 0700) != 0) {
    return "The backup folder \"" + run.folder + "\" cannot be made: " + std::strerror(errno) + ".";
  }
  // The run's folder is named in runs/ before any of its backups counts.
  if (const int error = SyncFolder(run.folder); error != 0) {
    return "The backup folder \"" + run.folder + "\" cannot be flushed: " + std::strerror(error) + ".";
  }
  return {};
}

Journal::Journal(std::string folder) : folder_(std::move(folder)) {
  // Appending lets undo and repair continue a journal made by an earlier process. A failed open is
  // not reported here: fd_ stays -1 and the first Append returns the error.
  fd_ = ::open((folder_ + "/" + kJournalName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Journal::Failure(int error) const {
  return "The journal in \"" + folder_ + "\" cannot be written: " + std::strerror(error) + ".";
}

std::string Journal::Append(const std::string& lines, bool flush) {
  int error = fd_ < 0 ? EBADF : WriteAll(fd_, lines.data(), lines.size());
  // Flushed only after a complete write, so the first error is the one reported.
  if (error == 0 && flush) error = SyncFile(fd_);
  return error == 0 ? std::string() : Failure(error);
}

namespace {

// The seven fields must keep the order ReadRecord expects. "in place" is stored as "inplace" and
// turned back on reading.
std::string FileLine(const JournalFile& file) {
  return "file\t" + std::to_string(file.index) + "\t" + (file.way == "in place" ? "inplace" : "rename") + "\t" +
         file.before + "\t" + file.after + "\t" + std::to_string(file.size) + "\t" + Hex(file.path) + "\n";
}

}  // namespace

std::string Journal::File(const JournalFile& file) { return Append(FileLine(file)); }

std::string Journal::Files(const std::vector<JournalFile>& files) {
  std::string lines;
  for (const JournalFile& file : files) lines += FileLine(file);
  return Append(lines);
}

std::string Journal::Temp(int index, const std::string& path) {
  return Append("temp\t" + std::to_string(index) + "\t" + Hex(path) + "\n", false);
}

std::string Journal::Mark(const char* record, int index) {
  // Compared as text, since comparing the pointers would test addresses. "undone" and "kept" do
  // get flushed, because undo deletes a backup on the strength of the first.
  const std::string_view kind = record;
  return Append(std::string(record) + "\t" + std::to_string(index) + "\n", kind != "done" && kind != "failed");
}

std::string Journal::End(const char* record) { return Append(std::string(record) + "\n"); }

std::string Journal::BeginBackup(const JournalFile& file, std::string_view bytes, PendingBackup& backup) {
  // A reused PendingBackup first deletes the backup it still holds.
  backup.Drop();
  const std::string path = folder_ + "/" + BackupName(file);
  // O_EXCL refuses an existing name, so a backup already in the folder cannot be overwritten.
  backup.fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (backup.fd_ < 0) return "The backup cannot be written: " + std::string(std::strerror(errno)) + ".";
  // Set only once the open has succeeded; otherwise Drop could delete a file this call did not
  // create.
  backup.path_ = path;
  if (const int error = WriteAll(backup.fd_, bytes.data(), bytes.size()); error != 0) {
    backup.Drop();
    return "The backup cannot be written: " + std::string(std::strerror(error)) + ".";
  }
  StartWriteBack(backup.fd_);
  return {};
}

std::string Journal::FlushFolder() {
  // SyncFolder takes the path of an entry and flushes the folder holding it, just as Begin passes
  // the run's folder to flush runs/.
  const int error = SyncFolder(folder_ + "/" + kJournalName);
  return error == 0 ? std::string() : Failure(error);
}

PendingBackup::~PendingBackup() {
  if (fd_ >= 0) ::close(fd_);
}

int PendingBackup::Flush() {
  // A repeated Flush returns 0, while one on a backup never made returns EBADF.
  if (fd_ < 0) return path_.empty() ? EBADF : 0;
  int error = SyncFile(fd_);
  // close reports a write-back error some file systems keep until then.
  if (::close(fd_) != 0 && error == 0) error = errno;
  // Cleared even when close failed, since the number may already belong to another file and must
  // not be closed twice.
  fd_ = -1;
  return error;
}

// Works after Flush too: the descriptor is closed by then, but path_ still names the file to
// remove. A second call does nothing.
void PendingBackup::Drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace gleaner
