// TRegistry: the registry as this program uses it, kept in one file per
// user. The file is the registry's export text (see core/regedit_format.h)
// at <config folder>/Sifter/settings.reg, the config folder being the
// user's standard one ($XDG_CONFIG_HOME, else ~/.config).
//
// Contract, in the calls the windows make:
//   OpenKeyReadOnly(key)      reads the file; false when it or the key is
//                             missing (nothing is created).
//   OpenKey(key, canCreate)   for a read-modify-write: takes the store's
//                             lock (core/files/file_lock.h, beside the
//                             file, so two running copies never lose each
//                             other's writes), reads the file fresh and
//                             opens the key, made in memory when CANCREATE.
//   Key(), Write()            the open key's values, to read (the typed
//                             calls are in core/settings_store.h) and set.
//   CloseKey()                when the key was opened for writing and
//                             changed, writes the whole file atomically
//                             (core/files/file_beside.h: written beside
//                             it, flushed and renamed over it, so a crash
//                             or a full disk leaves the old file whole),
//                             then unlocks.
// The file and its lock are opened by the opening rule of
// core/files/open_file.h: a FIFO, device, socket or folder in their place
// is refused in words, never waited on.
// The file is made readable by its owner only: it holds the search history.
//
// A file that cannot be parsed is read again, a short wait apart, until two
// reads agree (at most about a second), since another program may be
// rewriting it in place; one that never reads the same twice is left as it
// is, told, and the store reads as empty for this time. A file that cannot
// be parsed in two agreeing reads is never overwritten: it is renamed beside
// itself (settings.reg.damaged, .damaged-2, ...) and the store reads as
// empty; TakeDamageReport then returns once the sentence that tells the user
// which file could not be read, why, and where it was kept. A file that
// reads but holds what a save would change without a word (a key or value
// written twice, a NUL in a text) is copied beside itself and told the same
// way, once per process; a saved-search list written twice is joined. When it cannot
// even be renamed, it is left in place and every write is refused.
//
// Failure: CloseKey returns "Failed to set data for 'Name'" (the first value
// changed) and a sentence saying why when the lock, the folder, the read or
// the write fails; nothing is half
// written and the file on disk is what it was. The destructor drops changes
// not closed. One TRegistry per handler, user-interface thread; separate
// processes are serialised by the lock.
//
// A Windows build would put the real registry behind these same calls.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/regedit_format.h"
#include "core/settings/settings_store.h"

namespace gleaner {

class FileLock;

// The store's file for the current user.
QString SettingsStorePath();

class TRegistry {
 public:
  explicit TRegistry(QString storePath = SettingsStorePath());
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  bool OpenKeyReadOnly(std::string_view key);
  bool OpenKey(std::string_view key, bool canCreate);
  const RegKey& Key() const { return key_; }

  // Sets a value of the open key; the first name written is the one a
  // failed CloseKey names.
  void Write(std::string_view name, RegValue value);

  // Nothing when written (or nothing to write), else the error text.
  std::optional<std::string> CloseKey();

  // The damage sentence of the last read, once.
  std::optional<std::string> TakeDamageReport();

  const QString& StorePath() const { return path_; }

  // Runs just before a write is committed; a test makes it end the process
  // there, to show that an interrupted write leaves the old file whole.
  static void SetBeforeCommitHookForTesting(std::function<void()> hook);
  // Called before each second read of a file that did not parse, where
  // another program's rewrite would finish.
  static void SetBeforeRereadHookForTesting(std::function<void()> hook);

 private:
  bool ReadStore();
  bool SetDamagedFileAside(const RegFormatError& error);
  void KeepDoubtfulCopy(ParsedRegStore& parsed, const std::string& bytes);

  QString path_;
  std::string WriteStore();

  std::unique_ptr<FileLock> lock_;
  RegStore store_;
  RegKey key_;
  std::string keyName_;
  bool forWriting_ = false;
  bool canWrite_ = false;  // the lock is held and no damaged file is in the way
  std::string firstWritten_;
  std::string whyNot_;  // why a write would be refused, when it would
  std::optional<std::string> damage_;
};

}  // namespace gleaner
