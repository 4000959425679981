// The sequence of one search run: resets, old folders, walks, zip phase and
// summary, with the scanner's two handlers.
#include "core/search/searchrun.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/files/cpu_count.h"
#include "core/files/tree_remove.h"
#include "core/search/readahead.h"
#include "core/text/textutil.h"
#include "core/walk/flat_listing.h"

namespace gleaner {
namespace {

// Marks the object busy for one Execute, also when a hook throws.
class RunningScope {
 public:
  explicit RunningScope(bool& running) : running_(running) { running_ = true; }
  ~RunningScope() { running_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& running_;
};

// Points the run at its read-ahead for one Execute, also when a hook throws.
class ReadAheadScope {
 public:
  ReadAheadScope(ReadAhead*& pointer, std::unique_ptr<ReadAhead> readAhead)
      : pointer_(pointer), readAhead_(std::move(readAhead)) {
    pointer_ = readAhead_.get();
  }
  ~ReadAheadScope() { pointer_ = nullptr; }
  ReadAheadScope(const ReadAheadScope&) = delete;
  ReadAheadScope& operator=(const ReadAheadScope&) = delete;

 private:
  ReadAhead*& pointer_;
  std::unique_ptr<ReadAhead> readAhead_;  // waits for its threads when it goes
};

int32_t SaturatingAdd(int32_t total, int64_t amount) {
  const int64_t sum = static_cast<int64_t>(total) + amount;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(sum > kMax ? kMax : sum);
}

}  // namespace

SearchRun::SearchRun(MainGlobals& globals, SearchRunHooks hooks)
    : globals_(globals), hooks_(std::move(hooks)) {
  scanner_.OnDirectoryFound = [this](TTreeScanner& scanner) { OnDirectoryFound(scanner); };
  scanner_.OnFileFound = [this](TTreeScanner& scanner) { OnFileFound(scanner); };
  // Past the point a resumed walk starts from: what the read-ahead handed
  // over was counted there. Folders count where they would be entered.
  scanner_.OnDirectoryListed = [this](TTreeScanner& scanner) {
    if (resumeAfter_.empty() && scanner.Rules) skipped_.AddNames(scanner.Skipped(), scanner.KeepScanning);
    if (resumeAfter_.empty() && scanner.DirectoryError() != 0) {
      notSearched_.push_back({scanner.FileFound(), UnreadableReason(scanner.DirectoryError())});
    }
  };
  scanner_.ProcessMessages = [this] {
    if (resumeAfter_.empty()) ProcessMessages();
  };
  onSearching_ = [this](const std::string& path) { OnSearching(path); };
}

SearchRunResult SearchRun::Execute(const SearchRunInput& input) {
  if (running_) return SearchRunResult{};
  RunningScope scope(running_);

  ResetRunState();
  fileOptions_ = FileSearchOptions{};
  fileOptions_.pattern = input.searchPattern;
  fileOptions_.maxMatchLen = input.maxMatchLen;
  fileOptions_.locale = input.locale;
  fileOptions_.legacyEncoding = input.legacyEncoding;
  fileOptions_.matchLines = input.matchLines;
  fileOptions_.formatRows = input.formatRows;
  fileOptions_.stopListing = input.stopListing;
  if (!input.listedRun) fileOptions_.candidates = input.candidates;
  lister_ = input.listedRun ? nullptr : input.lister;
  if (input.searchDocuments && input.documents && !globals_.TempPath.empty()) {
    fileOptions_.searchDocuments = true;
    fileOptions_.documentFolder = globals_.TempPath + kDocumentTextFolder + "/";
    fileOptions_.documents = input.documents;
  }
  fileOptions_.limits = input.limits;
  skipOptions_ = input.skip;
  skipped_ = SkippedTally(input.limitsShown);
  runUnpackCap_ = input.runUnpackCap;
  nestedDepth_ = input.nestedArchiveDepth;
  openFolderBytes_.clear();

  const LiveOptions live = ReadOptions();
  const int threads = SearchingThreads(input.threads);
  threads_ = threads;
  std::unique_ptr<ReadAhead> readAhead;
  if (threads > 1) {
    RefreshFileOptions(live);
    const size_t filesAhead = input.filesAhead > 0 ? input.filesAhead : ReadAhead::kDefaultFilesAhead;
    readAhead = std::make_unique<ReadAhead>(threads, fileOptions_, live.includeSubdirectories, filesAhead);
  }
  const ReadAheadScope readAheadScope(readAhead_, std::move(readAhead));

  const std::string walkSpec = SpecForWalk(input.fileSpec, live.searchZip);
  globals_.ZipFiles.clear();
  if (!input.listedRun) DeleteOldExtractionFolders();

  const auto start = std::chrono::steady_clock::now();
  if (input.listedRun) {
    WalkListedRows(input.listedRows);
  } else {
    WalkMasks(input.startDirectory, walkSpec);
  }
  if (!globals_.ZipFiles.empty()) SearchArchives(UpperAscii(input.fileSpec));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  SearchRunResult result;
  result.started = true;
  result.FilesSearched = filesSearched_;
  result.FilesMatched = filesMatched_;
  result.TotalMatches = totalMatches_;
  result.StopRequested = stopRequested_;
  result.elapsedSeconds = elapsed.count();
  if (readAhead_) {
    const ReadAhead::Counts counts = readAhead_->Statistics();
    result.resultsTakenAhead = counts.taken;
    result.mostHeldAhead = counts.mostAhead;
    result.claimedByExtraWorkers = counts.claimedByExtras;
  }
  unreadableCount_ = notSearched_.size();
  const std::vector<NotSearchedFile> byRule = skipped_.ListedByRule();
  notSearched_.insert(notSearched_.end(), byRule.begin(), byRule.end());
  walkRules_.reset();
  lister_.reset();
  result.summary = SummaryLine(totalMatches_, filesMatched_, filesSearched_, stopRequested_,
                               result.elapsedSeconds, input.decimalSeparator, skipped_.SkippedPhrase());
  SetStatus(result.summary);
  return result;
}

void SearchRun::ResetRunState() {
  notSearched_.clear();
  unreadableCount_ = 0;
  searchingZips_ = false;
  stopRequested_ = false;
  zipFailed_ = false;
  currentZip_.clear();
  filesSearched_ = 0;
  filesMatched_ = 0;
  totalMatches_ = 0;
  archives_.Clear();
}

void SearchRun::DeleteOldExtractionFolders() {
  if (!globals_.TempFolders.empty()) {
    SetStatus("Deleting temporary files");
    // One path each: a folder name may hold a comma, which a path list
    // would split into two other paths.
    for (const std::string& folder : globals_.TempFolders) DeleteOnePath(folder);
    SetStatus("");
  }
  globals_.TempFolders.clear();
  // The texts of the last run's documents; rows of this run get new ones.
  if (!globals_.TempPath.empty()) DeleteOnePath(globals_.TempPath + kDocumentTextFolder);
}

void SearchRun::WalkMasks(const std::string& directory, const std::string& specText) {
  const std::vector<std::string> masks = MasksOf(specText);
  // Made once for all the masks; each folder's own files are read as the
  // walk lists it.
  WalkSkipOptions skip = skipOptions_;
  if (searchingZips_) {
    skip = WalkSkipOptions{};
    skip.skipHidden = skipOptions_.skipHidden;
  }
  walkRules_ = WalkRules::Make(skip, WalkStart(directory));
  if (WalkFromLists(directory, masks)) return;
  if (readAhead_) {
    std::vector<ReadAheadWalk> walks;
    for (const std::string& mask : masks) walks.push_back(WalkOf(directory, mask));
    readAhead_->Plan(walks);
  }
  for (const std::string& mask : masks) Walk(directory, mask);
}

void SearchRun::WalkListedRows(const std::vector<ResultRow>& rows) {
  // A copy: the window may change its lists while the walk processes messages.
  const std::vector<ResultRow> listed = rows;
  walkRules_.reset();  // the listed files are searched again whatever their names
  if (readAhead_) {
    std::vector<ReadAheadWalk> walks;
    for (const ResultRow& row : listed) walks.push_back(WalkOf(ListedRowDirectory(row), row.FileName));
    readAhead_->Plan(walks);
  }
  for (const ResultRow& row : listed) Walk(ListedRowDirectory(row), row.FileName);
}

void SearchRun::Walk(const std::string& directory, const std::string& mask) {
  if (readAhead_) {
    readAhead_->BeginWalk(WalkOf(directory, mask));
    WalkAsListed(directory, mask);
    listedFolders_.Close();  // nothing of the walk's stays open after it
    return;
  }
  scanner_.InitialDirectory = directory;
  scanner_.FileMask = mask;
  scanner_.Rules = walkRules_;
  scanner_.Scan();
}

// The walk as the walker listed it, handed over with the scanner's events
// at the same points: messages before each directory and at each file, the
// boxes read at each. The run so lists no directory a second time.
void SearchRun::WalkAsListed(const std::string& directory, const std::string& mask) {
  bool keepScanning = true;
  bool lastDirectory = false;  // Include subdirectories was unticked there
  std::string resumeAfter;     // the walker left out what the run still wants
  size_t rootLength = 0;
  // Per depth of the directory under way, the subdirectories the scanner
  // would still try to enter: each try processes messages, also once the
  // walk is over, so that many calls end a walk cut short.
  std::vector<size_t> untried;
  bool listingEnded = false;
  while (true) {
    const std::optional<ReadAhead::Listed> next = readAhead_->Next(hooks_.whileWaiting);
    if (!next) {
      listingEnded = true;
      break;
    }
    if (next->kind == ReadAhead::Listed::Kind::End) break;
    if (next->kind == ReadAhead::Listed::Kind::File) {
      listedPath_.assign(*next->path);
      if (!HandleFile(listedPath_, FileAt{AT_FDCWD, listedPath_.c_str()}, true)) keepScanning = false;
      continue;
    }
    if (lastDirectory) break;
    const std::string& path = *next->path;
    if (rootLength == 0) rootLength = path.size();
    const size_t depth =
        static_cast<size_t>(std::count(path.begin() + static_cast<std::ptrdiff_t>(rootLength), path.end(), '/'));
    if (depth > 0 && depth <= untried.size() && untried[depth - 1] > 0) --untried[depth - 1];
    ProcessMessages();
    if (!keepScanning) break;
    untried.resize(depth + 1);
    untried[depth] = next->subdirectories;
    const bool includeSubdirectories = ReadOptions().includeSubdirectories;
    readAhead_->IncludeSubdirectories(includeSubdirectories);
    lastDirectory = !includeSubdirectories;
    if (next->skipped) skipped_.AddNames(*next->skipped, includeSubdirectories);
    if (next->openError != 0) notSearched_.push_back({path, UnreadableReason(next->openError)});
    if (next->subdirectoriesLeftOut && includeSubdirectories) {
      resumeAfter = path;
    } else {
      resumeAfter.clear();
    }
  }
  if (lastDirectory || !keepScanning || stopRequested_) {
    readAhead_->EndWalk();
    if (!listingEnded) {
      for (const size_t count : untried) {
        for (size_t call = 0; call < count; ++call) ProcessMessages();
      }
    }
    return;
  }
  if (resumeAfter.empty()) return;
  // The walker read the box unticked where the run reads it ticked: the
  // run walks on itself from that directory's subdirectories, passing over
  // everything up to them.
  resumeAfter_ = resumeAfter;
  passedResumePoint_ = false;
  scanner_.Rules = walkRules_;
  scanner_.InitialDirectory = directory;
  scanner_.FileMask = mask;
  scanner_.Scan();
  resumeAfter_.clear();
}

ReadAheadWalk SearchRun::WalkOf(const std::string& directory, const std::string& mask) const {
  return ReadAheadWalk{directory, mask, searchingZips_, currentZip_, walkRules_};
}

void SearchRun::SearchArchives(const std::string& memberSpec) {
  searchingZips_ = true;
  // Archives met inside extraction folders are collected after this count
  // is fixed: only SearchArchive unpacks them, within the nesting depth.
  const size_t archiveCount = globals_.ZipFiles.size();
  if (nestedDepth_ == 0 && !globals_.TempPath.empty()) {
    if (threads_ <= 1 && hooks_.extractMembers) {
      const NameCollation collation;
      for (size_t index = 0; index < archiveCount; ++index) {
        const std::string archive = globals_.ZipFiles[index];
        SearchArchiveMembers(archive, memberSpec, collation);
      }
      return;
    }
    if (hooks_.unpacker && hooks_.unpackedAhead) {
      SearchArchivesAhead(archiveCount, memberSpec);
      return;
    }
  }
  for (size_t index = 0; index < archiveCount; ++index) {
    const std::string archive = globals_.ZipFiles[index];
    SearchArchive(archive, archive, 0, memberSpec);
  }
}

// SHOWN is what rows name the archive by: its path, or for an archive
// inside another its name within the chain ("inner.tar (in outer.zip)").
void SearchRun::SearchArchive(const std::string& archive, const std::string& shown, int level,
                              const std::string& memberSpec) {
  currentZip_ = shown;
  zipFailed_ = false;
  fileOptions_.currentZip = currentZip_;
  SetStatus("Extracting Zip file " + shown);
  if (globals_.TempPath.empty()) {
    zipFailed_ = true;
    if (hooks_.cannotUnpack) hooks_.cannotUnpack(archive);
    return;
  }

  const std::string folder = archives_.MakeFolder(globals_.TempPath, archive);
  globals_.TempFolders.push_back(folder);

  zipFailed_ = !hooks_.extract || !hooks_.extract(archive, folder);
  if (!zipFailed_) {
    const size_t collectedBefore = globals_.ZipFiles.size();
    // Where archives inside are to be unpacked, the folder's walk must meet
    // them as the first walk meets archives, "*.ZIP" added.
    const bool unpackInner = level < nestedDepth_;
    WalkMasks(folder, unpackInner ? SpecForWalk(memberSpec, true) : memberSpec);
    if (unpackInner) {
      // Unpacked before this folder is cleared, while their copies are
      // still there; the folder's bytes count against the run's cap
      // meanwhile.
      const std::vector<std::string> inner(globals_.ZipFiles.begin() + static_cast<std::ptrdiff_t>(collectedBefore),
                                           globals_.ZipFiles.end());
      openFolderBytes_.push_back(RunArchives::FolderBytes(folder));
      for (const std::string& nested : inner) {
        SearchArchive(nested, NestedArchiveTitle(nested, shown), level + 1, memberSpec);
      }
      openFolderBytes_.pop_back();
    }
  }
  KeepOnlyRowCopies(folder);
}

// Each archive's members are searched as they are unpacked, on threads of
// their own when the run has more than one (several archives at once), on
// the run's thread otherwise; the run then takes each archive's results in
// its turn, in the order the walk of its folder would give.
void SearchRun::SearchArchivesAhead(size_t archiveCount, const std::string& memberSpec) {
  // Four archives a thread may be unpacked and not yet walked, so the
  // threads go on with later archives while the run waits for a large one.
  const size_t window = static_cast<size_t>(std::max(threads_, 1)) * (threads_ > 1 ? 4 : 1);
  const bool onThisThread = threads_ <= 1;
  Unpacker unpack = hooks_.unpacker();
  if (onThisThread) {
    // The window stays live while an archive unpacks here, and Stop ends it.
    unpack = [this, inner = std::move(unpack)](const UnpackRequest& request, const std::function<bool()>& stopAsked) {
      return inner(request, [this, &stopAsked] {
        if (hooks_.whileWaiting) hooks_.whileWaiting();
        return stopAsked() || stopRequested_;
      });
    };
  }
  const std::vector<std::string> masks = MasksOf(memberSpec);
  const uint64_t memoryBudget = MemberMemoryBudget(threads_);
  std::vector<std::string> folders;
  std::vector<uint64_t> allowances;
  std::vector<size_t> tickets;
  std::vector<std::unique_ptr<ArchiveMembers>> members;
  const NameCollation collation;  // made once: a collator is dear to open
  size_t reached = 0;  // the archives whose turn came
  stopMembers_.store(false, std::memory_order_relaxed);
  {
    ArchivesAhead ahead(onThisThread ? 0 : threads_, unpack);
    archivesAhead_ = &ahead;
    struct Clear {
      ArchivesAhead*& pointer;
      ~Clear() { pointer = nullptr; }
    } clear{archivesAhead_};
    // Folders are made in the archives' order, so each is named as in a run
    // of one thread; at most WINDOW archives are unpacked and not walked.
    const auto submitBefore = [&](size_t end) {
      while (folders.size() < std::min(end, archiveCount) && !stopRequested_) {
        const std::string& archive = globals_.ZipFiles[folders.size()];
        folders.push_back(archives_.MakeFolder(globals_.TempPath, archive, false));
        globals_.TempFolders.push_back(folders.back());
        allowances.push_back(UnpackAllowance() / window);
        members.push_back(std::make_unique<ArchiveMembers>(folders.back(), MemberOptions(archive), masks,
                                                           MemberRules(folders.back()), memoryBudget, &stopMembers_));
        tickets.push_back(ahead.Submit({archive, folders.back(), allowances.back(), members.back().get()}));
      }
    };
    for (size_t index = 0; index < archiveCount; ++index) {
      submitBefore(index + window);
      if (index >= folders.size()) break;  // stopped before it was handed out
      reached = index + 1;
      const std::string archive = globals_.ZipFiles[index];
      currentZip_ = archive;
      zipFailed_ = false;
      fileOptions_.currentZip = currentZip_;
      SetStatus("Extracting Zip file " + archive);
      const UnpackReport report = ahead.Wait(tickets[index], hooks_.whileWaiting);
      if (report.stopped || stopRequested_) {
        KeepOnlyRowCopies(folders[index]);
        break;
      }
      bool fromMemory = false;  // what the folder holds is known without reading it
      if (report.tooLarge && allowances[index] < UnpackAllowance()) {
        RedoInTurn(archive, folders[index]);
        if (!zipFailed_) WalkMasks(folders[index], memberSpec);
      } else {
        zipFailed_ = !hooks_.unpackedAhead(archive, report);
        if (!zipFailed_) {
          fromMemory = WalkMembers(*members[index], memberSpec, collation, [&] {
            EmptyFolder(folders[index]);
            unpack({archive, folders[index], allowances[index], nullptr}, [this] { return stopRequested_; });
          });
        }
      }
      KeepOnlyRowCopies(folders[index], fromMemory ? &members[index]->FilesLeft() : nullptr);
      members[index].reset();
    }
  }
  // After a stop: the archives unpacked ahead and never walked go, once
  // their threads have ended.
  for (size_t index = reached; index < folders.size(); ++index) KeepOnlyRowCopies(folders[index]);
}

// One archive on the run's thread through extractMembers, its members
// searched as they are unpacked.
void SearchRun::SearchArchiveMembers(const std::string& archive, const std::string& memberSpec,
                                     const NameCollation& collation) {
  currentZip_ = archive;
  zipFailed_ = false;
  fileOptions_.currentZip = currentZip_;
  SetStatus("Extracting Zip file " + archive);
  const std::string folder = archives_.MakeFolder(globals_.TempPath, archive, false);
  globals_.TempFolders.push_back(folder);
  ArchiveMembers members(folder, MemberOptions(archive), MasksOf(memberSpec), MemberRules(folder),
                         MemberMemoryBudget(1), &stopMembers_);
  const uint64_t allowance = UnpackAllowance();
  zipFailed_ = !hooks_.extractMembers(archive, folder, &members);
  bool fromMemory = false;
  if (!zipFailed_) {
    fromMemory = WalkMembers(members, memberSpec, collation, [&] {
      EmptyFolder(folder);
      // What the archive tells was told: unpacked again without a word.
      if (hooks_.unpacker) {
        hooks_.unpacker()({archive, folder, allowance, nullptr}, [this] { return stopRequested_; });
      } else if (hooks_.extract) {
        hooks_.extract(archive, folder);
      }
    });
  }
  KeepOnlyRowCopies(folder, fromMemory ? &members.FilesLeft() : nullptr);
}

FileSearchOptions SearchRun::MemberOptions(const std::string& archive) {
  RefreshFileOptions(ReadOptions());
  FileSearchOptions options = fileOptions_;
  options.currentZip = archive;
  return options;
}

// The rules a walk of an extraction folder keeps (WalkMasks).
std::shared_ptr<const WalkRules> SearchRun::MemberRules(const std::string& folder) const {
  WalkSkipOptions skip;
  skip.skipHidden = skipOptions_.skipHidden;
  return WalkRules::Make(skip, WalkStart(folder));
}

// The walk of an archive's folder, as WalkMasks and the scanner give it,
// over the members searched as they were unpacked: the same calls of the
// hooks at the folder and at each file, the same rules, the same order.
// Where the boxes read at a member are not those its search was made with,
// the archive is unpacked again to its folder (UNPACKTODISK) and the rest
// is searched from there.
bool SearchRun::WalkMembers(const ArchiveMembers& members, const std::string& memberSpec,
                            const NameCollation& collation, const std::function<void()>& unpackToDisk) {
  const std::string& path = members.FolderPath();
  walkRules_ = MemberRules(path);
  std::vector<std::string_view> names;
  std::unordered_map<std::string_view, const SearchedMember*> byName;
  for (const SearchedMember& member : members.Members()) {
    names.push_back(member.name);
    byName.emplace(member.name, &member);
  }
  NameList files;
  std::string memberPath;
  bool onDisk = false;
  for (const std::string& mask : MasksOf(memberSpec)) {
    ProcessMessages();
    const bool includeSubdirectories = ReadOptions().includeSubdirectories;
    NameTally tally;
    ListFlatFolder(names, mask, walkRules_.get(), path, collation, files, tally);
    if (walkRules_) skipped_.AddNames(tally, includeSubdirectories);
    for (size_t i = 0; i < files.size(); ++i) {
      memberPath.assign(path).append(files[i]);
      if (hooks_.processMessagesAtFile) {
        hooks_.processMessagesAtFile();
      } else {
        ProcessMessages();
      }
      if (stopRequested_) continue;
      RefreshFileOptions(ReadOptions());
      const SearchedMember& member = *byName.at(files[i]);
      if (!onDisk && !SameFileOptions(fileOptions_, members.Options())) {
        unpackToDisk();
        onDisk = true;
      }
      if (onDisk) {
        FileResult result = SearchItself(memberPath, FileAt{AT_FDCWD, memberPath.c_str()});
        TakeResult(memberPath, result);
        continue;
      }
      FileResult result = member.result;
      if (member.searched) onSearching_(memberPath);
      TakeResult(memberPath, result);
    }
  }
  return !onDisk;
}

// A share of the allowance was too small for the archive: it is unpacked
// again, from an empty folder, with what a run of one thread would give it.
void SearchRun::RedoInTurn(const std::string& archive, const std::string& folder) {
  EmptyFolder(folder);
  zipFailed_ = !hooks_.extract || !hooks_.extract(archive, folder);
}

// An archive unpacked again starts from an empty folder, so its members
// take the names they took the first time.
void SearchRun::EmptyFolder(const std::string& folder) {
  RemoveTree(folder);
  mkdir(folder.c_str(), 0700);
}

// The copies rows point to stay for the match list, the viewer, Open and
// Edit; the rest of the archive goes as soon as its folder has been walked,
// so archives do not pile up in the temporary folder during a run.
void SearchRun::KeepOnlyRowCopies(const std::string& folder, const std::vector<std::string>* left) {
  if (!archives_.KeepOnlyRowCopies(folder, left)) return;
  std::vector<std::string>& folders = globals_.TempFolders;
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (*it == folder) {
      folders.erase(std::next(it).base());
      return;
    }
  }
}

uint64_t SearchRun::UnpackAllowance() const {
  uint64_t kept = archives_.UnpackedBytes();
  for (const uint64_t bytes : openFolderBytes_) kept += bytes;
  return runUnpackCap_ > kept ? runUnpackCap_ - kept : 0;
}

void SearchRun::OnDirectoryFound(TTreeScanner& scanner) {
  if (!resumeAfter_.empty()) {
    if (!passedResumePoint_) {
      passedResumePoint_ = scanner.FileFound() == resumeAfter_;
      return;
    }
    resumeAfter_.clear();
    ProcessMessages();  // the scanner's call before this directory was passed over
  }
  const bool includeSubdirectories = ReadOptions().includeSubdirectories;
  if (!includeSubdirectories) scanner.KeepScanning = false;
  if (readAhead_) {
    readAhead_->EnterDirectory(scanner.FileFound(), includeSubdirectories, hooks_.whileWaiting);
  }
}

void SearchRun::OnFileFound(TTreeScanner& scanner) {
  if (!resumeAfter_.empty()) return;
  const FileAt at{scanner.FileDirectoryFd(), scanner.FileName()};
  if (!HandleFile(scanner.FileFound(), at, false)) scanner.KeepScanning = false;
}

bool SearchRun::BeforeFile() {
  if (hooks_.processMessagesAtFile) {
    hooks_.processMessagesAtFile();
  } else {
    ProcessMessages();
  }
  if (stopRequested_) return false;
  RefreshFileOptions(ReadOptions());
  return true;
}

bool SearchRun::HandleFile(const std::string& path, FileAt at, bool listed) {
  if (!BeforeFile()) return false;

  std::optional<FileResult> ahead;
  if (readAhead_) {
    ahead = listed ? readAhead_->TakeListed(fileOptions_, onSearching_, hooks_.whileWaiting)
                   : readAhead_->Take(path, fileOptions_, onSearching_, hooks_.whileWaiting);
    // Stop pressed while the run waited for this file: its row would come
    // after the press, and the run does not search it itself.
    if (stopRequested_) return false;
  }
  FileResult searchedHere;
  if (!ahead) searchedHere = SearchItself(path, at);
  TakeResult(path, ahead ? *ahead : searchedHere);
  return true;
}

void SearchRun::TakeResult(const std::string& path, FileResult& result) {
  switch (result.outcome) {
    case FileOutcome::ZipCollected:
      // Two masks may meet one archive (a typed "*" and the added "*.ZIP").
      if (archives_.Collect(path)) globals_.ZipFiles.push_back(path);
      break;
    case FileOutcome::Matched:
      if (searchingZips_) archives_.KeepCopy(path);
      filesMatched_ = SaturatingAdd(filesMatched_, 1);
      totalMatches_ = SaturatingAdd(totalMatches_, result.count);
      if (hooks_.rowFound) hooks_.rowFound(result.row);
      if (hooks_.rowLines && result.linesListed) hooks_.rowLines(std::move(result.lines));
      if (hooks_.rowFormatted && fileOptions_.formatRows) {
        hooks_.rowFormatted(result.row, result.textFormatted ? &result.formatted : nullptr);
      }
      break;
    case FileOutcome::PassedOver:
      if (!result.unreadable.empty()) notSearched_.push_back({path, std::move(result.unreadable)});
      skipped_.AddLimit(path, result.limit);
      break;
    case FileOutcome::NoMatch:
      break;
  }
}

// A listed file comes by path: it is opened through its folder (FolderAt),
// which opens a folder path too long for one call a component at a time.
FileResult SearchRun::SearchItself(const std::string& path, FileAt at) {
  if (at.dirFd == AT_FDCWD) at = listedFolders_.At(path);
  return searcher_.Handle(path, at, fileOptions_, onSearching_);
}

void SearchRun::RefreshFileOptions(const LiveOptions& live) {
  fileOptions_.caseSensitive = live.caseSensitive;
  fileOptions_.searchZip = live.searchZip;
  fileOptions_.textFiles = live.textFiles;
  fileOptions_.binaryFiles = live.binaryFiles;
  fileOptions_.searchingZips = searchingZips_;
  // The window may rebuild the format when it is activated during a run.
  if (fileOptions_.dateTimeFormat != globals_.DateTimeFormat) {
    fileOptions_.dateTimeFormat = globals_.DateTimeFormat;
  }
}

void SearchRun::RequestStop() {
  stopRequested_ = true;
  if (readAhead_) readAhead_->Stop();
  if (archivesAhead_) archivesAhead_->Stop();
  stopMembers_.store(true, std::memory_order_relaxed);
}

void SearchRun::OnSearching(const std::string& path) {
  // One buffer for the run: a string made per file cost a run over a tree
  // of small files a good part of its time.
  progressText_.assign(" Searching ").append(path);
  if (hooks_.showProgress) {
    hooks_.showProgress(progressText_);
  } else {
    SetStatus(progressText_);
  }
  filesSearched_ = SaturatingAdd(filesSearched_, 1);
}

LiveOptions SearchRun::ReadOptions() const {
  return hooks_.readOptions ? hooks_.readOptions() : LiveOptions{};
}

void SearchRun::ProcessMessages() const {
  if (hooks_.processMessages) hooks_.processMessages();
}

void SearchRun::SetStatus(const std::string& text) const {
  if (hooks_.setStatus) hooks_.setStatus(text);
}

}  // namespace gleaner
