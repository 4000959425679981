// The search run without its window: resets the run state, deletes the
// extraction folders of earlier runs (not in a listed run), walks the tree
// once per mask (or once per listed row), unpacks and walks every collected
// archive, and composes the summary line. The main window and the headless
// harness drive the same object; everything that is the window's (the
// boxes, the file list, the status panel, message processing, the zip
// component and its error box) comes in and goes out through hooks.
//
// Contract:
//   - Masks are walked in the order typed, one complete walk each, so all
//     rows of the first mask come before any row of the second; a file met
//     by two masks gives two rows.
//   - The boxes are read live: includeSubdirectories at every directory,
//     the rest at every file; searchZip also once at the start, for the
//     ",*.ZIP" rule.
//   - Stopping is a request (RequestStop, typically from a window handler
//     run inside processMessages): the run does not end early, but every
//     file handed over after it is skipped at once and every walk ends after
//     its current directory, so no row is added after the request and the
//     summary ends " - search canceled".
//   - Each archive is collected once per run, however many masks meet it.
//     Zip members get the archive's path as Directory and their unpacked
//     copy as ExtractedPath. Each archive gets an extraction folder of its
//     own: TempPath + the archive's file name, numbered when an archive of
//     that name came earlier in the run (see RunArchives). Once a folder
//     has been walked, only the copies that rows point to stay (a folder
//     without any is deleted and leaves globals.TempFolders); the copies of
//     all archives together stay within runUnpackCap (UnpackAllowance).
//     An archive met in an extraction folder is unpacked and walked in
//     turn, right after that folder's walk, down to nestedArchiveDepth
//     levels; its members' Directory names the chain (NestedArchiveTitle)
//     and the folders above it count against the run's cap meanwhile.
//     With unpacker and unpackedAhead set and no nesting, each member is
//     searched from memory as it is unpacked (archive_members.h) and only
//     a matching member's copy is written; with more than one thread the
//     archives after the one being walked are unpacked ahead
//     (ArchivesAhead), as many at once as the run has threads, each to a
//     share of what the run's cap allows; one that a share turned away for
//     its size is unpacked again in its turn with the whole allowance, so
//     the limits are today's. What an archive tells is told in its turn,
//     and its members' results taken then, in the order the walk of its
//     folder gives (flat_listing.h). With nesting, archives are unpacked to
//     their folders and walked as before.
//     Folders are recorded in globals.TempFolders and left on disk for the
//     rows that point into them; the next ordinary run deletes them.
//   - Counters saturate at the largest 32-bit value instead of wrapping.
//   - With more than one thread, a read-ahead (readahead.h) lists and
//     searches ahead on that many other threads; the run still walks, reads the boxes, hands
//     over and counts every file itself, and takes a file's result only when
//     it was found with the options read at that file, so what the hooks see
//     is what the single-threaded run gives. While it waits for a file
//     searched ahead, whileWaiting is called every few milliseconds; a stop
//     requested there drops that file's row.
//
// Failure: a directory that cannot be opened and a file that cannot be
// read are passed over and listed in NotSearched, with why. With no
// TempPath (it could not be made) archives are collected but never unpacked,
// so nothing is ever written or deleted outside the private folder. An
// exception thrown by a hook or the walk ends the run, propagates to the
// caller and leaves the object idle and reusable.
//
// Thread safety: none; one thread drives the object and its hooks. Not
// re-entrant: Execute while Running() (for instance from a hook) returns a
// result with started == false and changes nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/search/archive_members.h"
#include "core/search/archives_ahead.h"
#include "core/search/candidate_filter.h"
#include "core/search/filespec.h"
#include "core/search/listed_walk.h"
#include "core/search/folder_at.h"
#include "core/globals/globals.h"
#include "core/search/perfile.h"
#include "core/search/result_row.h"
#include "core/search/run_archives.h"
#include "core/search/skipped.h"
#include "core/search/summary.h"
#include "core/search/unreadable.h"
#include "core/walk/treescan.h"

