/*
 * Keeps settings in one text file that is read, changed and replaced as a whole. Opening a key
 * parses the file into store_ and copies the key into key_; Write changes that copy, and CloseKey
 * puts it back and saves the store if anything was written. OpenKey takes a lock that lasts until
 * CloseKey, so no other holder of the lock can save between the read and the write. Trouble with
 * the file is put into damage_, which waits there for TakeDamageReport.
 */
#include "platform/registry/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/files/file_beside.h"
#include "core/files/file_lock.h"
#include "core/files/open_file.h"
#include "core/settings/saved_searches.h"

namespace gleaner {
namespace {

constexpr int kLockWaitMs = 10000;
constexpr int kMaxAsideNames = 1000;

// A function-local static, so one hook serves every TRegistry in the process; WriteStore runs it
// after the new bytes are written and before they replace the old file.
std::function<void()>& BeforeCommitHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& BeforeRereadHook() {
  static std::function<void()> hook;
  return hook;
}

// A file being rewritten in place reads cut or mixed for a moment; these
// bound how long it is given to settle before it is taken for damaged.
constexpr int kRereads = 20;
constexpr auto kRereadWait = std::chrono::milliseconds(50);

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string Quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path).toStdString() + "\""; }

// The file's bytes, or nothing with the reason.
std::optional<std::string> ReadAll(const QString& path, QString& reason) {
  OpenedFile opened = OpenNamedFile(Bytes(path), OpenFor::Reading);
  if (!opened) {
    reason = QString::fromStdString(opened.Reason());
    return std::nullopt;
  }
  QFile file;
  // Release hands over the descriptor, and AutoCloseHandle makes the QFile close it on every way
  // out.
  if (!file.open(opened.Release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    reason = file.errorString();
    return std::nullopt;
  }
  // Asks for one byte past the limit, so an oversized file yields more than kMaxRegFileBytes
  // instead of passing for one of exactly that size.
  QByteArray bytes = file.read(static_cast<qint64>(kMaxRegFileBytes) + 1);
  if (file.error() != QFileDevice::NoError) {
    reason = file.errorString();
    return std::nullopt;
  }
  return bytes.toStdString();
}

}  // namespace

QString SettingsStorePath() {
  QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/Sifter/settings.reg");
}

TRegistry::TRegistry(QString storePath)
    : path_(std::move(storePath)), lock_(std::make_unique<FileLock>()) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetBeforeCommitHookForTesting(std::function<void()> hook) {
  BeforeCommitHook() = std::move(hook);
}

void TRegistry::SetBeforeRereadHookForTesting(std::function<void()> hook) {
  BeforeRereadHook() = std::move(hook);
}

// True means a save may follow: the file is missing, was read, or was damaged and has been moved
// out of the way. False means the file must stay as it is, and OpenKey then refuses to write. In
// the failing cases store_ stays empty, which gives the default settings.
bool TRegistry::ReadStore() {
  store_ = {};
  if (!QFileInfo::exists(path_)) return true;
  QString reason;
  const std::optional<std::string> bytes = ReadAll(path_, reason);
  if (!bytes) {
    damage_ = "The settings file " + Quoted(path_) + " could not be opened (" +
              reason.toStdString() +
              "). The program goes on with the default settings and leaves that file as it is.";
    return false;
  }
  std::string read = *bytes;
  ParsedRegStore parsed = ParseRegStore(read);
  bool agreed = !parsed.error;
  // A read is settled once it parses, or once two reads in a row give the same bytes. Broken A
  // then A again is real damage and is set aside below; broken A then a B that parses is used as
  // it is. Twenty waits of 50 ms bound the pauses to about a second.
  for (int attempt = 0; !agreed && attempt < kRereads; ++attempt) {
    if (BeforeRereadHook()) BeforeRereadHook()();
    std::this_thread::sleep_for(kRereadWait);
    std::optional<std::string> again = ReadAll(path_, reason);
    if (!again) break;  // gone or unreadable now: as read first
    agreed = *again == read;
    if (agreed) break;
    read = std::move(*again);
    parsed = ParseRegStore(read);
    agreed = !parsed.error;
  }
  if (parsed.error && !agreed) {
    damage_ = "The settings file " + Quoted(path_) +
              " changed each time it was read (another program may be writing it). The program goes on with "
              "the default settings and leaves that file as it is.";
    return false;
  }
  if (parsed.error) return SetDamagedFileAside(*parsed.error);
  // Has to come before the move below, because it joins the searches inside parsed.store.
  if (!parsed.doubts.empty()) KeepDoubtfulCopy(parsed, read);
  store_ = std::move(parsed.store);
  return true;
}

