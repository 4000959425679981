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
// entries and no error. Directory paths end in '/'.
//
// Entries are classified from the listing's own type field; only entries
// whose type it leaves open (and links whose name matches the mask) cost a
// stat. The mask is matched on the name first.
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
#include <string>
#include <string_view>

namespace gleaner {

class TTreeScanner {
 public:
  using NotifyEvent = std::function<void(TTreeScanner& sender)>;

  NotifyEvent OnFileFound;
  NotifyEvent OnDirectoryFound;
  NotifyEvent OnDirectoryDone;
  // Lets the owner process pending window messages, once per directory.
  std::function<void()> ProcessMessages;

  std::string InitialDirectory;  // normalised by Scan to end in '/'
  std::string FileMask;          // e.g. "*.TXT"; empty matches no file
  bool KeepScanning = false;

  const std::string& FileFound() const { return fileFound_; }
  bool SearchInProgress() const { return searchInProgress_; }

  // One complete walk from InitialDirectory (the current directory when
  // empty) with FileMask; returns when it is over.
  void Scan();

 private:
  struct Walk;  // the lists and collation of one Scan

  void ScanDirectory(const std::string& directory);
  void ReportFiles(const std::string& directory);
  void EnterSubdirectories(const std::string& directory);

  Walk* walk_ = nullptr;
  std::string fileFound_;
  bool searchInProgress_ = false;
};

// True when NAME matches the wildcard MASK: '*' any run, '?' one character,
// letters regardless of case (Unicode case folding, as the walk's sort
// ignores case), "*.*" every name (also one without a dot).
bool MaskMatches(std::string_view mask, std::string_view name);

}  // namespace gleaner
