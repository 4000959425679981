// What a search run promises: the file specification and its masks, the
// summary line, the walks in mask order, the boxes, the listed run, stopping,
// the zip phase with real archives and the run's guard against re-entry.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/without_file_overrides.h"
#include "core/search/document_reader.h"
#include "core/search/searchrun.h"
#include "core/text/textutil.h"
#include "deep_tree.h"

namespace fs = std::filesystem;
using namespace gleaner;

namespace {

// ---------------------------------------------------------------- pure rules

struct SpecCase {
  const char* typed;
  bool searchZip;
  const char* walked;
};

// Two things decide whether ",*.ZIP" is added: the box, and whether the upper-cased text holds
// "*.*" or "*.ZIP" at any position. "x*.Zip,*.c" becomes "X*.ZIP,*.C", where "*.ZIP" starts at the
// second character, so nothing is added. The blank after a comma stays here, because trimming is
// left to MasksOf.
TEST(SpecForWalk, UpperCasesAndAddsArchivesOnlyWhenTheWalkWouldMissThem) {
  const SpecCase cases[] = {
      {"*.txt", false, "*.TXT"},
      {"*.txt", true, "*.TXT,*.ZIP"},
      {"*.txt, *.doc", true, "*.TXT, *.DOC,*.ZIP"},
      {"*.*", true, "*.*"},
      {"a*.*", true, "A*.*"},          // "*.*" inside a mask counts
      {"*.zip", true, "*.ZIP"},
      {"x*.Zip,*.c", true, "X*.ZIP,*.C"},
      {"*.zipx", true, "*.ZIPX"},      // "*.ZIP" anywhere counts, even as a prefix
      {"\xE9t\xE9.txt", true, "\xE9T\xE9.TXT,*.ZIP"},  // only ASCII letters change
  };
  for (const SpecCase& c : cases) {
    EXPECT_EQ(SpecForWalk(c.typed, c.searchZip), c.walked) << c.typed;
  }
}

// The pieces between commas keep their order, and empty ones in front or in the middle are kept as
// masks of their own: "A,,B" gives three. Such a mask costs a walk but lists no file, as
// CommasAtEitherEndGiveNoExtraRows shows on disk.
TEST(MasksOf, SplitsAtCommasAndTrimsBlanksAndControlCharacters) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"*.TXT, *.DOC", {"*.TXT", "*.DOC"}},
      {"*.TXT,", {"*.TXT"}},           // a trailing comma gives no extra walk
      {",*.TXT", {"", "*.TXT"}},       // a leading one gives an empty first mask
      {"A,,B", {"A", "", "B"}},
      {"", {""}},                      // the loop body runs at least once
      {" \t*.C\r\n ", {"*.C"}},
      {"MY FILE.TXT", {"MY FILE.TXT"}},  // inner blanks stay
  };
  for (const auto& [spec, masks] : cases) EXPECT_EQ(MasksOf(spec), masks) << spec;
}

struct SummaryCase {
  int32_t matches, files, searched;
  bool canceled;
  double seconds;
  // The decimal separator for the elapsed time, passed in by the caller. With ',' the value 12.34
  // is shown as "12,3".
  char separator;
  const char* line;
};

// The nouns after matches and files are chosen separately, so 1 match in 2 files mixes singular
// and plural, and zero takes the plural. Rounding may carry into a further digit, as 99.96 becomes
// 100.0. A canceled run shows no time at all, whatever the seconds say.
TEST(SummaryLine, SingularOnlyForExactlyOneAndTheTimeWithOneDecimal) {
  const SummaryCase cases[] = {
      {12, 3, 40, false, 1.26, '.', " Found 12 matches in 3 files of 40 searched - elapsed time 1.3 seconds"},
      {1, 1, 1, false, 0.01, '.', " Found 1 match in 1 file of 1 searched - elapsed time 0.0 seconds"},
      {0, 0, 5, false, 0.0, '.', " Found 0 matches in 0 files of 5 searched - elapsed time 0.0 seconds"},
      {1, 2, 2, false, 0.0, '.', " Found 1 match in 2 files of 2 searched - elapsed time 0.0 seconds"},
      {4, 2, 17, true, 3.0, '.', " Found 4 matches in 2 files of 17 searched - search canceled"},
      {7, 1, 9, false, 12.34, ',', " Found 7 matches in 1 file of 9 searched - elapsed time 12,3 seconds"},
      {2, 2, 2, false, 99.96, '.', " Found 2 matches in 2 files of 2 searched - elapsed time 100.0 seconds"},
  };
  for (const SummaryCase& c : cases) {
    EXPECT_EQ(SummaryLine(c.matches, c.files, c.searched, c.canceled, c.seconds, c.separator),
              c.line);
  }
}

TEST(RunPaths, ExtractionFolderAndListedRowDirectory) {
  // The folder name is just the archive's last path component, so the comma in "a,b" vanishes with
  // the directory while the one in "x,y.zip" stays part of the name. Folder names must therefore
  // never be joined into a comma-separated list.
  EXPECT_EQ(ExtractionFolderFor("/t/", "/data/a,b/NOTES.ZIP"), "/t/NOTES.ZIP");
  EXPECT_EQ(ExtractionFolderFor("/t/", "/data/x,y.zip"), "/t/x,y.zip");

  // The two rows differ in what matters here by the seventh field, ExtractedPath. If it is empty,
  // the row's own Directory is walked again; if it is set, the folder of the unpacked copy is,
  // since "/data/n.zip" is a file and cannot be walked.
  ResultRow ordinary{"a.txt", "/data/", "1", "T", "3", "", "", "", ""};
  ResultRow member{"m.txt", "/data/n.zip", "1", "T", "3", "", "/t/n.zip/m.txt", "", ""};
  EXPECT_EQ(ListedRowDirectory(ordinary), "/data/");
  EXPECT_EQ(ListedRowDirectory(member), "/t/n.zip/");
}

// ------------------------------------------------------------ runs on disk

