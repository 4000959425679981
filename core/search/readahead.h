// The read-ahead behind a search run: worker threads list the directories
// of the run's walk ahead of it, several at once, and search the files
// found, each with a FileSearcher of its own; a walker thread puts the
// listings in the run's own order (the scanner's order, the same masks).
// The run still walks, reads the boxes and counts on its thread; at each
// directory and each file it asks here for what was found ahead. How many
// workers a run may have is SearchingThreads' (core/files/cpu_count.h);
// the walker and one worker start with the read-ahead, the others only as
// work appears that no idle worker takes (a directory to list, files to
// search), so a small tree costs a thread or two.
//
// Contract:
//   - Nothing is ever shown from here: the run hands over every directory
//     and file itself, so rows, their order, the counters and the summary
//     are the run's own. A result is handed back only for the file the run
//     names, in the directory the run entered, within the walk the run is
//     in, and only when it was computed with exactly the options the run
//     passes at that file (pattern, boxes, MaxMatchLen, zip context, date
//     format). Otherwise Take answers "search it yourself" and drops the
//     result; a file not yet taken by a worker is left to the run likewise.
//   - Options: the run's latest options are what workers search with; when
//     they change, results already computed with others are searched again.
//   - Entering a directory with Include subdirectories unticked ends the
//     run's walk after that directory's files, so everything read ahead
//     below and after it in that walk is dropped and the walker leaves it.
//   - Workers open files by name relative to their directory, opened by
//     path (folder_at.h); a file whose path is too long for that is left to
//     the run, which opens it through the walk's descriptors.
//   - Bounded: at most filesAhead entries (directories and files) are held
//     beyond the run's position (a directory of more files than that is
//     handed over in parts); the walker waits while the queue is full.
//     Results are rows, never file contents.
//   - Workers list while few files wait to be claimed and search otherwise;
//     a worker that lists a directory searches its first files right away
//     (up to a quarter of filesAhead, and no further once the walker waits
//     for that directory), with the options of that moment, so those
//     results come to the run like any other.
//     By default every worker searches whenever a file waits; with
//     steadyWorkers fewer, the rest join only while files pile up beyond
//     the workers' claims. At most a few hundred directories are listed
//     ahead of the walker. Where the kernel gives a thread a descriptor
//     table of its own (own_descriptors.h), the walker and every worker
//     take one, so their opens and closes queue on no lock of the
//     process's, and each directory is opened by path, the parent checked
//     to be the directory listed (never through a link). Elsewhere at most
//     128 directories' descriptors are kept open to open their
//     subdirectories through, the others opened that way.
//   - The run waits for a file under way without the lock and without
//     spinning for more than a few microseconds: it sleeps until the
//     worker hands that file over.
//   - A slow file or directory never freezes the run: while it waits for
//     one, the run's whileWaiting callback is called every few milliseconds
//     (the window processes its messages there).
//   - Stop: workers take no further file and the walker ends its walk; a
//     worker in the middle of a binary file ends it at its next block (256
//     KiB), in a text file at the file's end (the text search has no cancel
//     point), and closes it. The destructor stops every thread and waits
//     until each has left its work here, so nothing opened here outlives
//     the object; the threads themselves are kept for the next read-ahead
//     (kept_threads.h).
//
// Failure: a file a worker could not handle (an exception inside the
// search) is left to the run. Nothing is thrown to the run, except
// std::system_error when threads cannot be started (from the constructor).
//
// Thread safety: the run's calls (Plan, BeginWalk, EnterDirectory, Take)
// come from one thread; Stop may come from any. The threads are internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/search/perfile.h"
#include "core/walk/walk_rules.h"

