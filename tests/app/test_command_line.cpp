// Gleaner started from a command line: the fields it puts in the window, a
// search run at once, and the search run without a window whose export
// equals what pressing Search and exporting gives, with grep's exit codes.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>
#include <iterator>

#include "app/StartArguments.h"
#include "app/finished_program.h"
#include "core/cli/command_line.h"
#include "core/git_repo.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

class CommandLineTest : public SearchWindowTest {
 protected:
  // Runs the program with ARGUMENTS and no window system at all: no display,
  // no platform plugin named, so a window made by mistake fails the run.
  // TEMPORARY, when given, is the system's temporary folder the run sees.
  Finished Run(const QStringList& arguments, const std::string& temporary = {}) const {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path()));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(cache.path()));
    if (!temporary.empty()) environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(GLEANER_PROGRAM), arguments);
    return Collect(program);
  }
  std::string Read(const std::string& path) const {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  QString Tree() const { return QString::fromStdString(tree.path()); }
  QString Out(const char* name) const { return QString::fromStdString(output.path() + "/" + name); }

  TempDir config;
  TempDir cache;  // where indexes go
  TempDir output;
};

TEST_F(CommandLineTest, HeadlessRunsGiveGrepsExitCodes) {
  Write("a.txt", "alpha\nBeta\n");
  Write("sub/b.txt", "beta\n");
  const struct {
    QStringList arguments;
    int exitCode;
    const char* said;  // on stdout or stderr
  } cases[] = {
      {{Tree(), "--search", "beta", "--run", "--export", Out("found.csv")}, 0, ""},
      {{Tree(), "--search", "nowhere", "--run", "--export", Out("none.csv")}, 1, ""},
      {{Tree(), "--search", "[", "--run", "--export", Out("bad.csv")}, 2, "Regular Expression Error"},
      {{Tree(), "--search", "*", "--run", "--export", Out("op.csv")}, 2, "gleaner: "},
      {{Tree() + "/missing", "--search", "x", "--run", "--export", Out("m.csv")}, 2, "not a folder"},
      {{Tree(), "--search", "beta", "--run", "--export", Tree() + "/no/such/dir/x.csv"}, 2, "Cannot write"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{Tree(), "--search", "x", "--export", Out("x.csv")}, 2, "--export needs --run"},
      {{"--help"}, 0, "Usage: gleaner [DIR]"},
      // A window where there is no display is refused before Qt aborts.
      {{Tree(), "--search", "beta", "--run"}, 2, "gleaner: no display: use --export FILE for a search without a window"},
      {{}, 2, "gleaner: no display: use --export FILE"},
      {{"-style"}, 2, "option -style needs a value"},
      {{"--version"}, 0, "gleaner "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Finished finished = Run(c.arguments);
    EXPECT_EQ(finished.exitCode, c.exitCode) << finished.err;
    EXPECT_NE((finished.out + finished.err).find(c.said), std::string::npos) << finished.out << finished.err;
  }
  // Nothing found still writes the export, with its header only.
  EXPECT_EQ(Read(Out("none.csv").toStdString()), "Record,File Name,Directory,Matches,Type,Size,Date/Time,Line,Text\r\n");
  EXPECT_FALSE(QFile::exists(Out("bad.csv")));
}

TEST_F(CommandLineTest, HeadlessRowsAreThoseOfPressingSearchInEveryFormat) {
  Write("a.txt", "alpha beta\nBeta\n");
  Write("sub/b.dat", std::string("\x01\x02 beta \x03", 10));
  Write("sub/c.txt", "gamma\nbetas\n");
  Write("skip.log", "beta\n");
  frm->chkInclSub->setChecked(true);
  frm->chkWord->setChecked(true);
  Search("beta", "*.txt,*.dat");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 2);  // whole words: not "betas"

  for (const char* name : {"r.csv", "r.tsv", "r.jsonl"}) {
    SCOPED_TRACE(name);
    const std::string windowFile = output.path() + "/window-" + name;
    ASSERT_EQ(frm->ExportToFile(QString::fromStdString(windowFile), *ExportFormatForName(name)).status,
              ExportStatus::Written);
    const Finished finished = Run({Tree(), "--masks", "*.txt,*.dat", "--search", "beta", "--subdirs", "--word",
                                   "--run", "--export", Out(name)});
    ASSERT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_EQ(Read(Out(name).toStdString()), Read(windowFile));
  }
  // The page tells the search and marks the matches.
  ASSERT_EQ(Run({Tree(), "--masks", "*.txt", "--search", "beta", "--run", "--export", Out("r.html")}).exitCode, 0);
  const std::string page = Read(Out("r.html").toStdString());
  EXPECT_NE(page.find("Search for &quot;beta&quot;"), std::string::npos);
  EXPECT_NE(page.find("<mark>Beta</mark>"), std::string::npos);
}