// A file that reads, but that the next save would change without a word: a
// copy is kept and the user told, once per such file, and a saved-search
// list written twice is joined, so no search that could be read is lost.
void TRegistry::KeepDoubtfulCopy(ParsedRegStore& parsed, const std::string& bytes) {
  // Only an earlier string value of the saved searches in the settings section is joined; the
  // store already holds the later one, so the two texts become one value.
  for (const RegDoubt& doubt : parsed.doubts) {
    if (!doubt.earlier || doubt.earlier->type != RegDataType::String ||
        !SameText(doubt.name, kSearchesValue) || !SameText(doubt.section, MachineSectionName(kSettingsKey))) {
      continue;
    }
    RegKey& key = parsed.store.Open(kSettingsKey);
    if (const RegValue* later = key.Find(kSearchesValue); later != nullptr && later->type == RegDataType::String) {
      key.Set(kSearchesValue, RegValue::String(JoinSearches(later->text, doubt.earlier->text)));
    }
  }
  static std::set<std::string> told;  // the files told of in this process
  // The zero byte cannot occur in a path, so path and contents stay distinct in the key. The join
  // above is repeated on each read, while the copy and the report are made once for the same
  // contents.
  if (!told.insert(Bytes(path_) + '\0' + bytes).second) return;
  std::string what;
  for (const RegDoubt& doubt : parsed.doubts) {
    what += (what.empty() ? "" : "; ") + std::string("line ") + std::to_string(doubt.line) + ": " + doubt.what;
  }
  QString aside;
  for (int n = 1; n <= kMaxAsideNames && aside.isEmpty(); ++n) {
    const QString candidate =
        path_ + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
    // exists() follows links and says no for a dangling one, so links are tested for separately.
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) aside = candidate;
  }
  FileBeside copy;
  // Each step runs only if the one before succeeded, so kept is true only once the copy is
  // committed.
  const bool kept = !aside.isEmpty() && copy.Begin(Bytes(aside)).empty() && copy.Write(bytes.data(), bytes.size()) &&
                    copy.Commit(S_IRUSR | S_IWUSR).empty();
  damage_ = "The settings file " + Quoted(path_) + " holds what the next save would change (" + what + "). " +
            (kept ? "A copy was kept as " + Quoted(aside) + "; " : std::string("No copy could be kept; ")) +
            "the program goes on with what could be read, saved searches written twice joined.";
}

// Moves the unreadable file to the first free name: ".damaged", then ".damaged-2", up to
// ".damaged-1000". Returns true when the path is free for a new file, and false when the damaged
// one is still there and must not be overwritten.
bool TRegistry::SetDamagedFileAside(const RegFormatError& error) {
  const std::string where =
      error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.reason : error.reason;
  // Under the lock, so that a good file another copy of the program has
  // just written is never the one set aside.
  FileLock ownLock;
  // OpenKey already holds the lock at this point, while a read-only open has none and takes one
  // for this call.
  if (!lock_->Held()) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    ownLock.Lock(Bytes(path_ + QStringLiteral(".lock")), kLockWaitMs);
  }
  QString aside;
  for (int n = 1; n <= kMaxAsideNames && aside.isEmpty(); ++n) {
    const QString candidate =
        path_ + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
    if (!QFileInfo::exists(candidate)) aside = candidate;
  }
  if ((lock_->Held() || ownLock.Held()) && !aside.isEmpty() && QFile::rename(path_, aside)) {
    damage_ = "The settings file " + Quoted(path_) + " could not be read (" + where +
              "). It was kept as " + Quoted(aside) +
              "; the program goes on with the default settings.";
    return true;
  }
  damage_ = "The settings file " + Quoted(path_) + " could not be read (" + where +
            ") and could not be set aside. The program goes on with the default settings and "
            "leaves that file as it is.";
  return false;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
  forWriting_ = false;
  canWrite_ = false;
  keyName_ = std::string(key);
  key_ = {};
  // The result can be ignored: after a failed read the store is empty, so the key is not found and
  // the caller gets false.
  ReadStore();
  const RegKey* found = store_.Find(key);
  if (found == nullptr) return false;
  key_ = *found;
  return true;
}