std::string MakeTempFolder() {
  // mkdtemp creates the folder and writes its real name over the six X's in place, so the pattern
  // has to be a writable string, and after the call the same string is the result.
  std::string pattern = (fs::temp_directory_path() / "gleaner-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Single quotes keep the shell from splitting a path at blanks or expanding characters such as "*"
// and "(". The quoted path must not contain a single quote itself.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Unpacks the way the zip component does: members straight into FOLDER,
// inner folder names dropped, existing files replaced.
bool Unzip(const std::string& archive, const std::string& folder) {
  // The flags do what the comment above promises: -o replaces existing files without asking, -j
  // drops the inner folder names, and -qq with the redirection keeps the test log quiet. Exit
  // status 0 alone counts as success, so the text file posing as bad.zip makes this return false.
  const std::string command = "unzip -o -j -qq " + Quoted(archive) + " -d " + Quoted(folder) +
                              " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::vector<std::string> NamesOf(const std::vector<ResultRow>& rows) {
  std::vector<std::string> names;
  for (const ResultRow& row : rows) names.push_back(row.FileName);
  return names;
}

// Gives each test a folder of its own to search, a set of globals and a run whose hooks record
// rows and status texts. A test writes files and archives under root_, sets boxes in live_, then
// calls Run, RunListed or Execute and looks at rows_, statuses_ and globals_. To act in the middle
// of a run it sets onMessages_ or onRow_ beforehand.
class SearchRunTest : public ::testing::Test {
 protected:
  // The body runs after run_ has been built from globals_. That works because run_ operates on the
  // same object rather than a copy, which is also why tests can read ZipFiles and TempFolders from
  // globals_ after a run.
  SearchRunTest() : root_(MakeTempFolder()) { InitMainGlobals(globals_); }
  ~SearchRunTest() override {
    // Kept extraction folders outlive a run, since rows may point into them, so the last run's
    // folders are still here and are deleted before the private folder itself.
    for (const std::string& folder : globals_.TempFolders) DeleteOnePath(folder);
    RemovePrivateTempPath(globals_);
    std::error_code ignored;
    // The error_code overload is used because a failed removal must not throw out of a destructor.
    fs::remove_all(root_, ignored);
  }

  std::string Write(const std::string& relative, const std::string& content,
                    const std::string& base = {}) {
    // An empty base means the searched root. Another base, such as a folder below TempPath, lets a
    // test plant files where the run unpacks archives; the folders on the way are created too.
    const fs::path path = fs::path(base.empty() ? root_ : base) / relative;
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is closed at the end of this statement and the content is
    // complete on disk before a zip command or a run reads it. Binary mode keeps bytes such as
    // "\r\n" and NUL as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // An archive at RELATIVE (under the root) made by the zip command from
  // members written into a staging folder outside the searched tree.
  std::string Zip(const std::string& relative,
                  const std::vector<std::pair<std::string, std::string>>& members) {
    const std::string stage = MakeTempFolder();
    std::string names;
    for (const auto& [name, content] : members) {
      Write(name, content, stage);
      names += " " + Quoted(name);
    }
    // The path has to be absolute because the command changes into the staging folder first, so
    // that members are stored under their relative names. The same string is what the rows'
    // Directory is later compared with.
    const std::string archive = (fs::path(root_) / relative).string();
    fs::create_directories(fs::path(archive).parent_path());
    const std::string command =
        "cd " + Quoted(stage) + " && zip -q -X " + Quoted(archive) + names + " >/dev/null 2>&1";
    // The status is kept and tested after the staging folder is removed, so a failed zip command
    // leaves no folder behind when the exception is thrown.
    const int status = std::system(command.c_str());
    fs::remove_all(stage);
    if (status != 0) throw std::runtime_error("zip failed: " + command);
    return archive;
  }

  // Fills in just the pattern, the file specification and the start directory. The boxes are not
  // part of it: the run asks for them through the readOptions hook, which returns live_. Other
  // settings, such as threads or nestedArchiveDepth, stay at their defaults unless the test sets
  // them on the returned value.
  SearchRunInput Ordinary(const std::string& spec, const std::string& pattern = "abc") const {
    SearchRunInput input;
    input.searchPattern = pattern;
    input.fileSpec = spec;
    input.startDirectory = root_;
    return input;
  }

  SearchRunResult Run(const std::string& spec) { return Execute(Ordinary(spec)); }

  // A listed run gets no start directory, because the rows say where to look. The pattern is the
  // same "abc" that Ordinary uses by default, so a row from an earlier run is found again unless
  // its file has changed.
  SearchRunResult RunListed(const std::vector<ResultRow>& listed) {
    SearchRunInput input;
    input.searchPattern = "abc";
    input.fileSpec = "*.*";
    input.listedRun = true;
    input.listedRows = listed;
    return Execute(input);
  }

  // The unpack allowance the run offered at each archive, over RUNS runs of
  // INPUT by one run object.
  std::vector<uint64_t> AllowancesOfRuns(const SearchRunInput& input, int runs = 1) {
    std::vector<uint64_t> allowances;
    SearchRunHooks hooks = hooks_;
    // The hook needs the run, but the run is constructed from the hooks. The pointer breaks that
    // circle: it is null while the lambda is made and set before Execute, which is the first time
    // the hook can fire.
    SearchRun* running = nullptr;
    hooks.extract = [&](const std::string& archive, const std::string& folder) {
      // The allowance has to be read before unpacking, because the value of interest is the one
      // offered to this archive, and not what remains afterwards.
      allowances.push_back(running->UnpackAllowance());
      return Unzip(archive, folder);
    };
    SearchRun run(globals_, hooks);
    running = &run;
    // One object performs all the runs, so that the values from a second run show whether Execute
    // resets the count. Rows still go to the fixture's rows_ through the copied hooks, and they
    // are not cleared between these runs.
    for (int index = 0; index < runs; ++index) run.Execute(input);
    return allowances;
  }

  SearchRunResult Execute(const SearchRunInput& input) {
    // After a call the two lists hold the results of that run alone. A test that needs earlier
    // rows must copy them first, and one that calls run_.Execute directly leaves the lists as they
    // are.
    rows_.clear();
    statuses_.clear();
    return run_.Execute(input);
  }

  std::string Dir() const { return root_ + "/"; }

  std::string root_;
  MainGlobals globals_;
  // The state of the boxes, handed out afresh each time the run asks for it. A test can change it
  // from a handler while a run is going on and the run will notice.
  LiveOptions live_;
  std::vector<ResultRow> rows_;
  std::vector<std::string> statuses_;
  std::function<void()> onMessages_;               // the window's other handlers
  std::function<void(const ResultRow&)> onRow_;    // after a row is listed
  SearchRunHooks hooks_ = WindowLikeHooks();
  SearchRun run_{globals_, hooks_};  // built last, from the hooks above

 private:
  // What the window's handlers do, reduced to recording what they are given.
  SearchRunHooks WindowLikeHooks() {
    SearchRunHooks hooks;
    // The lambdas capture the fixture and look up onMessages_ and onRow_ at each call. So a test
    // can set or clear these after run_ has been built, although the run was given its hooks at
    // construction.
    hooks.processMessages = [this] {
      if (onMessages_) onMessages_();
    };
    hooks.readOptions = [this] { return live_; };
    hooks.rowFound = [this](const ResultRow& row) {
      // The row is recorded before the test's handler is called, so a handler sees the new row in
      // rows_ already, and rows_.size() includes it.
      rows_.push_back(row);
      if (onRow_) onRow_(row);
    };
    hooks.setStatus = [this](const std::string& text) { statuses_.push_back(text); };
    hooks.extract = Unzip;
    return hooks;
  }
};

TEST_F(SearchRunTest, EachMaskGetsAWholeWalkOfItsOwnInTheOrderTyped) {
  Write("a.txt", "abc\n");
  Write("b.doc", "abc\n");
  Write("sub/c.txt", "abc\nabc\n");
  Write("sub/d.doc", "abc\n");
  Write("e.bin", "abc\n");

  // The boxes are left at their defaults, which enter subdirectories. The first mask finishes its
  // walk, sub/ included, before the second begins: a.txt, c.txt, then b.doc, d.doc. No mask meets
  // e.bin, so it is not among the four files searched.
  const SearchRunResult result = Run("*.txt, *.doc");

  EXPECT_TRUE(result.started);
  ASSERT_EQ(NamesOf(rows_), (std::vector<std::string>{"a.txt", "c.txt", "b.doc", "d.doc"}));
  EXPECT_EQ(rows_[1].Directory, Dir() + "sub/");
  EXPECT_EQ(rows_[1].Matches, "2");
  EXPECT_EQ(result.FilesSearched, 4);
  EXPECT_EQ(result.FilesMatched, 4);
  EXPECT_EQ(result.TotalMatches, 5);
  EXPECT_FALSE(result.StopRequested);
  // A result of 0 from rfind with position 0 means "starts with". The elapsed time at the end of
  // the line differs from run to run and is left out of the comparison.
  EXPECT_EQ(result.summary.rfind(" Found 5 matches in 4 files of 4 searched - elapsed time ", 0), 0u);
  ASSERT_FALSE(statuses_.empty());
  EXPECT_EQ(statuses_.front(), " Searching " + Dir() + "a.txt");
  EXPECT_EQ(statuses_.back(), result.summary);
}

TEST_F(SearchRunTest, AFileHookStandsInForTheMessagesAtEachFileAndOnlyThere) {
  Write("a.txt", "abc\n");
  Write("b.txt", "zzz\n");
  Write("sub/c.txt", "abc\n");
  live_.includeSubdirectories = true;
  int messages[2] = {0, 0};
  int atFiles[2] = {0, 0};
  // Does the same search without and with processMessagesAtFile, and uses the loop value as the
  // index of the counters. Comparing the two runs avoids fixing how often processMessages is
  // called in total.
  for (const int withFileHook : {0, 1}) {
    SearchRunHooks hooks = hooks_;
    hooks.processMessages = [&] { ++messages[withFileHook]; };
    if (withFileHook) hooks.processMessagesAtFile = [&] { ++atFiles[withFileHook]; };
    SearchRun run(globals_, hooks);
    ASSERT_EQ(run.Execute(Ordinary("*.txt")).FilesSearched, 3);
  }
  // The three files' looks go to the file hook; the directories' stay.
  EXPECT_EQ(atFiles[0], 0);
  EXPECT_EQ(atFiles[1], 3);
  // Three files were searched, so exactly three calls must have moved from the general hook to the
  // file hook. The calls that remain include at least one for the root and one for sub/, hence the
  // lower bound that follows.
  EXPECT_EQ(messages[0] - messages[1], 3);
  EXPECT_GE(messages[1], 2);
}

TEST_F(SearchRunTest, AFileMetByTwoMasksIsSearchedTwiceAndGivesTwoRows) {
  Write("A.TXT", "abc\n");
  Write("b.txt", "abc\n");

  // Masks ignore case, so "*.TXT" meets both A.TXT and b.txt in the first walk. "A*.*" then meets
  // A.TXT again in the second, which gives 2 + 1 = 3 files searched.
  const SearchRunResult result = Run("*.TXT,A*.*");

  EXPECT_EQ(NamesOf(rows_), (std::vector<std::string>{"A.TXT", "b.txt", "A.TXT"}));
  EXPECT_EQ(result.FilesSearched, 3);
  EXPECT_EQ(result.TotalMatches, 3);
}

TEST_F(SearchRunTest, CommasAtEitherEndGiveNoExtraRows) {
  Write("a.txt", "abc\n");
  for (const char* spec : {"*.TXT,", ",*.TXT", " , *.TXT , "}) {
    const SearchRunResult result = Run(spec);
    EXPECT_EQ(NamesOf(rows_), std::vector<std::string>{"a.txt"}) << spec;
    EXPECT_EQ(result.FilesSearched, 1) << spec;
  }
}

// Within one directory the files are reported before any subdirectory is entered, which fixes the
// order top, mid, deep. The box is set explicitly for both runs, so the result does not depend on
// its default.
TEST_F(SearchRunTest, SubdirectoriesAreEnteredOnlyWhileTheBoxIsTicked) {
  Write("top.txt", "abc\n");
  Write("one/mid.txt", "abc\n");
  Write("one/two/deep.txt", "abc\n");

  live_.includeSubdirectories = false;
  Run("*.*");
  EXPECT_EQ(NamesOf(rows_), std::vector<std::string>{"top.txt"});

  live_.includeSubdirectories = true;
  Run("*.*");
  EXPECT_EQ(NamesOf(rows_), (std::vector<std::string>{"top.txt", "mid.txt", "deep.txt"}));
}

TEST_F(SearchRunTest, TheSubdirectoriesBoxIsReadAtEveryDirectory) {
  Write("top.txt", "abc\n");
  Write("one/mid.txt", "abc\n");
  Write("one/two/deep.txt", "abc\n");
  // Unticked after the start directory was entered: the next directory is
  // still entered and reports its files, but none below it is entered.
  onRow_ = [this](const ResultRow& row) {
    if (row.FileName == "top.txt") live_.includeSubdirectories = false;
  };
  Run("*.*");
  EXPECT_EQ(NamesOf(rows_), (std::vector<std::string>{"top.txt", "mid.txt"}));
}

// What grep -rl lists for PATTERN under DIRECTORY, sorted.
std::vector<std::string> GrepListed(const std::string& pattern, const std::string& directory) {
  // grep serves as an independent judge of which files hold the pattern. It prints one path per
  // line, so the splitting below relies on names without line breaks.
  const std::string command = "grep -rl " + Quoted(pattern) + " " + Quoted(directory);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  std::vector<std::string> paths;
  for (size_t from = 0, end; (end = output.find('\n', from)) != std::string::npos; from = end + 1) {
    paths.push_back(output.substr(from, end - from));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST_F(SearchRunTest, PathsLongerThanTheSystemOpensAtOnceAreSearchedAndShownWhole) {
  // Each folder name has at least 30 bytes, so 300 levels exceed 9000 bytes, well beyond the 4096
  // that Linux accepts in one path argument. Files lie at the top, in the middle and at the
  // bottom, so ordinary and overlong paths are both covered.
  const fixture::DeepTree tree(Dir(), 300, "a-folder-name-of-thirty-bytes-", {0, 130, 299, 300},
                               {0, 150, 300}, "abc\n");
  ASSERT_GT(tree.Deepest().size(), 9000u);
  Write("short.txt", "abc\n");

  const SearchRunResult result = Run("*.txt");

  std::vector<std::string> shown;
  // Directory ends in a slash, so joining the two fields gives the full path, and a path shortened
  // for display would differ from grep's.
  for (const ResultRow& row : rows_) shown.push_back(row.Directory + row.FileName);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, GrepListed("abc", root_));
  EXPECT_EQ(shown.size(), tree.Files().size() + 1);
  // Seven files come from the tree and short.txt is the eighth.
  EXPECT_EQ(result.FilesMatched, 8);
}

TEST_F(SearchRunTest, TextAndBinaryBoxesChooseWhichKindsAreSearched) {
  Write("plain.txt", "abc\r\n");
  // The length is passed explicitly because the constructor without it would stop at the first NUL
  // byte and write an empty file. The NUL bytes are what make this file count as binary.
  Write("image.dat", std::string("\0\0abc\0", 6));
  struct Case {
    bool text, binary;
    std::vector<std::string> names;
    int32_t searched;
  };
  const Case cases[] = {
      {true, true, {"image.dat", "plain.txt"}, 2},
      {true, false, {"plain.txt"}, 1},
      {false, true, {"image.dat"}, 1},
      {false, false, {}, 0},
  };
  for (const Case& c : cases) {
    live_.textFiles = c.text;
    live_.binaryFiles = c.binary;
    const SearchRunResult result = Run("*.*");
    EXPECT_EQ(NamesOf(rows_), c.names) << c.text << c.binary;
    EXPECT_EQ(result.FilesSearched, c.searched) << c.text << c.binary;
  }
  // The last case of the loop left both boxes unticked, so they must be ticked again or this run
  // would list nothing.
  live_.textFiles = live_.binaryFiles = true;
  Run("*.*");
  ASSERT_EQ(rows_.size(), 2u);
  EXPECT_EQ(rows_[0].Type, "B");
  EXPECT_EQ(rows_[1].Type, "T");
}

TEST_F(SearchRunTest, AListedRunWalksEachRowAgainAndWithSubdirectoriesFindsItsNamesakes) {
  Write("keep.txt", "abc\n");
  Write("drop.txt", "abc\n");
  Write("other.txt", "abc\n");
  Run("KEEP.TXT,DROP.TXT");
  // A copy is needed because each later Execute of the fixture clears rows_. The rows stand in the
  // order of the masks, keep.txt before drop.txt.
  const std::vector<ResultRow> listed = rows_;
  ASSERT_EQ(listed.size(), 2u);

  // The listed row for drop.txt is now out of date. The listed run reads the file again and gives
  // no row for it, though it still counts as searched.
  Write("drop.txt", "no longer\n");
  Write("below/keep.txt", "abc abc\n");

  live_.includeSubdirectories = false;
  RunListed(listed);
  EXPECT_EQ(NamesOf(rows_), std::vector<std::string>{"keep.txt"});

  // With subdirectories, each listed row's name is looked for below its directory as well. That
  // finds below/keep.txt, which was never in the list, while other.txt stays out because no row
  // names it.
  live_.includeSubdirectories = true;
  const SearchRunResult result = RunListed(listed);
  ASSERT_EQ(NamesOf(rows_), (std::vector<std::string>{"keep.txt", "keep.txt"}));
  EXPECT_EQ(rows_[1].Directory, Dir() + "below/");
  EXPECT_EQ(result.FilesSearched, 3);  // keep.txt, below/keep.txt, drop.txt

  EXPECT_EQ(RunListed({}).FilesSearched, 0);
  EXPECT_TRUE(rows_.empty());
}

TEST_F(SearchRunTest, StopDuringTheFirstMaskAddsNoRowAfterThePress) {
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.doc", "e.doc"}) Write(name, "abc\n");
  Write("sub/f.txt", "abc\n");
  live_.searchZip = true;
  Zip("0.zip", {{"m.txt", "abc\n"}});  // collected first, before the press
  // The Stop button is handled while the run lets messages through.
  int roundsAfterStop = 0;
  onMessages_ = [&] {
    // The check stands before the press, so the round in which Stop is requested is not counted.
    // Messages are let through before each file: with a.txt and b.txt listed, the press comes just
    // before c.txt, which is then skipped.
    if (run_.StopRequested()) ++roundsAfterStop;
    if (rows_.size() == 2) run_.RequestStop();
  };

  const SearchRunResult result = Run("*.*,*.DOC");

  EXPECT_EQ(NamesOf(rows_), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_TRUE(result.StopRequested);
  EXPECT_EQ(result.FilesSearched, 2);
  EXPECT_EQ(result.summary, " Found 2 matches in 2 files of 2 searched - search canceled");
  // The rest of the first directory, the other masks' walks and the zip
  // phase still came by, each file skipped at once.
  EXPECT_GE(roundsAfterStop, 4);
  EXPECT_TRUE(globals_.TempFolders.empty());  // unpacked and walked, but no row points into it

  // The handler must go first, because otherwise it would request a stop again as soon as this run
  // had two rows.
  onMessages_ = {};
  EXPECT_FALSE(Run("*.*,*.DOC").StopRequested);  // the next run starts afresh
  EXPECT_EQ(rows_.size(), 9u);  // six files, the two .DOC again, one member
}

TEST_F(SearchRunTest, ZipMembersAreSearchedWithTheUsersMasksOnly) {
  Write("plain.txt", "abc\n");
  const std::string archive = Zip("in/notes.zip", {{"m.txt", "abc\nabc\n"}, {"m.doc", "abc\n"}});
  live_.searchZip = true;

  const SearchRunResult result = Run("*.txt");

  ASSERT_EQ(NamesOf(rows_), (std::vector<std::string>{"plain.txt", "m.txt"}));
  // The folder carries the archive's name below TempPath, without the "in/" part of its location.
  // A member's row keeps two places: Directory names the archive for the user, ExtractedPath the
  // copy on disk, and RowFilePath picks the copy.
  const std::string folder = globals_.TempPath + "notes.zip";
  EXPECT_EQ(rows_[0].ExtractedPath, "");
  EXPECT_EQ(rows_[1].Directory, archive);
  EXPECT_EQ(rows_[1].ExtractedPath, folder + "/m.txt");
  EXPECT_EQ(rows_[1].Matches, "2");
  EXPECT_EQ(RowFilePath(rows_[1]), folder + "/m.txt");
  EXPECT_EQ(globals_.ZipFiles, std::vector<std::string>{archive});
  EXPECT_EQ(globals_.TempFolders, std::vector<std::string>{folder});
  EXPECT_FALSE(fs::exists(folder + "/m.doc"));  // unpacked, not a mask of the user's: no row, gone
  // plain.txt and m.txt. "*.ZIP" was added to the walk to collect the archive, but neither the
  // archive itself nor m.doc counts as searched.
  EXPECT_EQ(result.FilesSearched, 2);
  EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Extracting Zip file " + archive),
            statuses_.end());
}

TEST_F(SearchRunTest, WithoutTheBoxArchivesAreNeitherCollectedNorSearched) {
  Zip("notes.zip", {{"m.txt", "abc\n"}});
  const SearchRunResult result = Run("*.*");
  EXPECT_TRUE(rows_.empty());
  EXPECT_EQ(result.FilesSearched, 0);
  EXPECT_TRUE(globals_.ZipFiles.empty());
  EXPECT_TRUE(globals_.TempFolders.empty());
}

// "a*.*" contains "*.*", so SpecForWalk adds no "*.ZIP" and the walk meets just the names that
// begin with a. Its member alpha.txt fits the same mask, which is why there is a row to check.
TEST_F(SearchRunTest, AMaskWithStarDotStarCollectsOnlyTheArchivesItMeets) {
  const std::string wanted = Zip("a1.zip", {{"alpha.txt", "abc\n"}});
  Zip("b1.zip", {{"alpha.txt", "abc\n"}});
  live_.searchZip = true;

  Run("a*.*");

  EXPECT_EQ(globals_.ZipFiles, std::vector<std::string>{wanted});
  ASSERT_EQ(rows_.size(), 1u);
  EXPECT_EQ(rows_[0].Directory, wanted);
}

TEST_F(SearchRunTest, AnArchiveInsideAnArchiveIsCollectedButNeverUnpacked) {
  const std::string inner = Zip("stage/inner.zip", {{"deep.txt", "abc\n"}});
  std::ifstream innerFile(inner, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string innerBytes((std::istreambuf_iterator<char>(innerFile)), {});
  // The inner archive's own folder lies in the searched tree and must go, or the run would also
  // collect and unpack inner.zip as an ordinary archive.
  fs::remove_all(fs::path(inner).parent_path());
  const std::string outer = Zip("outer.zip", {{"inner.zip", innerBytes}, {"top.txt", "abc\n"}});
  live_.searchZip = true;

  Run("*.*");

  EXPECT_EQ(NamesOf(rows_), std::vector<std::string>{"top.txt"});
  ASSERT_EQ(globals_.ZipFiles.size(), 2u);
  EXPECT_EQ(globals_.ZipFiles[0], outer);
  // The second entry is met while the outer archive's folder is walked, so it follows outer.zip.
  // The depth is left at its default here, and with that nothing is unpacked from it, leaving a
  // single extraction folder.
  EXPECT_EQ(globals_.ZipFiles[1], globals_.TempPath + "outer.zip/inner.zip");
  EXPECT_EQ(globals_.TempFolders.size(), 1u);
  EXPECT_FALSE(fs::exists(globals_.TempPath + "inner.zip"));
}

// Numbers follow the order in which the archives are collected: one/, two/, two/deeper/. The first
// and third both hold an x.txt, so in a shared folder one copy would overwrite the other and a row
// would point to the wrong text.
TEST_F(SearchRunTest, ArchivesOfOneNameGetAFolderEachAndTheirMembersAreListedUnderTheirOwn) {
  const std::string first = Zip("one/same.zip", {{"x.txt", "abc\n"}});
  const std::string second = Zip("two/same.zip", {{"y.txt", "abc\n"}});
  const std::string third = Zip("two/deeper/same.zip", {{"x.txt", "abc abc\n"}});
  live_.searchZip = true;

  const SearchRunResult result = Run("*.TXT");

  const std::string folder = globals_.TempPath + "same.zip";
  EXPECT_EQ(globals_.TempFolders,
            (std::vector<std::string>{folder, folder + " (2)", folder + " (3)"}));
  ASSERT_EQ(NamesOf(rows_), (std::vector<std::string>{"x.txt", "y.txt", "x.txt"}));
  EXPECT_EQ(rows_[0].Directory, first);
  EXPECT_EQ(rows_[0].ExtractedPath, folder + "/x.txt");
  EXPECT_EQ(rows_[1].Directory, second);
  EXPECT_EQ(rows_[1].ExtractedPath, folder + " (2)/y.txt");
  EXPECT_EQ(rows_[2].Directory, third);
  EXPECT_EQ(rows_[2].ExtractedPath, folder + " (3)/x.txt");
  EXPECT_EQ(result.FilesSearched, 3);  // each member once
  EXPECT_EQ(result.TotalMatches, 3);
}

TEST_F(SearchRunTest, ANameLeftOnDiskIsNotWrittenIntoAndTheNextRunNumbersAfresh) {
  Zip("notes.zip", {{"m.txt", "abc\n"}});
  live_.searchZip = true;
  Write("stale.txt", "abc\n", globals_.TempPath + "notes.zip");  // not one of the run's folders

  // The folder that Write made on disk takes the plain name, so the archive gets "(2)". Its
  // stale.txt contains the pattern too, and the absence of a row for it shows that the folder was
  // not walked.
  Run("*.TXT");
  EXPECT_EQ(globals_.TempFolders, std::vector<std::string>{globals_.TempPath + "notes.zip (2)"});
  EXPECT_EQ(NamesOf(rows_), std::vector<std::string>{"m.txt"});

  fs::remove_all(globals_.TempPath + "notes.zip");
  Run("*.TXT");  // the folders of the run before are gone: the plain name is free again
  EXPECT_EQ(globals_.TempFolders, std::vector<std::string>{globals_.TempPath + "notes.zip"});
}

TEST_F(SearchRunTest, AnArchiveMetByTwoMasksIsCollectedAndListedOnce) {
  const std::string archive = Zip("notes.zip", {{"m.txt", "abc\n"}});
  live_.searchZip = true;
  struct Case {
    const char* spec;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*", {"m.txt"}},                 // walked as "*" and the added "*.ZIP"
      {"*.ZIP,N*.*", {}},               // members are searched with the user's masks
      {"*.*,*.ZIP,*.TXT", {"m.txt", "m.txt"}},  // two masks for the member: two rows
  };
  for (const Case& c : cases) {
    // Two masks may meet the same archive, but it stays one entry in ZipFiles. The number of rows
    // depends on the masks its members fit: m.txt fits neither "*.ZIP" nor "N*.*", so the second
    // case has no row and its folder is not kept.
    const SearchRunResult result = Run(c.spec);
    EXPECT_EQ(globals_.ZipFiles, std::vector<std::string>{archive}) << c.spec;
    EXPECT_EQ(globals_.TempFolders.size(), c.names.empty() ? 0u : 1u) << c.spec;
    EXPECT_EQ(NamesOf(rows_), c.names) << c.spec;
  }
}

TEST(RunArchives, NumberedFolderNamesFitOneComponent) {
  EXPECT_EQ(NumberedFolderName("same.zip", 2), "same.zip (2)");
  // The third argument is the limit in bytes. " (12)" needs 5 of the 11, which leaves 6 for the
  // name: "same.z".
  EXPECT_EQ(NumberedFolderName("same.zip", 12, 11), "same.z (12)");
  const std::string longName = std::string(250, 'a') + ".zip";  // 254 bytes
  // 254 bytes and the 4 of " (2)" would make 258. Cutting the name to 251 bytes, the 250 letters
  // and the dot, gives the 255 that a file name may have on common Linux file systems.
  EXPECT_EQ(NumberedFolderName(longName, 2), std::string(250, 'a') + ". (2)");
  // A character is never split: "é" is two bytes.
  EXPECT_EQ(NumberedFolderName("ab\xC3\xA9", 2, 7), "ab (2)");
  EXPECT_EQ(NumberedFolderName("ab\xC3\xA9", 2, 8), "ab\xC3\xA9 (2)");
}

// The private folder's own names are not an archive's to take: an archive
// named like the documents' texts would share their folder, and the next
// document's text would go where the archive's members are deleted.
TEST(RunArchives, FoldersNeverTakeThePrivateFoldersOwnNames) {
  // The process number keeps test processes that run at the same time out of each other's folder.
  const fs::path temp = fs::temp_directory_path() / ("gleaner-runarchives-" + std::to_string(getpid()));
  fs::create_directories(temp);
  const std::string tempPath = temp.string() + "/";
  RunArchives archives;
  // The folder is still empty, so the number here comes from the name being reserved and not from
  // anything found on disk. The two notes.tar requests below show the ordinary case, where the
  // first one takes the plain name.
  EXPECT_EQ(archives.MakeFolder(tempPath, "/data/" + std::string(kDocumentTextFolder)),
            tempPath + kDocumentTextFolder + " (2)");
  EXPECT_EQ(archives.MakeFolder(tempPath, "/data/notes.tar"), tempPath + "notes.tar");
  EXPECT_EQ(archives.MakeFolder(tempPath, "/other/notes.tar"), tempPath + "notes.tar (2)");
  fs::remove_all(temp);
}

TEST_F(SearchRunTest, AnArchiveThatFailsIsNotWalkedAndLeavesNothingBehind) {
  Write("bad.zip", "PK this is no archive");
  const std::string good = Zip("good.zip", {{"g.txt", "abc\n"}});
  live_.searchZip = true;

  Run("*.TXT");

  EXPECT_EQ(NamesOf(rows_), std::vector<std::string>{"g.txt"});
  EXPECT_EQ(globals_.TempFolders, std::vector<std::string>{globals_.TempPath + "good.zip"});
  EXPECT_FALSE(fs::exists(globals_.TempPath + "bad.zip"));
  EXPECT_FALSE(run_.ZipFailed());  // the last archive went well
}

TEST_F(SearchRunTest, OnlyTheCopiesThatRowsPointToStayAfterAnArchiveIsWalked) {
  Zip("first.zip", {{"hit.txt", "abc\n"}, {"miss.txt", "nothing\n"}, {"other.doc", "abc\n"},
                    {"hit2.txt", "abc abc\n"}});
  Zip("second.zip", {{"miss.txt", "nothing\n"}});
  Zip("third.zip", {{"hit.txt", "abc\n"}});
  live_.searchZip = true;
  std::vector<std::vector<std::string>> onDiskDuringTheWalk;
  // The folder has to be listed from within the handler, because the copies without a row are
  // deleted once the archive's walk is over.
  onRow_ = [&](const ResultRow& row) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(row.ExtractedPath).parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    onDiskDuringTheWalk.push_back(names);
  };

  Run("*.TXT");

  const std::string first = globals_.TempPath + "first.zip";
  const std::string third = globals_.TempPath + "third.zip";
  ASSERT_EQ(NamesOf(rows_), (std::vector<std::string>{"hit.txt", "hit2.txt", "hit.txt"}));
  // While a folder is walked its copies are all there (the row may be
  // looked at at once); afterwards only those of rows remain.
  EXPECT_EQ(onDiskDuringTheWalk[0],
            (std::vector<std::string>{"hit.txt", "hit2.txt", "miss.txt", "other.doc"}));
  // The folder of second.zip is missing from the list as well as from disk: miss.txt gave no row,
  // so nothing in it was worth keeping.
  EXPECT_EQ(globals_.TempFolders, (std::vector<std::string>{first, third}));
  std::vector<std::string> kept;
  for (const std::string& folder : globals_.TempFolders) {
    for (const auto& entry : fs::directory_iterator(folder)) kept.push_back(entry.path().string());
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{first + "/hit.txt", first + "/hit2.txt", third + "/hit.txt"}));
  EXPECT_FALSE(fs::exists(globals_.TempPath + "second.zip"));
  for (const ResultRow& row : rows_) EXPECT_TRUE(fs::exists(row.ExtractedPath)) << row.ExtractedPath;
}

TEST_F(SearchRunTest, TheRunsCapCountsTheCopiesKeptFromEarlierArchives) {
  Zip("a.zip", {{"a.txt", std::string(1000, 'x') + "abc\n"}, {"pad.txt", std::string(5000, 'y')}});
  Zip("b.zip", {{"b.txt", std::string(400, 'x') + "abc\n"}});
  Zip("c.zip", {{"c.txt", "abc\n"}});
  live_.searchZip = true;
  SearchRunInput input = Ordinary("*.TXT");
  // a.txt has 1000 + 4 = 1004 bytes and b.txt 400 + 4 = 404, and both are kept for their rows.
  // pad.txt has no match, is deleted after the walk and no longer counts. The three archives are
  // therefore offered 10000, 8996 and 8592 bytes.
  input.runUnpackCap = 10000;

  const std::vector<uint64_t> allowances = AllowancesOfRuns(input, 2);

  ASSERT_EQ(allowances.size(), 6u);
  EXPECT_EQ(std::vector<uint64_t>(allowances.begin(), allowances.begin() + 3),
            (std::vector<uint64_t>{10000, 10000 - 1004, 10000 - 1004 - 404}));
  EXPECT_EQ(allowances.at(3), 10000u);  // a new run starts with the whole cap
}

TEST_F(SearchRunTest, WithoutAPrivateTemporaryFolderArchivesAreReportedAndNothingIsUnpacked) {
  Zip("notes.zip", {{"m.txt", "abc\n"}});
  live_.searchZip = true;
  RemovePrivateTempPath(globals_);
  globals_.TempPath.clear();
  std::vector<std::string> reported;
  bool extracted = false;
  SearchRunHooks hooks = hooks_;
  // The assignment records the call and also reports success, so an unwanted extraction would show
  // in the flag checked below.
  hooks.extract = [&](const std::string&, const std::string&) { return extracted = true; };
  hooks.cannotUnpack = [&](const std::string& archive) { reported.push_back(archive); };
  // A run of its own is needed because run_ was built without the cannotUnpack hook.
  SearchRun run(globals_, hooks);

  run.Execute(Ordinary("*.TXT"));

  EXPECT_EQ(reported, std::vector<std::string>{Dir() + "notes.zip"});
  EXPECT_FALSE(extracted);
  EXPECT_TRUE(rows_.empty());
  EXPECT_TRUE(globals_.TempFolders.empty());
  EXPECT_TRUE(run.ZipFailed());
}

TEST_F(SearchRunTest, ExtractionFoldersStayForAListedRunAndGoWithTheNextOrdinaryOne) {
  Zip("notes.zip", {{"m.txt", "abc\n"}});
  live_.searchZip = true;
  Run("*.TXT");
  const std::vector<ResultRow> listed = rows_;
  const std::string folder = globals_.TempPath + "notes.zip";
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_TRUE(fs::exists(folder));

  // With the zip box off, a row can come from the kept folder alone and not from unpacking the
  // archive again.
  live_.searchZip = false;
  RunListed(listed);
  // The listed rows point into this folder, so a listed run must not delete it at its start as an
  // ordinary run does.
  EXPECT_TRUE(fs::exists(folder));
  EXPECT_EQ(globals_.TempFolders, std::vector<std::string>{folder});
  // Found again in its folder, a member is an ordinary file there.
  ASSERT_EQ(rows_.size(), 1u);
  EXPECT_EQ(rows_[0].Directory, folder + "/");
  EXPECT_EQ(rows_[0].ExtractedPath, "");

  Run("*.TXT");
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(globals_.TempFolders.empty());
  ASSERT_GE(statuses_.size(), 2u);
  // The deletion comes before the search and its status text is cleared again, so these two come
  // ahead of any " Searching " line.
  EXPECT_EQ(statuses_[0], "Deleting temporary files");
  EXPECT_EQ(statuses_[1], "");
}

TEST_F(SearchRunTest, AFolderNameWithACommaIsDeletedAsOnePath) {
  Write("x.txt", "abc\n", globals_.TempPath + "a");
  Write("y.txt", "abc\n", globals_.TempPath + "b");
  Write("z.txt", "abc\n", globals_.TempPath + "a,b");
  // Presents the folder as left by an earlier run, so that the next ordinary run deletes it. If
  // the name were split at the comma, "a" would be deleted in its place.
  globals_.TempFolders = {globals_.TempPath + "a,b"};

  Run("*.TXT");

  EXPECT_FALSE(fs::exists(globals_.TempPath + "a,b"));
  EXPECT_TRUE(fs::exists(globals_.TempPath + "a/x.txt"));
  EXPECT_TRUE(fs::exists(globals_.TempPath + "b/y.txt"));
  // These two are not in TempFolders, so the test that planted them also removes them.
  fs::remove_all(globals_.TempPath + "a");
  fs::remove_all(globals_.TempPath + "b");
}

TEST_F(SearchRunTest, ASearchRequestDuringARunIsRefusedAndChangesNothing) {
  Write("a.txt", "abc\n");
  Write("b.txt", "abc\n");
  int refused = 0;
  onRow_ = [&](const ResultRow&) {
    EXPECT_TRUE(run_.Running());
    // Calls run_ directly, because the fixture's Execute would clear rows_ in the middle of the
    // outer run. The different pattern and mask would show up in the rows or counts if the refused
    // request had changed anything.
    if (!run_.Execute(Ordinary("*.*", "a")).started) ++refused;
  };

  const SearchRunResult result = Run("*.TXT");

  // One refusal for each of the two rows, so the guard holds for the whole run and not just for
  // the first request.
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(NamesOf(rows_), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(result.FilesSearched, 2);
  EXPECT_EQ(result.FilesMatched, 2);
  EXPECT_FALSE(run_.Running());
}

TEST_F(SearchRunTest, AnExceptionInAHookReachesTheCallerAndLeavesTheRunReusable) {
  Write("a.txt", "abc\n");
  onRow_ = [](const ResultRow&) { throw std::runtime_error("list view gone"); };
  EXPECT_THROW(Run("*.TXT"), std::runtime_error);
  // The running mark must be cleared when an exception leaves Execute too; otherwise the next call
  // would be refused as a re-entry.
  EXPECT_FALSE(run_.Running());

  onRow_ = {};
  const SearchRunResult result = Run("*.TXT");
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.FilesMatched, 1);
}

TEST_F(SearchRunTest, WithoutATemporaryFolderArchivesAreCollectedButNotUnpacked) {
  Zip("notes.zip", {{"m.txt", "abc\n"}});
  RemovePrivateTempPath(globals_);
  live_.searchZip = true;

  Run("*.TXT");

  EXPECT_EQ(globals_.ZipFiles.size(), 1u);
  EXPECT_TRUE(globals_.TempFolders.empty());
  EXPECT_TRUE(rows_.empty());
  EXPECT_FALSE(fs::exists("notes.zip"));  // nothing lands in the working directory
}

TEST_F(SearchRunTest, FilesThatCannotBeReadAreListedWithWhyAndTheSameOnEveryThreadCount) {
  Write("good.txt", "abc\n");
  // Reading the process's own memory at offset 0 fails with an I/O error.
  fs::create_symlink("/proc/self/mem", root_ + "/failing.txt");
  std::vector<NotSearchedFile> expected = {
      {Dir() + "failing.txt", "An input/output error"},
  };
  if (geteuid() != 0) {  // the superuser reads whatever the mode says
    Write("locked.txt", "abc\n");
    fs::permissions(root_ + "/locked.txt", fs::perms::none);
    expected.push_back({Dir() + "locked.txt", "No permission to read it"});
  }
  // The run does not promise an order by path, so the comparison with the expected files sorts a
  // copy. The order it did produce is compared unsorted between one and four threads.
  const auto byPath = [](std::vector<NotSearchedFile> files) {
    std::sort(files.begin(), files.end(),
              [](const NotSearchedFile& a, const NotSearchedFile& b) { return a.path < b.path; });
    return files;
  };
  std::vector<NotSearchedFile> single;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    SearchRunInput input = Ordinary("*.txt");
    input.threads = threads;
    const SearchRunResult result = Execute(input);
    EXPECT_EQ(NamesOf(rows_), std::vector<std::string>{"good.txt"});
    EXPECT_EQ(byPath(run_.NotSearched()), expected);
    if (threads == 1) {
      single = run_.NotSearched();
    } else {
      EXPECT_EQ(run_.NotSearched(), single);  // the same order too
    }
  }
  // The next run starts a list of its own: a file gone between its listing
  // and its turn (the window's handlers run just before each file).
  fs::remove(root_ + "/failing.txt");
  if (geteuid() != 0) fs::remove(root_ + "/locked.txt");
  int calls = 0;  // the first is the directory's, before it is listed
  onMessages_ = [&] {
    // The second call comes after the directory has been listed and just before good.txt is read,
    // so the file is known to the run but gone when its turn comes.
    if (++calls == 2) fs::remove(root_ + "/good.txt");
  };
  Run("*.txt");
  EXPECT_EQ(run_.NotSearched(),
            (std::vector<NotSearchedFile>{{Dir() + "good.txt", "It was gone before it could be read"}}));
}

TEST_F(SearchRunTest, FoldersThatCannotBeOpenedAreListedWithWhyOnEveryThreadCount) {
  const fixture::WithoutFileOverrides asAUser;  // before the run starts its threads
  if (fixture::PermissionBitsAreBypassed(root_)) GTEST_SKIP() << "permission bits do not stop this user";
  Write("a.txt", "abc\n");
  Write("locked/in.txt", "abc\n");
  Write("open/deeper/locked/in.txt", "abc\n");
  Write("open/b.txt", "abc\n");
  // The bits are taken away after the files inside have been written, since a locked folder would
  // refuse them. One locked folder is directly below the root and one is deeper, next to a branch
  // that must still be searched.
  for (const char* folder : {"/locked", "/open/deeper/locked"}) fs::permissions(root_ + folder, fs::perms::none);
  live_.includeSubdirectories = true;
  const std::vector<NotSearchedFile> expected = {
      {Dir() + "locked/", "No permission to read it"},
      {Dir() + "open/deeper/locked/", "No permission to read it"},
  };
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    SearchRunInput input = Ordinary("*.txt");
    input.threads = threads;
    Execute(input);
    EXPECT_EQ(NamesOf(rows_), (std::vector<std::string>{"a.txt", "b.txt"}));
    // Compared unsorted, so the order of the reported folders must also be the same for one and
    // four threads.
    EXPECT_EQ(run_.NotSearched(), expected);
    EXPECT_EQ(run_.UnreadableCount(), expected.size());
  }
  // The folders must be opened again, or the fixture could not delete their contents. The checks
  // in the loop above are EXPECTs, which go on after a failure, so a failed check does not skip
  // this line.
  for (const char* folder : {"/locked", "/open/deeper/locked"}) fs::permissions(root_ + folder, fs::perms::owner_all);
}

// ------------------------------------------------------- nested archives

// outer.zip holds a.txt and mid.zip; mid.zip holds b.txt and inner.zip;
// inner.zip holds c.txt. Each level is unpacked only within the depth.
TEST_F(SearchRunTest, ArchivesInsideArchivesAreUnpackedDownToTheDepthAndNamedByTheirChain) {
  const std::string stage = MakeTempFolder();
  // Archives given by a bare name land in the staging folder, because the command changes into it
  // first. So they are built from the inside out, and just outer.zip, with its absolute path, ends
  // up in the searched tree.
  const auto zipIn = [&](const std::string& archive, const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += " " + Quoted(name);
    const std::string command = "cd " + Quoted(stage) + " && zip -q -X " + Quoted(archive) + list + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  };
  Write("c.txt", "abc\n", stage);
  zipIn("inner.zip", {"c.txt"});
  Write("b.txt", "abc\n", stage);
  zipIn("mid.zip", {"b.txt", "inner.zip"});
  Write("a.txt", "abc\n", stage);
  const std::string outer = Dir() + "outer.zip";
  zipIn(outer, {"a.txt", "mid.zip"});
  fs::remove_all(stage);
  live_.searchZip = true;

  struct Case {
    int depth;
    std::vector<std::pair<std::string, std::string>> rows;  // title's file name and Directory
  };
  // A nested archive is named by its own name followed by where it lies, and each level wraps the
  // one before. The rows' Directory holds this chain, and RowTitle puts the member's name in front
  // in the same form.
  const std::string mid = "mid.zip (in " + outer + ")";
  const std::string inner = "inner.zip (in " + mid + ")";
  const Case cases[] = {
      {0, {{"a.txt", outer}}},
      {1, {{"a.txt", outer}, {"b.txt", mid}}},
      {2, {{"a.txt", outer}, {"b.txt", mid}, {"c.txt", inner}}},
      {5, {{"a.txt", outer}, {"b.txt", mid}, {"c.txt", inner}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    SearchRunInput input = Ordinary("*.TXT");
    input.nestedArchiveDepth = c.depth;
    // Depth 0 unpacks outer.zip alone, and each further step opens one more level. Depth 5 exceeds
    // the two nested levels there are and gives the same rows as 2.
    Execute(input);
    std::vector<std::pair<std::string, std::string>> seen;
    for (const ResultRow& row : rows_) {
      seen.emplace_back(row.FileName, row.Directory);
      EXPECT_EQ(RowTitle(row), row.FileName + " (in " + row.Directory + ")");
      EXPECT_TRUE(fs::exists(row.ExtractedPath)) << row.ExtractedPath;  // kept for the viewer
    }
    EXPECT_EQ(seen, c.rows);
  }
  // The rows left here are those of the last case, so the last one is c.txt from the innermost
  // archive.
  EXPECT_EQ(RowTitle(rows_.back()), "c.txt (in inner.zip (in mid.zip (in " + outer + ")))");
}

// The run's cap counts every level: while an inner archive is unpacked,
// the whole outer folder still stands on disk.
TEST_F(SearchRunTest, TheRunsCapCountsTheFoldersAboveANestedArchive) {
  const std::string stage = MakeTempFolder();
  Write("inner.txt", "abc\n", stage);
  Write("big.bin", std::string(50000, 'x'), stage);
  ASSERT_EQ(std::system(("cd " + Quoted(stage) + " && zip -q -X inner.zip inner.txt && zip -q -X " +
                         Quoted(Dir() + "outer.zip") + " inner.zip big.bin >/dev/null").c_str()), 0);
  fs::remove_all(stage);
  live_.searchZip = true;
  SearchRunInput input = Ordinary("*.TXT");
  input.runUnpackCap = 1000000;
  input.nestedArchiveDepth = 1;
  const std::vector<uint64_t> allowances = AllowancesOfRuns(input);
  ASSERT_EQ(allowances.size(), 2u);
  EXPECT_EQ(allowances[0], 1000000u);
  // An upper bound and not an exact value, because inner.zip itself lies in the outer folder too
  // and its size depends on the zip command. big.bin counts with its 50000 unpacked bytes,
  // although it fits no mask and gets no row.
  EXPECT_LE(allowances[1], 1000000u - 50000u);
  ASSERT_EQ(rows_.size(), 1u);
  EXPECT_EQ(rows_[0].FileName, "inner.txt");
}

}  // namespace
