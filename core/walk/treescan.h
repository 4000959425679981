// TTreeScanner walks a directory tree and reports, through events, every
// directory it enters, every regular file in it whose name matches one
// wildcard mask, and the end of every directory.
//
// Order: pre-order, a directory's matching files before its subdirectories,
// each list sorted with a locale-aware comparison that ignores letter case
// (names equal under it are both kept, in byte order). Files are regular
// files or links to regular files; FIFOs, sockets and devices are never
// reported; links to directories are not entered, so the walk always ends.
// Paths are bytes end to end. A directory that cannot be read yields no
// entries and no error. Directory paths end in '/'. Directories are opened
// relative to their parent's descriptor, never by path, so neither depth
// nor path length has a limit (FileFound is always the whole path); at most
// kMaxOpenLevels descriptors are held, the shallower ones being reopened
// through ".." (and checked to be the same directory) on the way back up.
//
// Entries are classified from the listing's own type field; only entries
// whose type it leaves open (and links whose name matches the mask) cost a
// stat. The mask is matched on the name first.
//
// Rules (walk_rules.h), when set, leave names out of each listing before
// any of it is reported: a folder left out is never entered, a file never
// reported; what each listing left out is Skipped() during
// OnDirectoryListed.
//
// Failure: none is raised. A directory that cannot be opened or read yields
// no entries (a missing start directory: one OnDirectoryFound and one
// OnDirectoryDone, nothing between); an entry that vanishes is skipped.
//
// Stopping: an event handler clears KeepScanning; the walk then enters no
// further directory (the files of the directory under way are still
// reported). Not thread-safe: one walk per object, on the caller's thread.
// A handler may start another Scan on the same object; each Scan keeps its
// own lists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/walk/walk_rules.h"

namespace gleaner {

class TTreeScanner {
 public:
  using NotifyEvent = std::function<void(TTreeScanner& sender)>;

  NotifyEvent OnFileFound;
  NotifyEvent OnDirectoryFound;
  NotifyEvent OnDirectoryDone;
  // After a directory entered has been listed, before its files: the
  // number of its subdirectories the walk will try to enter is then
  // SubdirectoryCount().
  NotifyEvent OnDirectoryListed;
  // Lets the owner process pending window messages, once per directory.
  std::function<void()> ProcessMessages;

  std::string InitialDirectory;  // normalised by Scan to end in '/'
  std::string FileMask;          // e.g. "*.TXT"; empty matches no file
  bool KeepScanning = false;
  // What the walk leaves out by name; null leaves nothing out.
  std::shared_ptr<const WalkRules> Rules;

  const std::string& FileFound() const { return fileFound_; }
  size_t SubdirectoryCount() const { return subdirectoryCount_; }
  // During OnDirectoryListed: what Rules left out of the listing.
  const NameTally& Skipped() const { return skipped_; }
  // During OnDirectoryListed: why the directory could not be opened (an
  // errno value), 0 when it was.
  int DirectoryError() const { return directoryError_; }
  bool SearchInProgress() const { return searchInProgress_; }
  // During OnFileFound: the open directory that holds the file and the
  // file's name in it, which open it (openat) whatever FileFound's length.
  // Outside OnFileFound the descriptor is -1.
  int FileDirectoryFd() const { return fileDirectoryFd_; }
  const char* FileName() const { return fileFound_.c_str() + fileNameOffset_; }

  // One complete walk from InitialDirectory (the current directory when
  // empty) with FileMask; returns when it is over.
  void Scan();

  // Directory descriptors one walk holds at most, however deep the tree.
  static constexpr size_t kMaxOpenLevels = 32;

 private:
  struct Level;  // one directory under way
  struct Walk;   // the lists, levels and collation of one Scan

  void WalkTree(Walk& walk);
  bool EnterDirectory(Walk& walk, size_t depth);
  void ReportFiles(Walk& walk, const Level& level);
  void BoundOpenLevels(Walk& walk, size_t depth);
  void LeaveDirectory(Walk& walk, size_t depth);

  Walk* walk_ = nullptr;
  std::string fileFound_;
  size_t fileNameOffset_ = 0;
  int fileDirectoryFd_ = -1;
  bool searchInProgress_ = false;
  size_t subdirectoryCount_ = 0;
  int directoryError_ = 0;
  NameTally skipped_;
};

// The directory a walk from DIRECTORY starts at, as Scan normalises it: the
// current directory when empty, ending in '/'.
std::string WalkStart(const std::string& directory);

// Opens the directory at PATH (read-only, close-on-exec), followed through
// links like any path; one longer than the system resolves at once is
// opened a component at a time. -1 when it cannot be opened.
int OpenDirectoryPath(const std::string& path);

// True when NAME matches the wildcard MASK: '*' any run, '?' one character,
// letters regardless of case (Unicode case folding, as the walk's sort
// ignores case), "*.*" every name (also one without a dot), a final "."
// a name without an extension ("*." finds README, not notes.txt).
bool MaskMatches(std::string_view mask, std::string_view name);

}  // namespace gleaner
