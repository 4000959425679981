#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace gleaner {
namespace {

constexpr int kLockWaitMs = 10000;
constexpr int kMaxAsideNames = 1000;

std::function<void()>& BeforeCommitHook() {
  static std::function<void()> hook;
  return hook;
}

std::string Quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path).toStdString() + "\""; }

// The file's bytes, or nothing with the reason.
std::optional<std::string> ReadAll(const QString& path, QString& reason) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = file.errorString();
    return std::nullopt;
  }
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

TRegistry::TRegistry(QString storePath) : path_(std::move(storePath)) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetBeforeCommitHookForTesting(std::function<void()> hook) {
  BeforeCommitHook() = std::move(hook);
}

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
  ParsedRegStore parsed = ParseRegStore(*bytes);
  if (parsed.error) return SetDamagedFileAside(*parsed.error);
  store_ = std::move(parsed.store);
  return true;
}

bool TRegistry::SetDamagedFileAside(const RegFormatError& error) {
  const std::string where =
      error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.reason : error.reason;
  // Under the lock, so that a good file another copy of the program has
  // just written is never the one set aside.
  std::unique_ptr<QLockFile> ownLock;
  if (!lock_) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    ownLock = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
    if (!ownLock->tryLock(kLockWaitMs)) ownLock.reset();
  }
  QString aside;
  for (int n = 1; n <= kMaxAsideNames && aside.isEmpty(); ++n) {
    const QString candidate =
        path_ + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
    if (!QFileInfo::exists(candidate)) aside = candidate;
  }
  if ((lock_ || ownLock) && !aside.isEmpty() && QFile::rename(path_, aside)) {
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
  ReadStore();
  const RegKey* found = store_.Find(key);
  if (found == nullptr) return false;
  key_ = *found;
  return true;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  forWriting_ = true;
  keyName_ = std::string(key);
  key_ = {};
  firstWritten_.clear();
  const QString folder = QFileInfo(path_).absolutePath();
  bool ready = true;
  if (!QFileInfo(folder).isDir()) {
    // The folder holds the search history: the owner's alone.
    ready = QDir().mkpath(folder) &&
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
  }
  if (ready && !lock_) {
    lock_ = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
    if (!lock_->tryLock(kLockWaitMs)) {
      lock_.reset();
      ready = false;
    }
  }
  const bool readable = ReadStore();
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
  if (firstWritten_.empty()) firstWritten_ = std::string(name);
  key_.Set(name, std::move(value));
}

std::optional<std::string> TRegistry::CloseKey() {
  std::optional<std::string> failure;
  if (forWriting_ && !firstWritten_.empty()) {
    failure = FailedToSetDataText(firstWritten_);
    if (canWrite_) {
      store_.Open(keyName_) = key_;
      const std::string bytes = FormatRegStore(store_);
      QSaveFile file(path_);
      if (bytes.size() <= kMaxRegFileBytes && file.open(QIODevice::WriteOnly) &&
          file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
              static_cast<qint64>(bytes.size())) {
        if (BeforeCommitHook()) BeforeCommitHook()();
        if (file.commit()) {
          QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
          failure.reset();
        }
      }
    }
  }
  forWriting_ = false;
  canWrite_ = false;
  firstWritten_.clear();
  lock_.reset();
  return failure;
}

std::optional<std::string> TRegistry::TakeDamageReport() {
  std::optional<std::string> report = std::move(damage_);
  damage_.reset();
  return report;
}

}  // namespace gleaner