// A failure does not stop the reading: values that could be read are still offered through key_,
// while whyNot_ keeps the reason for CloseKey to report. The lock stays held until CloseKey, even
// when this returns false.
bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  forWriting_ = true;
  keyName_ = std::string(key);
  key_ = {};
  firstWritten_.clear();
  const QString folder = QFileInfo(path_).absolutePath();
  whyNot_.clear();
  if (!QFileInfo(folder).isDir()) {
    // The folder holds the search history: the owner's alone.
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner)) {
      whyNot_ = "The folder " + Quoted(folder) + " cannot be made.";
    }
  }
  // Taken before ReadStore, since WriteStore saves the whole store and would undo a change made
  // after an earlier read.
  if (whyNot_.empty() && !lock_->Held()) {
    whyNot_ = lock_->Lock(Bytes(path_ + QStringLiteral(".lock")), kLockWaitMs);
  }
  const bool ready = whyNot_.empty();
  const bool readable = ReadStore();
  if (ready && !readable) whyNot_ = "The settings file " + Quoted(path_) + " could not be read.";
  canWrite_ = ready && readable;
  const RegKey* found = store_.Find(key);
  if (found != nullptr) {
    key_ = *found;
  } else if (!canCreate) {
    return false;
  }
  return canWrite_;
}

void TRegistry::Write(std::string_view name, RegValue value) {
  // The first name serves twice: it marks that there is something to save, and a failure message
  // names it.
  if (firstWritten_.empty()) firstWritten_ = std::string(name);
  key_.Set(name, std::move(value));
}

// Returns nothing when the save worked or no value was written, so opening a key and closing it
// leaves the file untouched. The lock is released after WriteStore, once the new file is in place.
std::optional<std::string> TRegistry::CloseKey() {
  std::optional<std::string> failure;
  if (forWriting_ && !firstWritten_.empty()) {
    std::string why = canWrite_ ? WriteStore() : whyNot_;
    if (!why.empty()) failure = FailedToSetDataText(firstWritten_) + ". " + why;
  }
  forWriting_ = false;
  canWrite_ = false;
  firstWritten_.clear();
  lock_->Unlock();
  return failure;
}

std::string TRegistry::WriteStore() {
  // Replaces the whole key with the edited copy; the other keys go back as they were read.
  store_.Open(keyName_) = key_;
  const std::string bytes = FormatRegStore(store_);
  if (bytes.size() > kMaxRegFileBytes) {
    return "The settings would take more than " + std::to_string(kMaxRegFileBytes >> 20) + " MB.";
  }
  // Written beside the old file and put in its place whole, so a crash or a
  // full disk leaves the old one as it was.
  FileBeside file;
  std::string why = file.Begin(Bytes(path_));
  if (!why.empty()) return why;
  if (!file.Write(bytes.data(), bytes.size())) {
    return "The settings file " + Quoted(path_) + " cannot be written: " + file.Reason() + ".";
  }
  if (BeforeCommitHook()) BeforeCommitHook()();
  // The file holds the search history: the owner's alone.
  return file.Commit(S_IRUSR | S_IWUSR);
}

std::optional<std::string> TRegistry::TakeDamageReport() {
  std::optional<std::string> report = std::move(damage_);
  // Moving from an optional leaves it engaged, so without the reset the next call would return an
  // emptied report.
  damage_.reset();
  return report;
}

}  // namespace gleaner
