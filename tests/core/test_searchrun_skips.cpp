// What a run leaves out on purpose: each rule's rows, its words in the
// summary and its place in Files Not Searched, on one thread and on several
// alike; the rows of a search with Git's rules against git ls-files; the
// limits on archive members; and a default run that leaves nothing out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/search/searchrun.h"
#include "core/text/textutil.h"
#include "git_repo.h"

using namespace gleaner;

namespace gleaner {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// NotSearchedFile. With it, a failed comparison of two lists shows paths and reasons instead of
// raw bytes.
void PrintTo(const NotSearchedFile& file, std::ostream* out) { *out << file.path << " (" << file.reason << ")"; }
}  // namespace gleaner

namespace {

// The rows are a set because the order in which threads deliver them must not matter; the list of
// files not searched stays a vector, so its order is compared as well.
struct Outcome {
  std::set<std::string> rows;  // paths from the root; a member as "archive:member"
  std::string summary;         // from " searched" up to " - "
  std::vector<NotSearchedFile> notSearched;
};

// Runs one whole search and reduces it to what the tests compare. The root must end in a slash,
// since its length is cut off the front of each row's directory to leave a relative path. The
// input is taken by value, so the defaults filled in here don't reach the caller's copy.
Outcome Search(const std::string& root, SearchRunInput input, int threads) {
  MainGlobals globals;
  InitMainGlobals(globals);
  Outcome outcome;
  SearchRunHooks hooks;
  hooks.rowFound = [&](const ResultRow& row) {
    // The minimum keeps substr from throwing if a directory is shorter than the root; such a row
    // gets an empty directory.
    const std::string directory = row.Directory.substr(std::min(row.Directory.size(), root.size()));
    // A row with an extracted path is an archive member and its directory names the archive, which
    // gives "pack.zip:small.txt". Other directories already end in a slash.
    outcome.rows.insert(row.ExtractedPath.empty() ? directory + row.FileName : directory + ":" + row.FileName);
  };
  hooks.readOptions = [] {
    LiveOptions live;
    live.searchZip = true;
    return live;
  };
  hooks.extract = [](const std::string& archive, const std::string& folder) {
    // -o overwrites without asking, which would otherwise block the test, and -j drops the folders
    // stored in the archive, so members land directly in the target folder. Any exit status but 0
    // counts as a failed extraction.
    const std::string command = "unzip -o -j -qq '" + archive + "' -d '" + folder + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  };
  SearchRun run(globals, hooks);
  input.startDirectory = root;
  input.threads = threads;
  if (input.searchPattern.empty()) input.searchPattern = "needle";
  if (input.fileSpec.empty()) input.fileSpec = "*.*";
  const SearchRunResult result = run.Execute(input);
  // If " searched" is missing, substr throws and the test fails. If only " - " is missing, the
  // count becomes huge and the rest of the summary is taken.
  const size_t from = result.summary.find(" searched");
  outcome.summary = result.summary.substr(from, result.summary.find(" - ") - from);
  outcome.notSearched = run.NotSearched();
  // The temporary folders go only after the results have been copied into the outcome.
  for (const std::string& folder : globals.TempFolders) DeleteOnePath(folder);
  RemovePrivateTempPath(globals);
  return outcome;
}

// Sets the access time and the modification time alike. A failure throws, so a test of dates never
// goes on with the time the file was created.
void SetModified(const std::string& path, std::time_t when) {
  const utimbuf times{when, when};
  if (utime(path.c_str(), &times) != 0) throw std::runtime_error("utime failed");
}

// One option and what it should change. An empty notSearched list is compared only if the rows are
// complete; otherwise it means that the case doesn't check the list.
struct RuleCase {
  const char* name;
  std::function<void(SearchRunInput&)> set;
  std::set<std::string> rows;
  const char* summary;
  std::vector<NotSearchedFile> notSearched;  // paths from the root
};

// One tree, no work tree: a row per option.
TEST(SearchRunSkips, EachRuleLeavesOutItsOwnAndSaysSo) {
  fixture::TempFolder tree;
  tree.Write("a.txt", "needle\n");
  tree.Write(".hidden.txt", "needle\n");
  tree.Write(".dot/in.txt", "needle\n");
  tree.Write("node_modules/m.txt", "needle\n");
  tree.Write("src/node_modules/m.txt", "needle\n");
  tree.Write("x.egg-info/e.txt", "needle\n");
  tree.Write("big.txt", std::string(3000, 'x') + "needle\n");
  tree.Write("old.txt", "needle\n");
  tree.Write(".gitignore", "*.txt\n");  // no work tree: never read
  // The later pattern takes keep.log back in, so only ig/a.log falls to this file.
  tree.Write("ig/.ignore", "*.log\n!keep.log\n");
  tree.Write("ig/a.log", "needle\n");
  tree.Write("ig/keep.log", "needle\n");
  // One minute before the lower limit used below. big.txt gets midnight of 2 January 2030, exactly
  // the upper limit, so both files sit right at the edge of what is left out.
  SetModified(tree.Path("old.txt"), fixture::LocalTime(2001, 5, 4, 23, 59));
  SetModified(tree.Path("big.txt"), fixture::LocalTime(2030, 1, 2, 0, 0));
  // The rows of a search that leaves nothing out. .gitignore and ig/.ignore are searched too but
  // don't contain the word, so they give no row.
  const std::set<std::string> all = {"a.txt",     ".hidden.txt", ".dot/in.txt", "node_modules/m.txt",
                                     "src/node_modules/m.txt", "x.egg-info/e.txt", "big.txt", "old.txt",
                                     "ig/a.log",  "ig/keep.log"};
  const auto without = [&](std::initializer_list<const char*> gone) {
    std::set<std::string> rows = all;
    for (const char* path : gone) rows.erase(path);
    return rows;
  };
  const std::string root = tree.Root();

  // The expected lists are in the order of the walk: entries of a folder come before those deeper
  // down, so x.egg-info/ precedes src/node_modules/. A folder left out is one entry and counts
  // once, whatever it holds. In the excluded folders, blanks around a name are dropped, a plain
  // name applies at any depth, and an entry that matches nothing leaves no trace.
  const RuleCase cases[] = {
      {"defaults", [](SearchRunInput&) {}, all, " searched", {}},
      {"git rules outside a work tree", [](SearchRunInput& in) { in.skip.skipGitIgnored = true; }, all, " searched", {}},
      {"hidden", [](SearchRunInput& in) { in.skip.skipHidden = true; }, without({".hidden.txt", ".dot/in.txt"}),
       " searched (4 hidden)",
       {{root + ".gitignore", "hidden"}, {root + ".hidden.txt", "hidden"}, {root + ".dot/", "hidden"},
        {root + "ig/.ignore", "hidden"}}},
      {"excluded folders",
       [](SearchRunInput& in) { in.skip.excludeFolders = " node_modules/ ; *.egg-info/;/nothing"; },
       without({"node_modules/m.txt", "src/node_modules/m.txt", "x.egg-info/e.txt"}),
       " searched (3 excluded folders)",
       {{root + "node_modules/", "excluded folder"}, {root + "x.egg-info/", "excluded folder"},
        {root + "src/node_modules/", "excluded folder"}}},
      {".ignore files", [](SearchRunInput& in) { in.skip.skipDotIgnore = true; }, without({"ig/a.log"}),
       " searched (1 ignored by .ignore files)", {{root + "ig/a.log", "ignored by .ignore files"}}},
      {"largest size",
       [](SearchRunInput& in) {
         // The bytes decide and the KB value only supplies the words, so both must be set to the
         // same limit. big.txt has 3000 + 7 bytes, over 2048.
         in.limits.maxBytes = 2048;
         in.limitsShown.maxSizeKB = 2;
       },
       without({"big.txt"}), " searched (1 over 2 KB)", {{root + "big.txt", "over 2 KB"}}},
      {"smallest size",
       [](SearchRunInput& in) {
         // Twelve files are in the tree and only big.txt is large enough, which leaves 11. The two
         // ignore files count although they hold no match, because size is judged before content.
         in.limits.minBytes = 2048;
         in.limitsShown.minSizeKB = 2;
       },
       {"big.txt"}, " searched (11 under 2 KB)", {}},
      {"dates, both ends inclusive",
       [](SearchRunInput& in) {
         // The lower limit is the first moment kept. The upper one is the first moment no longer
         // kept, midnight after the last day, so the summary shows 2030-01-01 while the limit is 2
         // January.
         in.limits.notBefore = fixture::LocalTime(2001, 5, 5, 0, 0);
         in.limits.notAfter = fixture::LocalTime(2030, 1, 2, 0, 0);
         in.limitsShown.modifiedAfter = "2001-05-05";
         in.limitsShown.modifiedBefore = "2030-01-01";
       },
       without({"old.txt", "big.txt"}), " searched (1 modified before 2001-05-05, 1 modified after 2030-01-01)",
       {{root + "old.txt", "modified before 2001-05-05"}, {root + "big.txt", "modified after 2030-01-01"}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchRunInput input;
    c.set(input);
    const Outcome one = Search(root, input, 1);
    EXPECT_EQ(one.rows, c.rows);
    EXPECT_EQ(one.summary, c.summary);
    // The smallest size case has fewer rows and no list, so it is the one case whose list goes
    // unchecked here.
    if (!c.notSearched.empty() || c.rows == all) {
      EXPECT_EQ(one.notSearched, c.notSearched);
    }
    // Compared with the run on one thread, so even the order of the list must not depend on which
    // thread finishes first.
    const Outcome many = Search(root, input, 4);
    EXPECT_EQ(many.rows, one.rows) << "several threads";
    EXPECT_EQ(many.summary, one.summary) << "several threads";
    EXPECT_EQ(many.notSearched, one.notSearched) << "several threads";
  }
}

// Files Not Searched lists the unreadable files as the run met them, then
// what was left out, rule by rule.
TEST(SearchRunSkips, FilesNotSearchedGroupsWhatWasLeftOutByRule) {
  fixture::GitRepo repo;
  repo.Tree().Write(".gitignore", "*.o\n");
  repo.Tree().Write("a/.h.txt", "needle\n");
  repo.Tree().Write("a/x.o", "needle\n");
  repo.Tree().Write("b/.h.txt", "needle\n");
  repo.Tree().Write("b/y.o", "needle\n");
  repo.Tree().Write("b/z.txt", "needle\n");
  SearchRunInput input;
  input.skip.skipGitIgnored = true;
  input.skip.skipHidden = true;
  const std::string& root = repo.Root();
  for (const int threads : {1, 3}) {
    const Outcome outcome = Search(root, input, threads);
    // ".git" is hidden before it is Git's: the first rule that applies counts.
    EXPECT_EQ(outcome.summary, " searched (2 ignored by Git rules, 4 hidden)");
    const std::vector<NotSearchedFile> expected = {
        {root + "a/x.o", "ignored by Git rules"}, {root + "b/y.o", "ignored by Git rules"},
        {root + ".gitignore", "hidden"},         {root + ".git/", "hidden"},
        {root + "a/.h.txt", "hidden"},           {root + "b/.h.txt", "hidden"}};
    // The order counts: Git's group comes first, as in the summary, although .gitignore and .git/
    // lie higher in the tree. b/z.txt is searched and so is not listed.
    EXPECT_EQ(outcome.notSearched, expected);
  }
}

// The rows of a search with Git's rules are those of the same search over
// the files git ls-files -co --exclude-standard lists.
TEST(SearchRunSkips, GitRulesGiveTheRowsOfGitsOwnList) {
  fixture::GitRepo repo;
  fixture::TempFolder& tree = repo.Tree();
  // The comment line holds the word so that the ignore file itself gives a row, as Git lists it
  // too. "/build/" holds only at the top, so src/build/in.c stays, and "!gen-keep.c" wins over
  // "gen-*" because it comes later.
  tree.Write(".gitignore", "# needle\n*.o\n/build/\ngen-*\n!gen-keep.c\n**/cache/\n");
  tree.Write("src/a.c", "needle\n");
  tree.Write("src/a.o", "needle\n");
  tree.Write("src/gen-x.c", "needle\n");
  tree.Write("src/gen-keep.c", "needle\n");
  tree.Write("build/out.c", "needle\n");
  tree.Write("src/build/in.c", "needle\n");
  tree.Write("deep/er/cache/c.c", "needle\n");
  tree.Write("deep/.gitignore", "# needle\n*.h\n!keep.h\ner/\n");
  tree.Write("deep/k.h", "needle\n");
  tree.Write("deep/keep.h", "needle\n");
  tree.Write("docs/.gitignore", "# needle\n*\n!*/\n!*.md\n");
  tree.Write("docs/x/readme.md", "needle\n");
  tree.Write("docs/x/notes.txt", "needle\n");
  tree.Write("tracked.txt", "needle\n");
  tree.Write(".git/info/exclude", "*.tmp\n");
  tree.Write("t.tmp", "needle\n");
  repo.Git("add tracked.txt src/a.c");
  // The name and address are passed on the command line so that the commit works without any Git
  // configuration on the machine.
  repo.Git("-c user.name=t -c user.email=t@t commit -q -m t");

  // Both the tracked files (-c) and the untracked ones not ignored (-o). Each file listed must
  // contain the word, or the list and the rows would differ for a reason unrelated to the rules.
  const std::set<std::string> listed = repo.LsFiles("-co --exclude-standard");
  SearchRunInput input;
  input.skip.skipGitIgnored = true;
  for (const int threads : {1, 0}) {
    EXPECT_EQ(Search(repo.Root(), input, threads).rows, listed) << threads << " threads";
  }
  // From a folder below the top, the rules above it still hold.
  std::set<std::string> belowDeep;
  for (const std::string& path : listed) {
    // Five is the length of "deep/": the path "deep/keep.h" becomes "keep.h", as rows are relative
    // to the folder searched.
    if (path.rfind("deep/", 0) == 0) belowDeep.insert(path.substr(5));
  }
  EXPECT_EQ(Search(repo.Root() + "deep/", input, 1).rows, belowDeep);
}

// An archive's members are judged by their unpacked size and stored time;
// the archive itself is collected whatever its own.
TEST(SearchRunSkips, ArchiveMembersMeetTheLimitsByTheirOwnSizeAndTime) {
  // The members are made in a folder of their own, so that the search of the other tree meets them
  // only inside the archive.
  fixture::TempFolder stage;
  stage.Write("small.txt", "needle\n");
  // 5007 bytes unpacked, over the limit of 4096, but a run of equal letters packs to far less.
  // Judging by the packed size would let it through.
  stage.Write("large.txt", std::string(5000, 'x') + "needle\n");
  stage.Write("old.txt", "needle\n");
  SetModified(stage.Path("small.txt"), fixture::LocalTime(2020, 6, 1, 12, 0));
  SetModified(stage.Path("large.txt"), fixture::LocalTime(2020, 6, 1, 12, 0));
  SetModified(stage.Path("old.txt"), fixture::LocalTime(1999, 6, 1, 12, 0));
  fixture::TempFolder tree;
  // Changing into the folder first stores bare names without a path. -X leaves out the extra
  // attributes, so the time comes from the basic entry of each member.
  const std::string zip = "cd '" + stage.Root() + "' && zip -q -X '" + tree.Root() +
                          "pack.zip' small.txt large.txt old.txt >/dev/null 2>&1";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  SearchRunInput input;
  input.limits.maxBytes = 4096;
  input.limits.notBefore = fixture::LocalTime(2000, 1, 1, 0, 0);
  // Filled by position: no smallest size, 4 KB as the largest, the earliest date and no latest
  // one. These are only the words for the two limits set above.
  input.limitsShown = {0, 4, "2000-01-01", ""};
  const Outcome outcome = Search(tree.Root(), input, 1);
  EXPECT_EQ(outcome.rows, (std::set<std::string>{"pack.zip:small.txt"}));
  EXPECT_EQ(outcome.summary, " searched (1 over 4 KB, 1 modified before 2000-01-01)");
}

}  // namespace
