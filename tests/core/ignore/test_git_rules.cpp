// The walk's Git rules against Git's own verdict: each row a small work
// tree made by the real git, every path checked with git check-ignore and
// git ls-files -o -i --exclude-standard, and with what the walk reports.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/walk/treescan.h"
#include "core/walk/walk_rules.h"
#include "core/git_repo.h"

using namespace gleaner;

namespace {

struct Row {
  const char* rule;  // what the row shows, for the failure message
  std::vector<std::pair<std::string, std::string>> files;  // path, content (ignore files among them)
  std::vector<std::pair<std::string, bool>> paths;         // path, left out?
  std::string infoExclude = "";                               // .git/info/exclude
  std::string userExcludes = "";                               // the user's global file
  std::string start = "";                                  // the search's start below the top
  bool git = true;                                         // false: no work tree at all
};

// The files a walk from START reports, from the top, with the rules on.
std::set<std::string> Reported(const std::string& top, const std::string& start, WalkSkipOptions options) {
  TTreeScanner scanner;
  scanner.InitialDirectory = top + start;
  scanner.FileMask = "*";
  scanner.Rules = WalkRules::Make(options, WalkStart(scanner.InitialDirectory));
  std::set<std::string> files;
  scanner.OnFileFound = [&](TTreeScanner& s) { files.insert(s.FileFound().substr(top.size())); };
  scanner.Scan();
  return files;
}

WalkSkipOptions GitOnly() {
  WalkSkipOptions options;
  options.skipGitIgnored = true;
  return options;
}

std::vector<Row> Rows() {
  return {
      {"hello.*", {{".gitignore", "hello.*\n"}, {"hello.txt", ""}, {"a/hello.java", ""}},
       {{"hello.txt", true}, {"a/hello.java", true}}},
      {"/hello.*", {{".gitignore", "/hello.*\n"}, {"hello.txt", ""}, {"a/hello.java", ""}},
       {{"hello.txt", true}, {"a/hello.java", false}}},
      {"doc/frotz/", {{".gitignore", "doc/frotz/\n"}, {"doc/frotz/f.txt", ""}, {"a/doc/frotz/f.txt", ""}},
       {{"doc/frotz/f.txt", true}, {"a/doc/frotz/f.txt", false}}},
      {"frotz/", {{".gitignore", "frotz/\n"}, {"b/frotz/f.txt", ""}, {"c/frotz", ""}},
       {{"b/frotz/f.txt", true}, {"c/frotz", false}}},
      {"foo/*", {{".gitignore", "foo/*\n"}, {"foo/bar/hello.c", ""}, {"foo.c", ""}},
       {{"foo/bar/hello.c", true}, {"foo.c", false}}},
      {"build/ then !build/keep.txt", {{".gitignore", "build/\n!build/keep.txt\n"}, {"build/keep.txt", ""}},
       {{"build/keep.txt", true}}},
      {"root vmlinux*, !/vmlinux* deeper",
       {{".gitignore", "vmlinux*\n"}, {"arch/foo/kernel/.gitignore", "!/vmlinux*\n"}, {"vmlinux", ""},
        {"arch/foo/kernel/vmlinux.lds.S", ""}},
       {{"vmlinux", true}, {"arch/foo/kernel/vmlinux.lds.S", false}}},
      {"**/foo3/bar3", {{".gitignore", "**/foo3/bar3\n"}, {"k/foo3/bar3", ""}, {"k/foo3/q/bar3", ""}},
       {{"k/foo3/bar3", true}, {"k/foo3/q/bar3", false}}},
      {"ab/**/b.txt",
       {{".gitignore", "ab/**/b.txt\n"}, {"ab/b.txt", ""}, {"ab/x/y/b.txt", ""}, {"ab/x/c.txt", ""}},
       {{"ab/b.txt", true}, {"ab/x/y/b.txt", true}, {"ab/x/c.txt", false}}},
      {"sp\\ , trail.txt   ", {{".gitignore", "sp\\ \ntrail.txt   \n"}, {"sp ", ""}, {"sp", ""}, {"trail.txt", ""}},
       {{"sp ", true}, {"sp", false}, {"trail.txt", true}}},
      {"\\#hash.txt, \\!important!.txt",
       {{".gitignore", "# a comment\n\\#hash.txt\n\\!important!.txt\n"}, {"#hash.txt", ""}, {"!important!.txt", ""},
        {"plain.txt", ""}},
       {{"#hash.txt", true}, {"!important!.txt", true}, {"plain.txt", false}}},
      {"*, !*/, !*.c in wl/", {{"wl/.gitignore", "*\n!*/\n!*.c\n"}, {"wl/sub/c.c", ""}, {"wl/b.h", ""}},
       {{"wl/sub/c.c", false}, {"wl/b.h", true}}},
      {"*.[oa] in info/exclude, *.bak in the user's file", {{"src/x.o", ""}, {"glob.bak", ""}, {"src/x.c", ""}},
       {{"src/x.o", true}, {"glob.bak", true}, {"src/x.c", false}}, "*.[oa]\n", "*.bak\n"},
      {"root *.out, search from sub/", {{".gitignore", "*.out\n"}, {"sub/deeper/gen.out", ""}, {"sub/keep.c", ""}},
       {{"sub/deeper/gen.out", true}, {"sub/keep.c", false}}, "", "", "sub/"},
      {"CR LF lines, a BOM, blank lines",
       {{".gitignore", "\xEF\xBB\xBF*.tmp\r\n\r\n/only-top.txt\r\n"}, {"x.tmp", ""}, {"only-top.txt", ""},
        {"d/only-top.txt", ""}},
       {{"x.tmp", true}, {"only-top.txt", true}, {"d/only-top.txt", false}}},
      {"no .git, .gitignore of *.log", {{".gitignore", "*.log\n"}, {"a.log", ""}}, {{"a.log", false}}, "", "", "",
       false},
  };
}

TEST(GitRules, EachRowAsGitItselfDecides) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.rule);
    fixture::GitRepo repo(row.git);
    for (const auto& [path, content] : row.files) repo.Tree().Write(path, content);
    if (!row.infoExclude.empty()) repo.Tree().Write(".git/info/exclude", row.infoExclude);
    if (!row.userExcludes.empty()) repo.WriteUserExcludes(row.userExcludes);

    const std::set<std::string> reported = Reported(repo.Root(), row.start, GitOnly());
    const std::set<std::string> gitIgnored =
        row.git ? repo.LsFiles("-o -i --exclude-standard") : std::set<std::string>{};
    for (const auto& [path, skipped] : row.paths) {
      SCOPED_TRACE(path);
      if (row.git) {
        EXPECT_EQ(repo.CheckIgnore(path), skipped) << "git check-ignore";
        EXPECT_EQ(gitIgnored.count(path) == 1, skipped) << "git ls-files -o -i";
      }
      EXPECT_EQ(reported.count(path) == 0, skipped) << "the walk";
    }
    EXPECT_EQ(reported.count(".git/HEAD"), 0u) << ".git itself is never searched";
  }
}