namespace gleaner {

class ReadAhead;
class FilesAhead;
struct ReadAheadWalk;

// The boxes a run reads while it goes, so a change takes effect at once.
struct LiveOptions {
  bool includeSubdirectories = true;  // chkInclSub
  bool searchZip = false;             // chkSearchZip
  bool caseSensitive = false;         // chkCase
  bool textFiles = true;              // chkTextFiles
  bool binaryFiles = true;            // chkBinaryFiles
};

// Every hook may be left unset; an unset readOptions reads the defaults.
struct SearchRunHooks {
  std::function<void()> processMessages;             // once per directory and per file
  // At each file instead of processMessages, when set: a window lets its
  // messages through there at a bounded rate, since a look per file (a
  // poll of the display even when nothing waits) held up the run.
  std::function<void()> processMessagesAtFile;
  std::function<LiveOptions()> readOptions;          // the boxes as they are now
  std::function<void(const ResultRow&)> rowFound;    // append a row, visible at once
  // With SearchRunInput::matchLines: right after rowFound, the row's match
  // lines found with its count (moved out; the run keeps none).
  std::function<void(std::vector<MatchLine>&&)> rowLines;
  // With SearchRunInput::formatRows instead: right after rowFound, the
  // row's export text (the hook may move it out); null when its searching
  // thread could not make it (memory ran out there).
  std::function<void(const ResultRow& row, std::string* text)> rowFormatted;
  std::function<void(const std::string&)> setStatus; // status text, repainted at once
  // The " Searching PATH" text of each searched file; it may be painted
  // lazily, since a repaint per file would dominate a run over a big tree.
  // Unset: setStatus receives it.
  std::function<void(const std::string&)> showProgress;
  // Unpacks ARCHIVE into FOLDER; returns false when it failed before any
  // member was unpacked (after the window showed its error), and the
  // folder is then not walked; the members an archive gave before an error
  // are searched. Unset: archives are collected but never unpacked.
  std::function<bool(const std::string& archive, const std::string& folder)> extract;
  // Unpacks as extract does, each member searched by SINK as it is
  // unpacked (member_sink.h): a run of one thread without nesting uses it,
  // so the window's own extractor (its boxes, its live events) unpacks.
  // Unset: a run of one thread searches members as it unpacks them with
  // unpacker on its own thread, or, without it, unpacks with extract.
  std::function<bool(const std::string& archive, const std::string& folder, MemberSink* sink)> extractMembers;
  // Archives unpacked ahead, several at once (a run of more than one
  // thread that unpacks no archives inside archives): called once on the
  // run's thread when the archives' turn comes, it returns what unpacks one
  // archive, safe to call from several threads at once. Unset, or
  // unpackedAhead unset: extract unpacks each archive in turn.
  std::function<Unpacker()> unpacker;
  // On the run's thread, in the archives' order, once an archive unpacked
  // ahead is the run's: tells what REPORT holds (the window's error box)
  // and returns whether its folder is walked, as extract's result.
  std::function<bool(const std::string& archive, const UnpackReport& report)> unpackedAhead;
  // ARCHIVE cannot be unpacked because there is no private temporary folder
  // to unpack into (it could not be made at start); the window says so.
  std::function<void(const std::string& archive)> cannotUnpack;
  // Called every few milliseconds while the run waits for a file searched
  // on another thread, so the window can stay responsive.
  std::function<void()> whileWaiting;
};

// Twice the cap of one archive: a run may keep the matching copies of one
// large archive while it unpacks the next.
inline constexpr uint64_t kRunUnpackCap = uint64_t{8} << 30;

struct SearchRunInput {
  std::string searchPattern;          // the built pattern (SearchPattern)
  std::string fileSpec;               // the file specifications as typed
  std::string startDirectory;         // an ordinary run's start
  bool listedRun = false;             // walk listedRows instead of the tree
  std::vector<ResultRow> listedRows;  // the previous result, for a listed run
  int maxMatchLen = 300;              // MaxMatchLen
  // Bytes the unpacked copies of all the run's archives may hold at once.
  uint64_t runUnpackCap = kRunUnpackCap;
  // How many levels of archives inside archives are unpacked: 0 none (an
  // archive met in an extraction folder is collected and left).
  int nestedArchiveDepth = 0;
  DateTimeLocale locale;              // separators of the rows' dates
  char decimalSeparator = '.';        // of the elapsed time
  int threads = 1;                    // searching threads: 1 this thread alone, 0 every CPU the process has
  size_t filesAhead = 0;              // the read-ahead's bound in entries; 0 its default
  // Text neither UTF-8 nor UTF-16/32 is read in this code page.
  std::string legacyEncoding = std::string(kDefaultLegacyEncoding);
  // Documents searched as their text (perfile.h); needs TempPath, where the
  // texts go (in kDocumentTextFolder, emptied by the next ordinary run).
  bool searchDocuments = false;
  std::shared_ptr<const DocumentReader> documents;
  // What an ordinary run leaves out by name (walk_rules.h; in an
  // extraction folder hidden names alone) and by size and date (every run,
  // archive members by their unpacked copies); off by default. What they
  // left out is told after " searched" in the summary and, by rule, after
  // the unreadable files in NotSearched.
  WalkSkipOptions skip;
  FileLimits limits;
  LimitsShown limitsShown;  // how the summary names the limits
  // The result will be exported: every row's match lines are found with its
  // count, as this request lists them (perfile.h), and handed to rowLines.
  std::shared_ptr<const MatchListRequest> matchLines;
  // With matchLines: once true, files begun after are not listed.
  std::shared_ptr<const std::atomic<bool>> stopListing;
  // With matchLines: every row's lines made its export text on the thread
  // that searched it (perfile.h), and handed to rowFormatted.
  std::shared_ptr<const RowFormatterMaker> formatRows;
  // An index's word on the files of an ordinary run (candidate_filter.h);
  // a listed run and the archives' members are always read.
  std::shared_ptr<const CandidateFilter> candidates;
  // The ordinary run's walks as an index kept in memory lists them
  // (listed_walk.h), where it can; every other walk lists its folders.
  std::shared_ptr<const WalkLister> lister;
};

struct SearchRunResult {
  bool started = false;  // false: refused because a run was in progress
  int32_t FilesSearched = 0;
  int32_t FilesMatched = 0;
  int32_t TotalMatches = 0;
  bool StopRequested = false;
  double elapsedSeconds = 0;
  std::string summary;  // also handed to setStatus at the end
  int64_t resultsTakenAhead = 0;  // files whose result a read-ahead thread found
  int64_t mostHeldAhead = 0;      // the most directories and files it held at once
  int64_t claimedByExtraWorkers = 0;  // files claimed by workers that join under a backlog
};

class SearchRun {
 public:
  SearchRun(MainGlobals& globals, SearchRunHooks hooks);
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;