TEST_F(CommandLineTest, WhatCouldNotBeSearchedIsToldWrittenAndCountedAsGrepDoes) {
  Write("good.txt", "needle\n");
  // Reading the process's own memory at offset 0 fails, whoever runs it.
  fs::create_symlink("/proc/self/mem", tree.path() + "/failing.txt");
  Write("bad.zip", "PK\x03\x04 not really an archive");
  Write("z/member.txt", "needle\n");
  fs::create_symlink("member.txt", tree.path() + "/z/link.txt");
  Zip("z", "-y ../links.zip member.txt link.txt");
  const std::string failing = tree.path() + "/failing.txt";
  const std::string bad = tree.path() + "/bad.zip";
  const std::string links = tree.path() + "/links.zip";
  const struct {
    const char* text;
    int exitCode;
  } cases[] = {
      {"needle", 0},   // found: what could not be read does not change grep's 0
      {"nowhere", 2},  // nothing found, and something could not be searched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Finished finished =
        Run({Tree(), "--search", c.text, "--zip", "--run", "--export", Out("r.jsonl"), "--no-config"});
    EXPECT_EQ(finished.exitCode, c.exitCode) << finished.err;
    EXPECT_NE(finished.err.find("gleaner: " + failing + ": An input/output error\n"), std::string::npos)
        << finished.err;
    EXPECT_NE(finished.err.find("gleaner: " + bad + ": "), std::string::npos) << finished.err;
    EXPECT_NE(finished.err.find("gleaner: " + links + ": "), std::string::npos) << finished.err;
    EXPECT_NE(finished.err.find("link.txt\": skipped, it is a symbolic link"), std::string::npos) << finished.err;
    const std::string records = Read(Out("r.jsonl").toStdString());
    EXPECT_NE(records.find("{\"kind\":\"not_searched\",\"path\":\"" + failing +
                           "\",\"reason\":\"An input/output error\"}\n"),
              std::string::npos)
        << records;
    EXPECT_NE(records.find("{\"kind\":\"not_searched\",\"path\":\"" + bad + "\""), std::string::npos);
  }
  ASSERT_EQ(Run({Tree(), "--search", "needle", "--run", "--export", Out("r.html")}).exitCode, 0);
  const std::string page = Read(Out("r.html").toStdString());
  EXPECT_NE(page.find("<h2>Not searched</h2>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>" + failing + "</td><td>An input/output error</td></tr>"), std::string::npos) << page;
  // Without anything unreadable, nothing found is still 1, and the page has no such section.
  fs::remove(failing);
  fs::remove(bad);
  fs::remove(links);
  EXPECT_EQ(Run({Tree(), "--search", "nowhere", "--run", "--export", Out("r.html")}).exitCode, 1);
  EXPECT_EQ(Read(Out("r.html").toStdString()).find("Not searched"), std::string::npos);
}

// Only a run that may unpack (archives, documents) makes a private folder:
// one that unpacks nothing leaves the system's temporary folder as it found
// it, the folder a killed run abandoned there included, while one that
// unpacks removes that folder before it makes its own, and leaves nothing
// of its own either.
TEST_F(CommandLineTest, OnlyARunThatMayUnpackMakesAPrivateFolder) {
  Write("top.txt", "needle\n");
  Write("z/member.txt", "needle\n");
  Zip("z", "../inner.zip member.txt");
  const struct {
    const char* what;
    QStringList options;
    bool abandonedLeft;
  } cases[] = {
      {"a plain search", {}, true},
      {"a search in archives", {"--zip"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temporary;
    const std::string abandoned = temporary.path() + "/gleaner-AbCdEf";
    fs::create_directory(abandoned);
    std::ofstream(abandoned + "/gleaner.lock") << "1\n";
    const Finished finished =
        Run(QStringList{Tree(), "--search", "needle", "--run", "--export", Out("r.jsonl"), "--no-config"} +
                c.options,
            temporary.path());
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_EQ(fs::exists(abandoned), c.abandonedLeft);
    EXPECT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()),
              c.abandonedLeft ? 1 : 0);
  }
}

TEST_F(CommandLineTest, TheExportsOwnTargetInTheTreeIsNotSearched) {
  Write("a.txt", "needle\n");
  tree.Make("out");
  const QString target = Tree() + "/out/needle.csv";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const Finished finished = Run({Tree(), "--search", "needle", "--subdirs", "--run", "--export", target});
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    const std::string written = Read(target.toStdString());
    EXPECT_NE(written.find("a.txt"), std::string::npos) << written;
    EXPECT_EQ(written.find("needle.csv"), std::string::npos) << "the old export was searched:\n" << written;
    if (run == 1) {
      EXPECT_NE(finished.err.find("out/needle.csv: input file is also the output"), std::string::npos) << finished.err;
    }
  }
  // The old export alone matching is no find.
  EXPECT_EQ(Run({Tree() + "/out", "--search", "needle", "--run", "--export", target}).exitCode, 1);
}

TEST_F(CommandLineTest, QtsOwnOptionsReachQt) {
  // Qt itself refuses a platform it has no plugin for: the option got there.
  const Finished finished = Run({"-platform", "no-such-platform", Tree()});
  EXPECT_NE(finished.exitCode, 0);
  EXPECT_NE(finished.err.find("no-such-platform"), std::string::npos) << finished.err;
  EXPECT_EQ(finished.err.find("unknown option"), std::string::npos) << finished.err;
}

