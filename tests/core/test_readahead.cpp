// What searching on several threads promises: the run with a read-ahead
// gives exactly what the single-threaded run gives (every row with all its
// texts, in order, the counters and the summary) for a table of options and
// patterns, with zip members and a listed run, when a box changes during
// the run, when Stop is pressed, and on a tree with an unreadable folder, a
// FIFO and links; and the read-ahead's own seam: a result only for the
// file, walk and options the run names.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/without_file_overrides.h"
#include "deep_tree.h"
#include "core/files/cpu_count.h"
#include "core/search/kept_threads.h"
#include "core/search/pattern.h"
#include "core/search/readahead.h"
#include "core/search/searchrun.h"
#include "core/text/textutil.h"
#include "fixture.h"

namespace fs = std::filesystem;
using namespace gleaner;
using gleaner::fixture::TempFolder;
using gleaner::fixture::WithoutFileOverrides;

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

bool Unzip(const std::string& archive, const std::string& folder) {
  const std::string command =
      "unzip -o -j -qq " + Quoted(archive) + " -d " + Quoted(folder) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A deterministic tree: nested folders with names in mixed case, text files
// with and without matches in several letter cases, binary files, a
// WordPerfect document, empty files, real archives and one that is not,
// links, a FIFO and a folder nobody may read.
void MakeTree(const TempFolder& tree, int files) {
  std::mt19937 random(20261222);
  const std::vector<std::string> folders = {"",         "Alpha/",      "beta/",         "beta/Gamma/",
                                            "beta/gamma2/", "delta/x/y/z/", "Epsilon/",      "epsilon2/",
                                            "zeta/",    "zeta/Eta/",   "zeta/eta2/theta/"};
  const std::vector<std::string> words = {"abc", "ABC", "Abc", "xabcx", "ab c", "abcabc", "word",
                                          "text", "abc_d", "zzz"};
  const std::vector<std::string> extensions = {".txt", ".TXT", ".c", ".h", ".log", ".dat", ""};
  for (int index = 0; index < files; ++index) {
    const std::string& folder = folders[random() % folders.size()];
    const std::string name = folder + (random() % 2 ? "F" : "f") + std::to_string(index) +
                             extensions[random() % extensions.size()];
    std::string content;
    const int kind = static_cast<int>(random() % 10);
    const int lines = static_cast<int>(random() % 40);
    for (int line = 0; line < lines; ++line) {
      for (int word = 0; word < 6; ++word) content += words[random() % words.size()] + " ";
      content += random() % 3 ? "\n" : "\r\n";
    }
    if (kind == 0) content = std::string("\0\1bin", 5) + content + std::string("\0abc\0", 5);
    if (kind == 1) content = "\xFFWPC" + std::string("a\x80" "bc\xCF", 5) + content;
    if (kind == 2) content.clear();
    tree.Write(name, content);
  }
  tree.Write("zeta/notzip.zip", "no archive at all");
  tree.Write("beta/bad.ZIP", "PK but broken");
  tree.Link("Alpha", "link-to-folder");
  tree.Link("beta/bad.ZIP", "beta/link-to-zip.zip");
  tree.Write("locked/hidden.txt", "abc\n");
  tree.Chmod("locked", 0);
  tree.Fifo("zeta/pipe.txt");
  tree.Link("pipe.txt", "zeta/link-to-pipe.txt");
}

// A real archive with a few members, made with the zip command.
void MakeArchive(const TempFolder& tree, const std::string& relative,
                 const std::vector<std::pair<std::string, std::string>>& members) {
  const TempFolder stage;
  std::string names;
  for (const auto& [name, content] : members) {
    stage.Write(name, content);
    names += " " + Quoted(name);
  }
  const std::string archive = tree.Path(relative);
  fs::create_directories(fs::path(archive).parent_path());
  const std::string command =
      "cd " + Quoted(stage.Root()) + " && zip -q -X " + Quoted(archive) + names + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("zip failed");
}

std::string RowText(const ResultRow& row) {
  return row.FileName + "|" + row.Directory + "|" + row.Matches + "|" + row.Type + "|" + row.Size +
         "|" + row.DateTime + "|" + row.ExtractedPath + "|" + row.WriteTime;
}

// Everything a run shows, the elapsed time left out.
struct Observed {
  std::vector<std::string> rows;
  std::vector<std::string> zipFiles;
  int32_t searched = 0, matched = 0, matches = 0;
  bool stopped = false;
  std::string summary;
  int64_t takenAhead = 0;
  int64_t mostAhead = 0;
};

// How a parallel run is set up: its threads and the read-ahead's bound (0
// its default). The small bounds make the walker wait for room and hand a
// directory over in parts, which a default bound never does on these trees.
struct Parallel {
  int threads;
  size_t filesAhead;
};

const Parallel kParallel[] = {{2, 0}, {8, 0}, {4, 6}, {3, 2}};

bool Same(const Observed& a, const Observed& b) {
  return a.rows == b.rows && a.zipFiles == b.zipFiles && a.searched == b.searched &&
         a.matched == b.matched && a.matches == b.matches && a.stopped == b.stopped &&
         a.summary == b.summary;
}

void ExpectSame(const Observed& single, const Observed& parallel, const std::string& what) {
  EXPECT_EQ(parallel.rows, single.rows) << what;
  EXPECT_EQ(parallel.zipFiles, single.zipFiles) << what;
  EXPECT_EQ(parallel.searched, single.searched) << what;
  EXPECT_EQ(parallel.matched, single.matched) << what;
  EXPECT_EQ(parallel.matches, single.matches) << what;
  EXPECT_EQ(parallel.stopped, single.stopped) << what;
  EXPECT_EQ(parallel.summary, single.summary) << what;
}

// A run driven like the window drives it: hooks that record, and a hook at
// every point where the window would process its messages.
class ParallelRunTest : public ::testing::Test {
 protected:
  ParallelRunTest() { InitMainGlobals(globals_); }
  ~ParallelRunTest() override {
    for (const std::string& folder : globals_.TempFolders) DeleteOnePath(folder);
    RemovePrivateTempPath(globals_);
  }

  SearchRunInput Input(const std::string& spec, const std::string& pattern, int threads,
                       size_t filesAhead = 0) const {
    SearchRunInput input;
    input.searchPattern = pattern;
    input.fileSpec = spec;
    input.startDirectory = tree_.Root();
    input.threads = threads;
    input.filesAhead = filesAhead;
    return input;
  }
  SearchRunInput Input(const std::string& spec, const std::string& pattern, const Parallel& parallel) const {
    return Input(spec, pattern, parallel.threads, parallel.filesAhead);
  }

  // A parallel run of INPUT compared with the single-threaded OBSERVED,
  // the bound kept.
  void ExpectSameInParallel(const Observed& single, const SearchRunInput& input, const LiveOptions& start,
                            const std::string& what, int64_t* takenAhead = nullptr) {
    const Observed parallel = Run(input, start);
    const std::string described = what + " threads " + std::to_string(input.threads) + " bound " +
                                  std::to_string(input.filesAhead);
    ExpectSame(single, parallel, described);
    const size_t bound = input.filesAhead > 0 ? input.filesAhead : ReadAhead::kDefaultFilesAhead;
    EXPECT_LE(parallel.mostAhead, static_cast<int64_t>(bound)) << described;
    if (takenAhead) *takenAhead += parallel.takenAhead;
  }

  // Runs INPUT from a fresh start: the boxes as START, the message points
  // counted from 0 for onMessage.
  Observed Run(const SearchRunInput& input, const LiveOptions& start) {
    live_ = start;
    messagePoint_ = 0;
    lastRows_.clear();
    Observed observed;
    SearchRunHooks hooks;
    hooks.processMessages = [&] {
      if (onMessage_) onMessage_(messagePoint_, run_ptr_);
      ++messagePoint_;
    };
    hooks.readOptions = [&] { return live_; };
    hooks.whileWaiting = [&] {
      if (onWaiting_) onWaiting_(run_ptr_);
    };
    hooks.rowFound = [&](const ResultRow& row) {
      observed.rows.push_back(RowText(row));
      lastRows_.push_back(row);
    };
    hooks.extract = Unzip;
    SearchRun run(globals_, hooks);
    run_ptr_ = &run;
    const SearchRunResult result = run.Execute(input);
    run_ptr_ = nullptr;
    observed.zipFiles = globals_.ZipFiles;
    observed.searched = result.FilesSearched;
    observed.matched = result.FilesMatched;
    observed.matches = result.TotalMatches;
    observed.stopped = result.StopRequested;
    observed.summary = result.summary.substr(0, result.summary.find(" - elapsed"));
    observed.takenAhead = result.resultsTakenAhead;
    observed.mostAhead = result.mostHeldAhead;
    return observed;
  }

  TempFolder tree_;
  MainGlobals globals_;
  LiveOptions live_;
  int messagePoint_ = 0;
  SearchRun* run_ptr_ = nullptr;
  std::function<void(int point, SearchRun* run)> onMessage_;
  std::function<void(SearchRun* run)> onWaiting_;
  std::vector<ResultRow> lastRows_;
};

struct OptionCase {
  const char* spec;
  bool caseSensitive, textFiles, binaryFiles, includeSubdirectories, searchZip;
};

const OptionCase kOptionCases[] = {
    {"*.*", false, true, true, true, false},
    {"*.*", true, true, true, true, true},
    {"*.TXT,*.c, F1*.*", false, true, true, true, true},
    {"*.txt", true, true, false, true, true},
    {"*.*", false, false, true, true, false},
    {"*.*,*.*", false, true, true, false, true},
    {"*.H,,*.LOG", true, true, true, true, false},
    {"nothing.none", false, true, true, true, false},
};

struct PatternCase {
  const char* text;
  bool literal, wholeWords;
};

const PatternCase kPatternCases[] = {
    {"abc", true, false},
    {"abc", true, true},
    {"a[bc]+|zzz", false, false},
    {"^abc", false, false},
    {"abc$", false, false},
};

TEST_F(ParallelRunTest, EveryOptionAndPatternGivesTheSingleThreadedRunExactly) {
  MakeTree(tree_, 400);
  MakeArchive(tree_, "Alpha/notes.zip", {{"m1.txt", "abc\nABC abc\n"}, {"m2.c", "xabcx\n"}});
  MakeArchive(tree_, "zeta/Eta/code.ZIP", {{"F1.txt", "abc\n"}, {"deep.dat", std::string("\0abc", 4)}});
  int64_t takenAhead = 0;
  for (const OptionCase& option : kOptionCases) {
    LiveOptions live;
    live.caseSensitive = option.caseSensitive;
    live.textFiles = option.textFiles;
    live.binaryFiles = option.binaryFiles;
    live.includeSubdirectories = option.includeSubdirectories;
    live.searchZip = option.searchZip;
    for (const PatternCase& pattern : kPatternCases) {
      const std::string built = BuildSearchPattern(pattern.text, pattern.literal, pattern.wholeWords);
      const std::string what = std::string(option.spec) + " case " + std::to_string(option.caseSensitive) +
                               " text " + std::to_string(option.textFiles) + " binary " +
                               std::to_string(option.binaryFiles) + " subdirs " +
                               std::to_string(option.includeSubdirectories) + " zip " +
                               std::to_string(option.searchZip) + " pattern " + built;
      const Observed single = Run(Input(option.spec, built, 1), live);
      for (const Parallel& parallel : kParallel) {
        ExpectSameInParallel(single, Input(option.spec, built, parallel), live, what, &takenAhead);
      }
    }
  }
  EXPECT_GT(takenAhead, 0);  // the comparison above did compare something
}

TEST_F(ParallelRunTest, AListedRunGivesTheSingleThreadedRunExactly) {
  MakeTree(tree_, 150);
  MakeArchive(tree_, "beta/pack.zip", {{"F1.txt", "abc\n"}, {"m.c", "abc abc\n"}});
  LiveOptions live;
  live.searchZip = true;
  const std::string pattern = BuildSearchPattern("abc", true, false);
  Run(Input("*.*", pattern, 1), live);
  ASSERT_FALSE(lastRows_.empty());
  // The rows, as the hidden list holds them, walked again.
  const std::vector<ResultRow> listed = lastRows_;
  ASSERT_TRUE(std::any_of(listed.begin(), listed.end(), [](const ResultRow& row) { return !row.ExtractedPath.empty(); }));

  for (bool subdirectories : {true, false}) {
    live.includeSubdirectories = subdirectories;
    SearchRunInput input = Input("*.*", pattern, 1);
    input.listedRun = true;
    input.listedRows = listed;
    const Observed single = Run(input, live);
    EXPECT_FALSE(single.rows.empty());
    for (const Parallel& parallel : kParallel) {
      input.threads = parallel.threads;
      input.filesAhead = parallel.filesAhead;
      ExpectSameInParallel(single, input, live, "listed, subdirectories " + std::to_string(subdirectories));
    }
  }
}

struct ChangeCase {
  const char* what;
  int atPoint;    // the message point at which the box changes
  int againAt;    // and where it changes once more (-1: never)
  void (*change)(LiveOptions&);
  bool subdirectoriesAtStart = true;
};

void ToggleSubdirectories(LiveOptions& live) { live.includeSubdirectories = !live.includeSubdirectories; }

const ChangeCase kChangeCases[] = {
    {"case ticked", 40, -1, [](LiveOptions& live) { live.caseSensitive = true; }},
    {"case ticked early", 3, -1, [](LiveOptions& live) { live.caseSensitive = true; }},
    {"case ticked and unticked", 50, 100, [](LiveOptions& live) { live.caseSensitive = !live.caseSensitive; }},
    {"text unticked", 60, -1, [](LiveOptions& live) { live.textFiles = false; }},
    {"binary unticked and ticked", 25, 200, [](LiveOptions& live) { live.binaryFiles = !live.binaryFiles; }},
    {"zip unticked", 30, -1, [](LiveOptions& live) { live.searchZip = false; }},
    {"subdirectories unticked", 20, -1, [](LiveOptions& live) { live.includeSubdirectories = false; }},
    {"subdirectories unticked late", 300, -1, [](LiveOptions& live) { live.includeSubdirectories = false; }},
    // The walker reads the box ahead of the run: these have it read the box
    // unticked where the run reads it ticked, and a walk cut short be
    // followed by more of the run.
    {"subdirectories unticked and soon ticked", 20, 28, ToggleSubdirectories},
    {"subdirectories unticked and ticked in the next walk", 20, 150, ToggleSubdirectories},
    {"subdirectories ticked before the first folder", 0, -1, ToggleSubdirectories, false},
    {"subdirectories ticked among the first folder's files", 3, -1, ToggleSubdirectories, false},
};

TEST_F(ParallelRunTest, ABoxChangedDuringTheRunTakesEffectWhereTheSingleThreadedRunSeesIt) {
  MakeTree(tree_, 400);
  MakeArchive(tree_, "epsilon2/late.zip", {{"z.txt", "abc\n"}});
  LiveOptions start;
  start.searchZip = true;
  const std::string pattern = BuildSearchPattern("abc", true, false);
  for (const ChangeCase& change : kChangeCases) {
    start.includeSubdirectories = change.subdirectoriesAtStart;
    onMessage_ = [&](int point, SearchRun*) {
      if (point != change.atPoint && point != change.againAt) return;
      // Give the workers time to search well ahead with the old options.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      change.change(live_);
    };
    const Observed single = Run(Input("*.*,*.TXT", pattern, 1), start);
    for (const Parallel& parallel : kParallel) {
      ExpectSameInParallel(single, Input("*.*,*.TXT", pattern, parallel), start, change.what);
    }
  }
}

size_t Entries(const char* folder) {
  size_t count = 0;
  if (DIR* dir = opendir(folder)) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

// The process's threads when made: afterwards every searching thread is
// back to waiting for a task, and the process has no thread but those and
// the searching threads kept since.
class ThreadsBefore {
 public:
  ThreadsBefore() : threads_(ThreadsOnceOneHasStarted()), kept_(KeptThreads().kept) {}

  void ExpectSettled() const {
    const KeptThreadCount now = KeptThreads();
    EXPECT_EQ(now.idle, now.kept) << "a searching thread is still at a task";
    EXPECT_EQ(Entries("/proc/self/task"), threads_ + now.kept - kept_);
  }
  // Threads started beyond those kept before.
  size_t Added() const { return KeptThreads().kept - kept_; }

 private:
  // A sanitizer's runtime starts a thread of its own when the process
  // first starts one; started before the count, it is not taken for a
  // searching thread left behind.
  static size_t ThreadsOnceOneHasStarted() {
    std::thread([] {}).join();
    return Entries("/proc/self/task");
  }

  size_t threads_;
  size_t kept_;
};

// What the descriptors of every thread of this process are open on: the
// searching threads may have descriptor tables of their own.
std::vector<fs::path> OpenByAnyThread() {
  std::vector<fs::path> targets;
  std::error_code error;
  for (auto task = fs::directory_iterator("/proc/self/task", error); !error && task != fs::directory_iterator();
       task.increment(error)) {
    std::error_code gone;  // a thread may end while its table is read
    for (auto fd = fs::directory_iterator(task->path() / "fd", gone); !gone && fd != fs::directory_iterator();
         fd.increment(gone)) {
      std::error_code ignored;
      targets.push_back(fs::read_symlink(fd->path(), ignored));
    }
  }
  return targets;
}

// Descriptors of any thread open on FOLDER or on anything in it.
size_t OpenUnder(const std::string& folder) {
  const std::string root = fs::weakly_canonical(folder).string();
  size_t count = 0;
  for (const fs::path& target : OpenByAnyThread()) {
    const std::string path = target.string();
    if (path == root || path.rfind(root + "/", 0) == 0) ++count;
  }
  return count;
}

// Waits until some thread of this process holds PATH open (a search thread
// is in it); false when that does not happen within a long while.
bool WaitUntilOpen(const std::string& file) {
  const fs::path path = fs::weakly_canonical(file);
  for (int look = 0; look < 30000; ++look) {
    for (const fs::path& target : OpenByAnyThread()) {
      if (target == path) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A text file of many megabytes, every line a match: long to search.
std::string LongText() {
  std::string text;
  while (text.size() < (size_t{48} << 20)) text += "abc abcabc xabcx ab c abc_d abc abc abc abc\n";
  return text;
}

TEST_F(ParallelRunTest, StopAddsNoRowAfterThePressAndLeavesNoThreadOrFileBehind) {
  MakeTree(tree_, 400);
  LiveOptions start;
  const std::string pattern = BuildSearchPattern("a[bc]+", false, false);
  const ThreadsBefore threadsBefore;
  const size_t filesBefore = Entries("/proc/self/fd");
  for (int pressAt : {1, 30, 200}) {
    onMessage_ = [&](int point, SearchRun* run) {
      if (point == pressAt) run->RequestStop();
    };
    const Observed single = Run(Input("*.*,*.C", pattern, 1), start);
    EXPECT_TRUE(single.stopped);
    for (const Parallel& parallel : kParallel) {
      ExpectSameInParallel(single, Input("*.*,*.C", pattern, parallel), start, "stop at " + std::to_string(pressAt));
      threadsBefore.ExpectSettled();
      EXPECT_EQ(Entries("/proc/self/fd"), filesBefore);
      EXPECT_EQ(OpenUnder(tree_.Root()), 0u);
    }
  }
}

// The tree changes under the run (at a message point, as a window handler
// or another program might), in one place the run has not reached. The
// walker may have listed that place before the change or after it, and a
// worker may have searched a listed file before it went: a parallel run
// shows each file as it was before the change or as it is after it, in the
// walk's order, once, with counts that add up to its rows, and never a row
// of a file that was not there.
struct TreeChangeCase {
  const char* what;
  int atPoint;
  void (*change)(const TempFolder& tree, const TempFolder& stash);
  void (*undo)(const TempFolder& tree, const TempFolder& stash);
  const char* rowText;  // in a row of the run after the change, or in none
  bool shown;
};

// Written with the same time on every run, so that its rows compare.
void Add(const TempFolder& tree, const std::string& relative, const std::string& content) {
  const std::string path = tree.Write(relative, content);
  fs::last_write_time(path, fs::file_time_type(std::chrono::hours(24 * 365 * 40)));
}

// Moved rather than deleted, so that what comes back keeps its times.
void Move(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::rename(from, to);
}

const TreeChangeCase kTreeChanges[] = {
    {"a file added ahead", 15,
     [](const TempFolder& tree, const TempFolder&) { Add(tree, "zeta/Eta/added.txt", "abc abc\nabc\n"); },
     [](const TempFolder& tree, const TempFolder&) { fs::remove(tree.Path("zeta/Eta/added.txt")); },
     "added.txt|", true},
    {"a folder added ahead", 15,
     [](const TempFolder& tree, const TempFolder&) { Add(tree, "zeta/aaa/new.c", "xabcx\n"); },
     [](const TempFolder& tree, const TempFolder&) { fs::remove_all(tree.Path("zeta/aaa")); },
     "new.c|", true},
    {"a folder taken away ahead", 15,
     [](const TempFolder& tree, const TempFolder& stash) { Move(tree.Path("zeta/Eta"), stash.Path("Eta")); },
     [](const TempFolder& tree, const TempFolder& stash) { Move(stash.Path("Eta"), tree.Path("zeta/Eta")); },
     "/zeta/Eta/|", false},
    // Listed ahead as a folder, then a link to another one: the link is
    // never entered, and nothing under it is opened through the old name.
    {"a folder swapped for a link ahead", 15,
     [](const TempFolder& tree, const TempFolder& stash) {
       Move(tree.Path("zeta/Eta"), stash.Path("Eta"));
       fs::create_directory_symlink("../Alpha", tree.Path("zeta/Eta"));
     },
     [](const TempFolder& tree, const TempFolder& stash) {
       fs::remove(tree.Path("zeta/Eta"));
       Move(stash.Path("Eta"), tree.Path("zeta/Eta"));
     },
     "/zeta/Eta/|", false},
    {"files taken away ahead", 15,
     [](const TempFolder& tree, const TempFolder& stash) {
       std::vector<fs::path> files;
       for (const auto& entry : fs::directory_iterator(tree.Path("epsilon2"))) {
         if (entry.is_regular_file()) files.push_back(entry.path());
       }
       for (const fs::path& file : files) Move(file, stash.Path(file.filename().string()));
     },
     [](const TempFolder& tree, const TempFolder& stash) {
       std::vector<fs::path> files;
       for (const auto& entry : fs::directory_iterator(stash.Root())) files.push_back(entry.path());
       for (const fs::path& file : files) Move(file, tree.Path("epsilon2/" + file.filename().string()));
     },
     "/epsilon2/|", false},
};

// The position of each row in ROWS.
std::map<std::string, size_t> Positions(const std::vector<std::string>& rows) {
  std::map<std::string, size_t> positions;
  for (size_t index = 0; index < rows.size(); ++index) positions.emplace(rows[index], index);
  return positions;
}

int32_t MatchesOf(const std::string& row) {
  const size_t from = row.find('|', row.find('|') + 1) + 1;
  return std::stoi(row.substr(from, row.find('|', from) - from));
}

void ExpectRowsOfEitherTree(const Observed& before, const Observed& after, const Observed& observed,
                            const std::string& what) {
  const std::map<std::string, size_t> inBefore = Positions(before.rows);
  const std::map<std::string, size_t> inAfter = Positions(after.rows);
  int32_t matches = 0;
  for (size_t index = 0; index < observed.rows.size(); ++index) {
    const std::string& row = observed.rows[index];
    matches += MatchesOf(row);
    const auto was = inBefore.find(row);
    const auto is = inAfter.find(row);
    EXPECT_TRUE(was != inBefore.end() || is != inAfter.end()) << what << ": a row of neither tree: " << row;
    if (index == 0) continue;
    const std::string& previous = observed.rows[index - 1];
    const auto previousWas = inBefore.find(previous);
    const auto previousIs = inAfter.find(previous);
    if (was != inBefore.end() && previousWas != inBefore.end()) {
      EXPECT_LT(previousWas->second, was->second) << what << ": out of order or twice: " << row;
    }
    if (is != inAfter.end() && previousIs != inAfter.end()) {
      EXPECT_LT(previousIs->second, is->second) << what << ": out of order or twice: " << row;
    }
  }
  EXPECT_EQ(observed.matched, static_cast<int32_t>(observed.rows.size())) << what;
  EXPECT_EQ(observed.matches, matches) << what;
  EXPECT_GE(observed.searched, std::min(before.searched, after.searched)) << what;
  EXPECT_LE(observed.searched, std::max(before.searched, after.searched)) << what;
  EXPECT_FALSE(observed.stopped) << what;
}

TEST_F(ParallelRunTest, ATreeChangedAheadOfTheRunGivesTheTreeBeforeOrAfterTheChange) {
  MakeTree(tree_, 400);
  const TempFolder stash;
  const std::string pattern = BuildSearchPattern("abc", true, false);
  onMessage_ = nullptr;
  const Observed before = Run(Input("*.*", pattern, 1), LiveOptions{});
  for (const TreeChangeCase& change : kTreeChanges) {
    onMessage_ = [&](int point, SearchRun*) {
      if (point != change.atPoint) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the walker gets ahead
      change.change(tree_, stash);
    };
    const Observed after = Run(Input("*.*", pattern, 1), LiveOptions{});
    change.undo(tree_, stash);
    const bool shown = std::any_of(after.rows.begin(), after.rows.end(), [&](const std::string& row) {
      return row.find(change.rowText) != std::string::npos;
    });
    EXPECT_EQ(shown, change.shown) << change.what;
    ASSERT_FALSE(Same(before, after)) << change.what << ": the change shows in no row or count";
    for (const Parallel& parallel : kParallel) {
      const Observed observed = Run(Input("*.*", pattern, parallel), LiveOptions{});
      change.undo(tree_, stash);
      const std::string described = std::string(change.what) + " threads " + std::to_string(parallel.threads) +
                                    " bound " + std::to_string(parallel.filesAhead);
      if (Same(observed, before) || Same(observed, after)) continue;
      ExpectRowsOfEitherTree(before, after, observed, described);
    }
  }
}

// Trees whose folders the workers list ahead of the walk, many at once: a
// bushy tree, a folder of more subfolders than the descriptors kept open
// (those are opened again by path and checked), and a chain of folders far
// deeper than a path the system opens at once.
TEST_F(ParallelRunTest, FoldersListedBySeveralThreadsGiveTheSingleThreadedRunExactly) {
  for (int a = 0; a < 6; ++a) {
    for (int b = 0; b < 6; ++b) {
      for (int c = 0; c < 4; ++c) {
        const std::string folder = "bush/" + std::string(a % 2 ? "A" : "a") + std::to_string(a) + "/b" +
                                   std::to_string(b) + "/C" + std::to_string(c) + "/";
        tree_.Write(folder + "f" + std::to_string(c) + ".txt", (a + b + c) % 3 ? "abc\n" : "none\n");
        if (c == 0) tree_.Write(folder + "../g.TXT", "abc abc\nabc\n");
      }
    }
  }
  for (int index = 0; index < 300; ++index) {
    const std::string folder = "wide/w" + std::to_string(1000 - index) + "/";
    tree_.Write(folder + "f.txt", index % 4 ? "abc\n" : "x\n");
    if (index % 7 == 0) tree_.Write(folder + "inner/i.txt", "abc\n");
  }
  const fixture::DeepTree deep(tree_.Root(), 150, "a-folder-name-of-thirty-bytes-", {0, 31, 32, 33, 100, 150},
                               {0, 40, 150}, "abc\n");
  ASSERT_GT(deep.Deepest().size(), 4096u);
  const std::string pattern = BuildSearchPattern("abc", true, false);
  const ThreadsBefore threadsBefore;
  const size_t filesBefore = Entries("/proc/self/fd");
  const Observed single = Run(Input("*.*,*.TXT", pattern, 1), LiveOptions{});
  ASSERT_GT(single.rows.size(), 400u);
  int64_t takenAhead = 0;
  for (const Parallel& parallel : {Parallel{2, 0}, Parallel{16, 0}, Parallel{8, 6}, Parallel{4, 2}}) {
    ExpectSameInParallel(single, Input("*.*,*.TXT", pattern, parallel), LiveOptions{}, "bush, wide and deep",
                         &takenAhead);
    threadsBefore.ExpectSettled();
    EXPECT_EQ(Entries("/proc/self/fd"), filesBefore);
    EXPECT_EQ(OpenUnder(tree_.Root()), 0u);
  }
  EXPECT_GT(takenAhead, 0);
}

// Folders taken away and put back again and again while the run lists and
// searches them: every row shown is one of the still tree's, in its order,
// once, with counts that add up, and nothing is left open.
TEST_F(ParallelRunTest, FoldersThatComeAndGoWhileListedGiveRowsOfTheTreeInOrder) {
  MakeTree(tree_, 300);
  for (int index = 0; index < 40; ++index) {
    tree_.Write("churn/c" + std::to_string(index) + "/sub/f.txt", "abc\n");
    tree_.Write("churn/c" + std::to_string(index) + "/g.txt", "abc abc\n");
  }
  const TempFolder stash;
  const std::string pattern = BuildSearchPattern("abc", true, false);
  const Observed still = Run(Input("*.*", pattern, 1), LiveOptions{});
  const std::map<std::string, size_t> positions = Positions(still.rows);
  const size_t filesBefore = Entries("/proc/self/fd");
  for (const Parallel& parallel : kParallel) {
    std::atomic<bool> running{true};
    std::thread churn([&] {
      for (int round = 0; running.load(); ++round) {
        const std::string name = "c" + std::to_string(round % 40);
        std::error_code ignored;
        fs::rename(tree_.Path("churn/" + name), stash.Path(name), ignored);
        fs::rename(stash.Path(name), tree_.Path("churn/" + name), ignored);
        if (round % 5 == 0) fs::rename(tree_.Path("zeta"), stash.Path("zeta"), ignored);
        if (round % 5 == 2) fs::rename(stash.Path("zeta"), tree_.Path("zeta"), ignored);
      }
      std::error_code ignored;
      fs::rename(stash.Path("zeta"), tree_.Path("zeta"), ignored);
    });
    const Observed observed = Run(Input("*.*", pattern, parallel), LiveOptions{});
    running = false;
    churn.join();
    const std::string described = "threads " + std::to_string(parallel.threads);
    int32_t matches = 0;
    size_t previous = 0;
    for (size_t index = 0; index < observed.rows.size(); ++index) {
      const auto found = positions.find(observed.rows[index]);
      ASSERT_NE(found, positions.end()) << described << ": a row of no tree: " << observed.rows[index];
      if (index > 0) {
        EXPECT_LT(previous, found->second) << described << ": out of order or twice";
      }
      previous = found->second;
      matches += MatchesOf(observed.rows[index]);
    }
    EXPECT_EQ(observed.matched, static_cast<int32_t>(observed.rows.size())) << described;
    EXPECT_EQ(observed.matches, matches) << described;
    EXPECT_EQ(Entries("/proc/self/fd"), filesBefore) << described;
    EXPECT_EQ(OpenUnder(tree_.Root()) + OpenUnder(stash.Root()), 0u) << described;
  }
}

TEST_F(ParallelRunTest, UnreadableFoldersAndFilesFifosAndBrokenLinksAreLeftOutAlike) {
  MakeTree(tree_, 120);
  tree_.Write("listonly/inside.txt", "abc\n");
  tree_.Chmod("listonly", 0444);  // names can be listed, files not opened
  tree_.Write("enteronly/inside.txt", "abc\n");
  tree_.Chmod("enteronly", 0111);  // files can be opened, names not listed
  tree_.Write("beta/locked.txt", "abc\n");
  tree_.Chmod("beta/locked.txt", 0);
  tree_.Fifo("Alpha/pipe.c");
  tree_.Link("missing.txt", "Alpha/dangling.txt");
  tree_.Link("../listonly/inside.txt", "beta/link-into-listonly.txt");
  const std::string pattern = BuildSearchPattern("abc", true, false);
  const WithoutFileOverrides ordinaryUser;
  const Observed single = Run(Input("*.*", pattern, 1), LiveOptions{});
  for (const std::string& row : single.rows) {
    EXPECT_EQ(row.find("inside.txt"), std::string::npos) << row;
    EXPECT_EQ(row.find("locked"), std::string::npos) << row;
  }
  EXPECT_FALSE(single.rows.empty());
  for (const Parallel& parallel : kParallel) {
    ExpectSameInParallel(single, Input("*.*", pattern, parallel), LiveOptions{}, "unreadable places");
  }
}

TEST_F(ParallelRunTest, StopWhileTheRunWaitsForAFileAddsNoRowAfterThePress) {
  const std::string slow = tree_.Write("a-long.txt", LongText());
  tree_.Write("b.txt", "abc\n");
  tree_.Write("sub/c.txt", "abc\n");
  const ThreadsBefore threadsBefore;
  bool seenOpen = false;
  int rowsAtPress = -1;
  onMessage_ = [&](int, SearchRun*) {
    if (!seenOpen) seenOpen = WaitUntilOpen(slow);  // the run then waits for that file
  };
  // Only the wait for that file: on a loaded machine the run may first
  // wait for the walker's listing, before any worker took the file.
  onWaiting_ = [&](SearchRun* run) {
    if (!seenOpen || rowsAtPress >= 0) return;
    rowsAtPress = static_cast<int>(lastRows_.size());
    run->RequestStop();
  };
  const Observed parallel = Run(Input("*.*", BuildSearchPattern("a[bc]+", false, false), 2), LiveOptions{});
  ASSERT_TRUE(seenOpen);
  ASSERT_GE(rowsAtPress, 0) << "the run never waited";
  EXPECT_EQ(static_cast<int>(parallel.rows.size()), rowsAtPress);
  EXPECT_TRUE(parallel.stopped);
  threadsBefore.ExpectSettled();
}

TEST_F(ParallelRunTest, OneThreadUsesNoReadAheadAndEveryCoreDoes) {
  MakeTree(tree_, 200);
  const std::string pattern = BuildSearchPattern("abc", true, false);
  const Observed single = Run(Input("*.*", pattern, 1), LiveOptions{});
  EXPECT_EQ(single.takenAhead, 0);
  const Observed everyCore = Run(Input("*.*", pattern, 0), LiveOptions{});
  ExpectSame(single, everyCore, "every core");
  if (SearchingThreads(0) > 1) {
    EXPECT_GT(everyCore.takenAhead, 0);
  }
}

// ------------------------------------------------------------ the seam

class ReadAheadSeam : public ::testing::Test {
 protected:
  ReadAheadSeam() {
    tree_.Write("a.txt", "abc\n");
    tree_.Write("b.txt", "nothing\n");
    tree_.Write("sub/c.txt", "abc abc\nabc\n");
    tree_.Write("sub/deeper/d.txt", "ABC\n");
    options_.pattern = "abc";
  }

  ReadAheadWalk Walk(const std::string& mask = "*.*") const { return {tree_.Root(), mask, false, ""}; }

  // A file the run reaches before any worker is the run's to search; the
  // tests give the workers time to be ahead first.
  static void LetTheWorkersGetAhead() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

  std::optional<FileResult> Take(ReadAhead& ahead, const std::string& relative,
                                 const FileSearchOptions& options) {
    return ahead.Take(tree_.Path(relative), options, nullptr, nullptr);
  }

  TempFolder tree_;
  FileSearchOptions options_;
};

TEST_F(ReadAheadSeam, GivesEachFileItsResultInWalkOrder) {
  ReadAhead ahead(3, options_, true);
  ahead.Plan({Walk()});
  ahead.BeginWalk(Walk());
  ahead.EnterDirectory(tree_.Root(), true, nullptr);
  LetTheWorkersGetAhead();
  std::vector<std::string> searched;
  const auto record = [&](const std::string& path) { searched.push_back(path); };
  auto a = ahead.Take(tree_.Path("a.txt"), options_, record, nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->outcome, FileOutcome::Matched);
  EXPECT_EQ(a->count, 1);
  auto b = ahead.Take(tree_.Path("b.txt"), options_, record, nullptr);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->outcome, FileOutcome::NoMatch);
  ahead.EnterDirectory(tree_.Path("sub/"), true, nullptr);
  auto c = ahead.Take(tree_.Path("sub/c.txt"), options_, record, nullptr);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->count, 2);
  EXPECT_EQ(c->row.Directory, tree_.Path("sub/"));
  EXPECT_EQ(searched, (std::vector<std::string>{tree_.Path("a.txt"), tree_.Path("b.txt"), tree_.Path("sub/c.txt")}));
  EXPECT_EQ(ahead.Statistics().taken, 3);
}

// A worker that lists a folder ahead of the walker searches its first
// files there and then; those results come to the run as any other, rows
// and all, and never with options the run no longer has. The walker is
// held up in the root's files (more than the 64 entries held ahead), so
// the workers list the folder below it.
TEST_F(ReadAheadSeam, FilesSearchedByTheWorkerThatListedThemComeWithTheirOwnResults) {
  constexpr size_t kAhead = 64;
  for (int index = 0; index < 100; ++index) tree_.Write("r" + std::to_string(100 + index) + ".txt", "x\n");
  for (int index = 0; index < 40; ++index) {
    tree_.Write("listed/f" + std::to_string(100 + index) + ".txt", index % 4 == 0 ? "abc\nabc abc\n" : "x\n");
  }
  const auto takeListed = [&](ReadAhead& ahead, const FileSearchOptions& options, int64_t expectedCount) {
    // The root's files first: only what the run is done with makes room.
    for (const char* file : {"a.txt", "b.txt"}) Take(ahead, file, options);
    for (int index = 0; index < 100; ++index) Take(ahead, "r" + std::to_string(100 + index) + ".txt", options);
    ahead.EnterDirectory(tree_.Path("listed/"), true, nullptr);
    int taken = 0;
    for (int index = 0; index < 40; ++index) {
      const std::string name = "listed/f" + std::to_string(100 + index) + ".txt";
      const std::optional<FileResult> result = Take(ahead, name, options);
      if (!result) continue;  // the run came first: timing, not a fault
      ++taken;
      if (index % 4 == 0) {
        EXPECT_EQ(result->outcome, FileOutcome::Matched) << name;
        EXPECT_EQ(result->count, expectedCount) << name;
        EXPECT_EQ(result->row.Directory, tree_.Path("listed/")) << name;
        EXPECT_EQ(result->row.Matches, std::to_string(expectedCount)) << name;
      } else {
        EXPECT_EQ(result->outcome, FileOutcome::NoMatch) << name;
      }
    }
    return taken;
  };
  {
    ReadAhead ahead(4, options_, true, kAhead);
    ahead.Plan({Walk()});
    ahead.BeginWalk(Walk());
    ahead.EnterDirectory(tree_.Root(), true, nullptr);
    LetTheWorkersGetAhead();
    const int64_t searchedAsListed = ahead.Statistics().searchedAsListed;
    EXPECT_GT(takeListed(ahead, options_, 2), 0);
    EXPECT_GT(ahead.Statistics().searchedAsListed, searchedAsListed);
  }
  // The options change after the workers searched ahead: what they found
  // with the old ones is searched again or left to the run.
  ReadAhead ahead(4, options_, true, kAhead);
  ahead.Plan({Walk()});
  ahead.BeginWalk(Walk());
  ahead.EnterDirectory(tree_.Root(), true, nullptr);
  LetTheWorkersGetAhead();
  FileSearchOptions longer = options_;
  longer.pattern = "abc abc";
  takeListed(ahead, longer, 1);
}

TEST_F(ReadAheadSeam, WorkersBeyondTheSteadyOnesJoinOnlyWhileFilesPileUp) {
  // Few files: the steady worker alone searches them.
  {
    ReadAhead ahead(8, options_, true, ReadAhead::kDefaultFilesAhead, 1);
    ahead.Plan({Walk()});
    ahead.BeginWalk(Walk());
    ahead.EnterDirectory(tree_.Root(), true, nullptr);
    LetTheWorkersGetAhead();
    ASSERT_TRUE(Take(ahead, "a.txt", options_));
    EXPECT_EQ(ahead.Statistics().claimedByExtras, 0);
  }
  // Thousands waiting while the run has not come to them: the others join,
  // and every result handed over is still the file's own.
  for (int index = 0; index < 3000; ++index) {
    tree_.Write("many/f" + std::to_string(10000 + index) + ".txt", index % 3 == 0 ? "abc\n" : "x\n");
  }
  ReadAhead ahead(8, options_, true, ReadAhead::kDefaultFilesAhead, 1);
  ahead.Plan({Walk()});
  ahead.BeginWalk(Walk());
  ahead.EnterDirectory(tree_.Root(), true, nullptr);
  // Workers list before they search: on a slow machine (a sanitizer) the
  // listing of the thousands can take longer than the usual head start.
  for (int look = 0; look < 2000 && ahead.Statistics().claimedByExtras == 0; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (const char* file : {"a.txt", "b.txt"}) Take(ahead, file, options_);
  ahead.EnterDirectory(tree_.Path("many/"), true, nullptr);
  for (int index = 0; index < 3000; ++index) {
    const std::string name = "many/f" + std::to_string(10000 + index) + ".txt";
    // A file no worker came to yet is the run's (nothing): timing, not a fault.
    const std::optional<FileResult> result = Take(ahead, name, options_);
    if (result) {
      EXPECT_EQ(result->outcome, index % 3 == 0 ? FileOutcome::Matched : FileOutcome::NoMatch) << name;
    }
  }
  EXPECT_GT(ahead.Statistics().taken, 2);
  EXPECT_GT(ahead.Statistics().claimedByExtras, 0);
}

TEST_F(ReadAheadSeam, LeavesToTheRunWhatItDidNotFindWithTheRunsOwnOptions) {
  ReadAhead ahead(2, options_, true);
  ahead.Plan({Walk()});
  ahead.BeginWalk(Walk());
  ahead.EnterDirectory(tree_.Root(), true, nullptr);
  LetTheWorkersGetAhead();
  FileSearchOptions caseSensitive = options_;
  caseSensitive.caseSensitive = true;
  FileSearchOptions otherZip = options_;
  otherZip.searchingZips = true;
  otherZip.currentZip = "/x.zip";

  EXPECT_FALSE(Take(ahead, "a.txt", otherZip));       // not this walk's zip context
  EXPECT_FALSE(Take(ahead, "new.txt", options_));     // not in the listing
  EXPECT_FALSE(Take(ahead, "sub/c.txt", options_));   // not in this directory
  ahead.EnterDirectory(tree_.Path("sub/"), true, nullptr);
  const auto c = Take(ahead, "sub/c.txt", caseSensitive);  // searched again with the new box
  EXPECT_TRUE(!c || c->count == 2);
  ahead.EnterDirectory(tree_.Path("sub/deeper/"), true, nullptr);
  const auto d = Take(ahead, "sub/deeper/d.txt", caseSensitive);
  EXPECT_TRUE(!d || d->outcome == FileOutcome::NoMatch);

  ahead.BeginWalk(Walk("*.C"));  // not the walk planned: starts over
  ahead.EnterDirectory(tree_.Root(), true, nullptr);
  EXPECT_FALSE(Take(ahead, "a.txt", caseSensitive));
}

TEST_F(ReadAheadSeam, UntickingSubdirectoriesDropsWhatWasReadBelow) {
  ReadAhead ahead(2, options_, true);
  ahead.Plan({Walk(), Walk("*.TXT")});
  ahead.BeginWalk(Walk());
  ahead.EnterDirectory(tree_.Root(), false, nullptr);
  LetTheWorkersGetAhead();
  EXPECT_TRUE(Take(ahead, "a.txt", options_));
  EXPECT_TRUE(Take(ahead, "b.txt", options_));
  ahead.EnterDirectory(tree_.Path("sub/"), false, nullptr);
  EXPECT_FALSE(Take(ahead, "sub/c.txt", options_));
  // The next walk starts at the top again, with the box as last read.
  ahead.BeginWalk(Walk("*.TXT"));
  ahead.EnterDirectory(tree_.Root(), false, nullptr);
  LetTheWorkersGetAhead();
  EXPECT_TRUE(Take(ahead, "a.txt", options_));
}

TEST_F(ReadAheadSeam, AfterStopNothingIsHandedOutAndTheThreadsGoBackToWaiting) {
  const ThreadsBefore threadsBefore;
  {
    ReadAhead ahead(4, options_, true);
    const KeptThreadCount running = KeptThreads();
    EXPECT_EQ(running.kept - running.idle, 2u);  // the walker and one worker; no work for others yet
    ahead.Plan({Walk()});
    ahead.BeginWalk(Walk());
    ahead.Stop();
    ahead.EnterDirectory(tree_.Root(), true, nullptr);
    EXPECT_FALSE(Take(ahead, "a.txt", options_));
    ahead.Stop();
  }
  threadsBefore.ExpectSettled();
}

// Searching threads at a task: the read-ahead's walker and the workers it
// started (a started worker waits for work inside its task).
size_t BusyThreads() {
  const KeptThreadCount now = KeptThreads();
  return now.kept - now.idle;
}

// Workers start as work appears that no idle worker takes, up to the
// count and no further, and those beyond the steady ones only for a
// backlog: a small folder is searched by the one worker there is, a
// folder of many subfolders gets them all. Counted once the run entered
// the top folder, by when the walker listed it and handed its
// subfolders out.
TEST(ReadAheadWorkers, StartAsWorkAppearsForThemAndNeverBeyondTheirCount) {
  struct Case {
    const char* what;
    int files;
    int subfolders;
    int workers;
    size_t steady;
    size_t busy;  // the walker and the workers started
  } const cases[] = {
      {"two files", 2, 0, 8, ReadAhead::kDefaultSteadyWorkers, 2},
      {"ten files", 10, 0, 8, ReadAhead::kDefaultSteadyWorkers, 2},  // fewer than a claim's worth
      {"forty subfolders", 0, 40, 8, ReadAhead::kDefaultSteadyWorkers, 9},
      {"forty subfolders, two workers", 0, 40, 2, ReadAhead::kDefaultSteadyWorkers, 3},
      {"forty subfolders, one steady worker", 0, 40, 8, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tree;
    for (int index = 0; index < c.files; ++index) tree.Write("f" + std::to_string(index) + ".txt", "abc\n");
    for (int index = 0; index < c.subfolders; ++index) tree.Write("d" + std::to_string(index) + "/f.txt", "abc\n");
    FileSearchOptions options;
    options.pattern = "abc";
    const ReadAheadWalk walk{tree.Root(), "*.*", false, ""};
    const ThreadsBefore threadsBefore;
    {
      ReadAhead ahead(c.workers, options, true, ReadAhead::kDefaultFilesAhead, c.steady);
      EXPECT_EQ(BusyThreads(), 2u);
      ahead.Plan({walk});
      ahead.BeginWalk(walk);
      ahead.EnterDirectory(tree.Root(), true, nullptr);
      for (int index = 0; index < c.files; ++index) {
        ahead.Take(tree.Path("f" + std::to_string(index) + ".txt"), options, nullptr, nullptr);
      }
      EXPECT_EQ(BusyThreads(), c.busy);
    }
    threadsBefore.ExpectSettled();
  }
}

TEST_F(ReadAheadSeam, StopCutsAWorkerShortInAHugeBinaryFileWhileTheRunStaysLive) {
  // Sparse: a gigabyte to search that costs no disk; the match at its end.
  const std::string huge = tree_.Write("a-huge.bin", std::string(1, '\x01'));
  constexpr off_t kSize = off_t{1} << 30;
  ASSERT_EQ(truncate(huge.c_str(), kSize), 0);
  {
    std::fstream file(huge, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(kSize - 4);
    file.write("abc\n", 4);
  }
  const ThreadsBefore threadsBefore;
  const size_t filesBefore = Entries("/proc/self/fd");
  {
    ReadAhead ahead(1, options_, true);
    ahead.Plan({Walk()});
    ahead.BeginWalk(Walk());
    ahead.EnterDirectory(tree_.Root(), true, nullptr);
    ASSERT_TRUE(WaitUntilOpen(huge));
    int waits = 0;
    const auto result = ahead.Take(huge, options_, nullptr, [&] {
      if (++waits == 1) ahead.Stop();
    });
    EXPECT_GE(waits, 1);  // the run was given its turns while the worker searched
    EXPECT_TRUE(!result || result->outcome != FileOutcome::Matched);  // cut short, not searched to the end
  }
  threadsBefore.ExpectSettled();
  EXPECT_EQ(Entries("/proc/self/fd"), filesBefore);
  EXPECT_EQ(OpenUnder(tree_.Root()), 0u);
}

// Files the run took over while every worker was busy elsewhere are not
// kept for the workers to claim: held until a worker claimed past them,
// they added up to most of the walk.
TEST_F(ReadAheadSeam, FilesTheRunTookOverAreNotHeldForTheWorkers) {
  const std::string huge = tree_.Write("a-huge.bin", std::string(1, '\x01'));
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 32), 0);  // sparse: the one worker's long search
  constexpr int kFiles = 2000;
  for (int index = 0; index < kFiles; ++index) tree_.Write("many/f" + std::to_string(10000 + index) + ".txt", "x\n");
  constexpr size_t kAhead = 64;
  ReadAhead ahead(1, options_, true, kAhead);
  ahead.Plan({Walk()});
  ahead.BeginWalk(Walk());
  ahead.EnterDirectory(tree_.Root(), true, nullptr);
  ASSERT_TRUE(WaitUntilOpen(huge));
  ahead.EnterDirectory(tree_.Path("many/"), true, nullptr);
  for (int index = 0; index < kFiles; ++index) Take(ahead, "many/f" + std::to_string(10000 + index) + ".txt", options_);
  const ReadAhead::Counts counts = ahead.Statistics();
  ahead.Stop();
  EXPECT_GT(counts.leftToRun, kFiles / 2);  // the worker was in the huge file meanwhile
  EXPECT_LE(counts.mostClaimable, static_cast<int64_t>(2 * kAhead));
}

}  // namespace