// A link to a folder is a file to Git, so "linkeddir/" does not meet it;
// the walk never enters a link to a folder, and its rules agree with Git.
TEST(GitRules, AFolderOnlyPatternDoesNotMeetALinkToAFolder) {
  fixture::GitRepo repo;
  repo.Tree().Write(".gitignore", "linkeddir/\n");
  repo.Tree().Write("target/x.txt", "");
  repo.Tree().Link("target", "linkeddir");
  EXPECT_FALSE(repo.CheckIgnore("linkeddir"));
  EXPECT_EQ(repo.LsFiles("-o -i --exclude-standard").count("linkeddir"), 0u);

  const auto rules = WalkRules::Make(GitOnly(), repo.Root());
  const int fd = open(repo.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  NameTally tally;
  const FolderRulesPtr top = rules->Enter(nullptr, fd, repo.Root(), tally);
  close(fd);
  EXPECT_FALSE(rules->RuleFor(top.get(), repo.Root(), "linkeddir", false));
  EXPECT_EQ(rules->RuleFor(top.get(), repo.Root(), "linkeddir", true), NameRule::GitIgnored);
}

// A .gitignore that cannot be read (here a link, which Git refuses to
// follow in a work tree, as the walk does) is told, and its folder is
// walked as if it had none.
TEST(GitRules, AnUnreadableGitignoreIsToldAndItsFolderSearchedAsIfItHadNone) {
  fixture::GitRepo repo;
  repo.Tree().Write("rules.txt", "*.log\n");
  repo.Tree().Write("sub/a.log", "");
  repo.Tree().Link("../rules.txt", "sub/.gitignore");
  EXPECT_FALSE(repo.CheckIgnore("sub/a.log"));

  TTreeScanner scanner;
  scanner.InitialDirectory = repo.Root();
  scanner.FileMask = "*";
  scanner.Rules = WalkRules::Make(GitOnly(), repo.Root());
  std::set<std::string> files;
  std::vector<std::string> told;
  scanner.OnFileFound = [&](TTreeScanner& s) { files.insert(s.FileFound().substr(repo.Root().size())); };
  scanner.OnDirectoryListed = [&](TTreeScanner& s) {
    for (const auto& unreadable : s.Skipped().unreadableRules) told.push_back(unreadable.path);
  };
  scanner.Scan();
  EXPECT_EQ(files.count("sub/a.log"), 1u);
  EXPECT_EQ(told, std::vector<std::string>{repo.Root() + "sub/.gitignore"});
}

// The user's excludes file named by core.excludesFile, "~/" and all, and a
// work tree whose .git is a file naming the repository elsewhere.
TEST(GitRules, ConfiguredExcludesFileAndAGitFileAreRead) {
  fixture::GitRepo repo;
  repo.Git("config core.excludesFile '~/my-ignores'");
  fixture::TempFolder elsewhere;
  std::ofstream(std::string(getenv("HOME")) + "/my-ignores") << "*.swp\n";
  repo.Tree().Write("a.swp", "");
  repo.Tree().Write("a.c", "");
  ASSERT_TRUE(repo.CheckIgnore("a.swp"));
  EXPECT_EQ(Reported(repo.Root(), "", GitOnly()), (std::set<std::string>{"a.c"}));

  // The same tree with its repository moved away and a .git file left.
  const std::string moved = elsewhere.Root() + "repo.git";
  std::filesystem::rename(repo.Root() + ".git", moved);
  repo.Tree().Write(".git", "gitdir: " + moved + "\n");
  ASSERT_TRUE(repo.CheckIgnore("a.swp"));
  EXPECT_EQ(Reported(repo.Root(), "", GitOnly()), (std::set<std::string>{"a.c"}));
}

}  // namespace