TEST_F(CommandLineTest, TheExportGoesToStandardOutputInTheFormatNamed) {
  Write("a.txt", "alpha beta\n");
  const std::string file = output.path() + "/r.jsonl";
  ASSERT_EQ(Run({Tree(), "--search", "beta", "--run", "--export", QString::fromStdString(file)}).exitCode, 0);
  const Finished finished = Run({Tree(), "--search", "beta", "--run", "--export", "-", "--format", "jsonl"});
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  EXPECT_EQ(finished.out, Read(file));
  EXPECT_NE(finished.out.find("\"kind\":\"match\""), std::string::npos) << finished.out;
}

// An indexed folder's export is the plain search's, byte for byte, before
// and after a change; the index's word goes to stderr only.
TEST_F(CommandLineTest, TheExportUsesTheIndexAndWritesThePlainRows) {
  Write("a.txt", "alpha beta\n");
  Write("sub/b.txt", "gamma\n");
  const Finished built = Run({"--index", Tree()});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  EXPECT_NE(built.err.find("indexed"), std::string::npos) << built.err;
  for (int change = 0; change < 2; ++change) {
    const Finished indexed = Run({Tree(), "--search", "beta", "--subdirs", "--run", "--export", "-", "--format", "csv"});
    const Finished plain =
        Run({Tree(), "--search", "beta", "--subdirs", "--run", "--no-index", "--export", "-", "--format", "csv"});
    EXPECT_EQ(indexed.exitCode, 0) << indexed.err;
    EXPECT_NE(indexed.err.find("searched with the index"), std::string::npos) << indexed.err;
    EXPECT_EQ(plain.err, "");
    // The summary holds the elapsed time: the rows are what must agree.
    auto rows = [](const std::string& csv) { return csv.substr(0, csv.rfind("\nsummary")); };
    EXPECT_EQ(rows(indexed.out), rows(plain.out));
    EXPECT_NE(indexed.out.find("a.txt"), std::string::npos);
    Write("sub/b.txt", "gamma beta\n");
  }
  const Finished refused = Run({"--index", Tree(), "--search", "x"});
  EXPECT_EQ(refused.exitCode, 2);
}

// The options of what a search leaves out reach a search without a window;
// without them the same search leaves nothing out.
TEST_F(CommandLineTest, AHeadlessSearchLeavesOutWhatTheLineSays) {
  fixture::GitRepo repo;
  repo.Tree().Write(".gitignore", "*.o\nbuild/\n");
  repo.Tree().Write("a.c", "needle\n");
  repo.Tree().Write("b.o", "needle\n");
  repo.Tree().Write("build/x.c", "needle\n");
  repo.Tree().Write(".hidden/y.c", "needle\n");
  const QString top = QString::fromStdString(repo.Root());
  const QStringList search = {top, "--search", "needle", "--subdirs", "--run", "--export", "-", "--format", "tsv"};
  const Finished plain = Run(search);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  for (const char* name : {"a.c", "b.o", "x.c", "y.c"}) EXPECT_NE(plain.out.find(name), std::string::npos) << name;

  const Finished skipping = Run(search + QStringList{"--git-ignore", "--no-hidden"});
  ASSERT_EQ(skipping.exitCode, 0) << skipping.err;
  EXPECT_NE(skipping.out.find("a.c"), std::string::npos) << skipping.out;
  for (const char* name : {"b.o", "x.c", "y.c"}) EXPECT_EQ(skipping.out.find(name), std::string::npos) << name;
}

TEST_F(CommandLineTest, TheWindowTakesTheFieldsTheLineNames) {
  Write("a.txt", "alpha\n");
  const QString typedBefore = frm->cboSearch->currentText();
  ApplyCommandLine(*frm, ParseCommandLine({}));
  EXPECT_EQ(frm->cboSearch->currentText(), typedBefore);
  EXPECT_EQ(frm->txtFilespec->text(), QStringLiteral("*.*"));
  EXPECT_FALSE(frm->chkInclSub->isChecked());

  ApplyCommandLine(*frm, ParseCommandLine({tree.path() + "/.", "--masks", "*.txt", "--search", "alp",
                                           "--case", "--word", "--literal", "--subdirs", "--zip", "--run"}));
  EXPECT_EQ(frm->Dir1->Directory(), tree.path());
  EXPECT_EQ(frm->txtFilespec->text(), QStringLiteral("*.txt"));
  EXPECT_EQ(frm->cboSearch->currentText(), QStringLiteral("alp"));
  for (QCheckBox* box : {frm->chkCase, frm->chkWord, frm->chkLiteral, frm->chkInclSub, frm->chkSearchZip}) {
    EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  }
  EXPECT_EQ(frm->lstFiles1->RowCount(), 0);  // Search is pressed from the event loop
  QCoreApplication::processEvents();
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{}));  // "alp" is no whole word
  frm->chkWord->setChecked(false);
  frm->cmdSearchClick();
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt"}));
}

}  // namespace
}  // namespace gleaner::testing