  SearchRunResult Execute(const SearchRunInput& input);
  void RequestStop();
  bool Running() const { return running_; }

  // The run state, live during a run and kept after it until the next one.
  int32_t FilesSearched() const { return filesSearched_; }
  int32_t FilesMatched() const { return filesMatched_; }
  int32_t TotalMatches() const { return totalMatches_; }
  bool StopRequested() const { return stopRequested_; }
  bool SearchingZips() const { return searchingZips_; }
  const std::string& CurrentZip() const { return currentZip_; }
  bool ZipFailed() const { return zipFailed_; }
  // Bytes the archive being unpacked may still unpack to: the run's cap
  // less the copies kept from earlier archives. The extract hook hands it
  // to the extractor besides the cap of one archive.
  uint64_t UnpackAllowance() const;
  // The files of the last run that could not be opened or read, in the
  // order the run met them, each with why; the same with any thread count.
  const std::vector<NotSearchedFile>& NotSearched() const { return notSearched_; }
  // How many of NotSearched come first because they could not be read (the
  // rest a rule the user set left out, which is no fault).
  size_t UnreadableCount() const { return unreadableCount_; }

 private:
  void ResetRunState();
  void DeleteOldExtractionFolders();
  void WalkMasks(const std::string& directory, const std::string& specText);
  void WalkListedRows(const std::vector<ResultRow>& rows);
  void Walk(const std::string& directory, const std::string& mask);
  void SearchArchives(const std::string& memberSpec);
  void SearchArchivesAhead(size_t archiveCount, const std::string& memberSpec);
  void RedoInTurn(const std::string& archive, const std::string& folder);
  void EmptyFolder(const std::string& folder);
  FileSearchOptions MemberOptions(const std::string& archive);
  std::shared_ptr<const WalkRules> MemberRules(const std::string& folder) const;
  void SearchArchiveMembers(const std::string& archive, const std::string& memberSpec,
                            const NameCollation& collation);
  // False when the boxes changed and the rest was searched from the folder.
  bool WalkMembers(const ArchiveMembers& members, const std::string& memberSpec, const NameCollation& collation,
                   const std::function<void()>& unpackToDisk);
  void TakeResult(const std::string& path, FileResult& result);
  void SearchArchive(const std::string& archive, const std::string& shown, int level,
                     const std::string& memberSpec);
  void KeepOnlyRowCopies(const std::string& folder, const std::vector<std::string>* left = nullptr);
  void OnDirectoryFound(TTreeScanner& scanner);
  void OnFileFound(TTreeScanner& scanner);
  void WalkAsListed(const std::string& directory, const std::string& mask);
  // False when the walk is to end (Stop).
  bool HandleFile(const std::string& path, FileAt at, bool listed);
  // What comes before each file: messages, the stop, the boxes read; false
  // when the walk is to end.
  bool BeforeFile();
  // The walks of DIRECTORY with MASKS as the lister gives them (run_listed.cpp);
  // false, having walked nothing, when it gives none.
  bool WalkFromLists(const std::string& directory, const std::vector<std::string>& masks);
  void WalkListed(const ListedWalk& walk);
  bool HandleListedFile(const std::string& path, const ListedWalkFile& file, FilesAhead* ahead, size_t slot);
  FileResult SearchItself(const std::string& path, FileAt at);
  void OnSearching(const std::string& path);
  LiveOptions ReadOptions() const;
  void ProcessMessages() const;
  void SetStatus(const std::string& text) const;
  void RefreshFileOptions(const LiveOptions& live);
  ReadAheadWalk WalkOf(const std::string& directory, const std::string& mask) const;