namespace gleaner {

// One walk of the run: a start directory, a mask and the zip context its
// files are searched in.
struct ReadAheadWalk {
  std::string directory;
  std::string mask;
  bool searchingZips = false;
  std::string currentZip;
  std::shared_ptr<const WalkRules> rules = nullptr;  // what the walk leaves out by name; null: nothing
};

class ReadAhead {
 public:
  static constexpr size_t kDefaultFilesAhead = 4096;
  static constexpr size_t kDefaultSteadyWorkers = SIZE_MAX;  // every worker

  // WORKERS threads list and search (at least 1, and at least one of them
  // steady);
  // OPTIONS are the run's options at its start, INCLUDESUBDIRECTORIES its
  // box.
  ReadAhead(int workers, const FileSearchOptions& options, bool includeSubdirectories,
            size_t filesAhead = kDefaultFilesAhead, size_t steadyWorkers = kDefaultSteadyWorkers);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The walks the run makes next, in order; the walker starts on them.
  void Plan(const std::vector<ReadAheadWalk>& walks);
  // The run starts WALK. The next planned walk when it is that one; any
  // other walk drops what was planned and read ahead and is walked alone.
  void BeginWalk(const ReadAheadWalk& walk);
  // The run entered DIRECTORY (a path ending in '/'), reading the box
  // Include subdirectories as INCLUDESUBDIRECTORIES.
  void EnterDirectory(const std::string& directory, bool includeSubdirectories,
                      const std::function<void()>& whileWaiting);
  // The run's file at PATH with its OPTIONS at this file: the result found
  // ahead (onSearching already called for it when it was searched), or
  // nothing when the run must handle the file itself.
  std::optional<FileResult> Take(const std::string& path, const FileSearchOptions& options,
                                 const std::function<void(const std::string&)>& onSearching,
                                 const std::function<void()>& whileWaiting);
  // A run may take the walker's listing instead of listing every directory
  // again: it begins the walk as above, then asks for the entries one by
  // one, in the walker's order, and hands each over itself.
  struct Listed {
    enum class Kind { Directory, File, End };
    Kind kind = Kind::End;
    const std::string* path = nullptr;  // valid until the next call here
    // The walker entered nothing below this directory (it read Include
    // subdirectories unticked there): its files come, then the end.
    bool subdirectoriesLeftOut = false;
    size_t subdirectories = 0;  // a directory's, as the walker listed it
    const NameTally* skipped = nullptr;  // what the rules left out of it; valid as path
    int openError = 0;  // why the directory could not be opened (errno), 0 when it was
  };
  // The run's next entry of its walk, waiting for the walker (WHILEWAITING
  // every few milliseconds); nothing once the walk is stopped or given up.
  std::optional<Listed> Next(const std::function<void()>& whileWaiting);
  // The box Include subdirectories as the run read it at the directory
  // Next gave last; the walker descends no further once it is unticked.
  void IncludeSubdirectories(bool includeSubdirectories);
  // For the file Next gave last: as Take, without looking it up.
  std::optional<FileResult> TakeListed(const FileSearchOptions& options,
                                       const std::function<void(const std::string&)>& onSearching,
                                       const std::function<void()>& whileWaiting);
  // The run ends its walk where it is: the rest of it is dropped.
  void EndWalk();

  // Ends all work ahead; safe from any thread, more than once.
  void Stop();

  // What was used and what was not, for tests and benchmarks.
  struct Counts {
    int64_t taken = 0;      // results handed to the run
    int64_t leftToRun = 0;  // files the run handled itself
    int64_t searchedAgain = 0;  // results computed again after an option changed
    int64_t mostAhead = 0;  // the most entries held at once
    int64_t claimedByExtras = 0;  // files claimed by workers beyond the steady ones
    int64_t searchedAsListed = 0;  // files searched by the worker that listed their directory
    int64_t mostClaimable = 0;  // the most files held for workers to claim at once
  };
  Counts Statistics() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when a result found with A may stand for one found with B.
bool SameFileSearchOptions(const FileSearchOptions& a, const FileSearchOptions& b);

}  // namespace gleaner