  MainGlobals& globals_;
  SearchRunHooks hooks_;
  TTreeScanner scanner_;
  FileSearcher searcher_;
  RunArchives archives_;
  FileSearchOptions fileOptions_;  // refreshed per file from the boxes
  std::function<void(const std::string&)> onSearching_;
  ReadAhead* readAhead_ = nullptr;  // during a run with more than one thread
  ArchivesAhead* archivesAhead_ = nullptr;  // while archives are unpacked ahead
  std::atomic<bool> stopMembers_{false};    // cuts a member's search short
  int threads_ = 1;
  std::string listedPath_;          // the listed file being handled
  FolderAt listedFolders_;          // where listed files the run searches itself are opened
  // While set, the scanner's walk passes over everything up to and with
  // this directory's files (the run handed them over from the listing).
  std::string resumeAfter_;
  bool passedResumePoint_ = false;

  bool running_ = false;
  bool stopRequested_ = false;
  bool searchingZips_ = false;
  bool zipFailed_ = false;
  std::string currentZip_;
  std::vector<NotSearchedFile> notSearched_;
  size_t unreadableCount_ = 0;
  WalkSkipOptions skipOptions_;
  std::shared_ptr<const WalkRules> walkRules_;  // of the walks under way
  std::shared_ptr<const WalkLister> lister_;     // of the run under way
  std::string progressText_;                     // " Searching PATH"
  SkippedTally skipped_;
  int32_t filesSearched_ = 0;
  int32_t filesMatched_ = 0;
  int32_t totalMatches_ = 0;
  uint64_t runUnpackCap_ = 0;
  int nestedDepth_ = 0;
  // The whole size of each folder whose archives inside are being unpacked.
  std::vector<uint64_t> openFolderBytes_;
};

// The folder an archive at ARCHIVEPATH is unpacked into: TEMPPATH followed
// by the archive's file name.
std::string ExtractionFolderFor(const std::string& tempPath, const std::string& archivePath);

// Where a listed row is looked for again: its Directory, or the folder of
// its extracted copy (with the final '/') when it has one.
std::string ListedRowDirectory(const ResultRow& row);

// What the rows of an archive found inside another name it by: the inner
// archive's file name (from the path of its unpacked copy) followed by
// " (in " SHOWNOUTER ")", so a member's title names the whole chain.
std::string NestedArchiveTitle(const std::string& copyPath, const std::string& shownOuter);

}  // namespace gleaner
