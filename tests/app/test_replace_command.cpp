// The command line's Replace: the preview printed as `diff -u` prints it,
// --apply's summary and exit codes, --undo, and the refusals; permissions
// as an unprivileged user sees them, through setpriv when the tests run as
// root.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/finished_program.h"
#include "core/fixture.h"

namespace gleaner {
namespace {

using gleaner::testing::Collect;
using gleaner::testing::Finished;

// Binary mode keeps "\r\n" as it is on disk, which the CRLF case compares. A file that cannot be
// opened reads as an empty string, so a comparison with its expected text fails.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own three folders: tree holds the files searched, home the program's config
// and state, and scratch the inputs for diff. Runs within one test share home, so a later --undo
// works on what an earlier --apply did.
class ReplaceCommand : public ::testing::Test {
 protected:
  // Only the two roots are opened here; a folder made later inside them needs its own chmod. The
  // scratch folder is left out because the program is never pointed at it.
  void SetUp() override {
    // Every folder readable, so an unprivileged user can reach the files.
    for (const fixture::TempFolder* folder : {&tree, &home}) chmod(folder->Root().c_str(), 0777);
  }
  Finished Run(QStringList arguments, bool unprivileged = false) const {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home.Path("config")));
    environment.insert("XDG_STATE_HOME", QString::fromStdString(home.Path("state")));
    // A fixed locale keeps the messages compared below independent of the machine's language.
    environment.insert("LC_ALL", "C.UTF-8");
    program.setProcessEnvironment(environment);
    QString command = QStringLiteral(GLEANER_PROGRAM);
    if (unprivileged) {
      // setpriv takes its own options first, then the program and its arguments, so the real
      // command moves into the list before setpriv takes its place. 65534 is both the user and the
      // group, and the supplementary groups are dropped so that none of them grants access.
      arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", command} + arguments;
      command = QStandardPaths::findExecutable("setpriv");
    }
    program.start(command, arguments);
    return Collect(program);
  }
  QString Tree() const { return QString::fromStdString(tree.Path("files")); }
  // What `diff -u` says between OLD and NEW, under the header of PATH.
  static std::string DiffU(const std::string& path, const std::string& oldPath, const std::string& newPath) {
    QProcess diff;
    diff.start("diff", {"-u", QString::fromStdString(oldPath), QString::fromStdString(newPath)});
    diff.waitForFinished(60000);
    // If diff printed nothing, find gives npos, which plus one wraps to 0, so nothing is erased
    // and only the new header is returned.
    std::string text = diff.readAllStandardOutput().toStdString();
    // Its two header lines name the two files and their times.
    for (int i = 0; i < 2; ++i) text.erase(0, text.find('\n') + 1);
    return "--- " + path + "\n+++ " + path + "\n" + text;
  }

  fixture::TempFolder tree;
  fixture::TempFolder home;
  fixture::TempFolder scratch;
};

TEST_F(ReplaceCommand, PreviewIsDiffUApplyWritesItAndUndoPutsItBack) {
  std::string many;
  for (int i = 1; i <= 20; ++i) many += (i % 7 == 0 ? "a color here " : "plain ") + std::to_string(i) + "\n";
  const struct {
    const char* name;
    std::string before;
    // Empty means the text is worked out from before, in the loop below.
    std::string after;
  } files[] = {
      {"files/many.txt", many, ""},
      {"files/crlf.txt", "color\r\nx\r\n", "hue\r\nx\r\n"},
      {"files/sub/end.txt", "a\nlast color", "a\nlast hue"},
  };
  for (const auto& file : files) tree.Write(file.name, file.before);
  const QStringList search = {Tree(), "--subdirs", "--masks", "*.txt", "--search", "colou-r"};
  const Finished preview = Run(search + QStringList{"--replace", "hue"});
  EXPECT_EQ(preview.exitCode, 0) << preview.err;
  for (const auto& file : files) {
    std::string after = file.after.empty() ? file.before : file.after;
    // Each pass starts from the beginning again; it ends because "hue" does not contain "color".
    for (size_t at; (at = after.find("color")) != std::string::npos;) after.replace(at, 5, "hue");
    // The contents come from scratch copies while the header names the real path. The expected
    // diff is looked for anywhere in the output, so the order of the files is not tested.
    const std::string expected = DiffU(tree.Path(file.name), scratch.Write("old", file.before), scratch.Write("new", after));
    EXPECT_NE(preview.out.find(expected), std::string::npos) << "expected:\n" << expected << "\ngot:\n" << preview.out;
    EXPECT_EQ(ReadAll(tree.Path(file.name)), file.before) << "the preview wrote " << file.name;
  }

  const Finished applied = Run(search + QStringList{"--replace", "hue", "--apply"});
  EXPECT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_NE(applied.out.find("replaced  " + tree.Path("files/many.txt") + "  (2 changes)"), std::string::npos)
      << applied.out;
  EXPECT_EQ(ReadAll(tree.Path("files/crlf.txt")), "hue\r\nx\r\n");
  EXPECT_EQ(ReadAll(tree.Path("files/sub/end.txt")), "a\nlast hue");
  // No "color" is left, so this run finds nothing and exits with 1. It must also leave the earlier
  // replace undoable, as the next step relies on that.
  EXPECT_EQ(Run(search + QStringList{"--replace", "hue", "--apply"}).exitCode, 1);

  const Finished undone = Run({"--undo"});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  for (const auto& file : files) EXPECT_EQ(ReadAll(tree.Path(file.name)), file.before) << file.name;
  // An undo can be used once: the second finds nothing to restore.
  const Finished again = Run({"--undo"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("There is no replace to undo."), std::string::npos);
}

TEST_F(ReplaceCommand, RefusalsAreTold) {
  tree.Write("files/a.txt", "a color\n");
  const struct {
    QStringList arguments;
    const char* said;
  } cases[] = {
      {{Tree(), "--search", "color", "--replace", "$1"}, "the search syntax has no groups"},
      {{Tree(), "--search", "a&color", "--replace", "x"}, "'&'"},
      {{Tree(), "--search", "color", "--apply"}, "--apply needs --replace"},
      {{Tree(), "--replace", "x"}, "--replace needs --search"},
      {{"--undo", "--search", "x"}, "--undo restores the last replace"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Finished finished = Run(c.arguments);
    // A crash or a timeout would show as -1 from Collect, so 2 means the program itself refused.
    EXPECT_EQ(finished.exitCode, 2);
    EXPECT_NE(finished.err.find(c.said), std::string::npos) << finished.err;
  }
  EXPECT_EQ(ReadAll(tree.Path("files/a.txt")), "a color\n");
}

TEST_F(ReplaceCommand, AFileTheUserMayNotWriteIsSkippedAndKeepsItsMode) {
  // Root may write a file whatever its mode, so the refusal can only be seen after giving up root;
  // an ordinary user runs the program directly.
  const bool root = geteuid() == 0;
  if (root && QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is not installed";
  const std::string locked = tree.Write("files/locked.txt", "a color\n");
  // The folder stays writable, so the file's own mode is what causes the refusal.
  chmod(tree.Path("files").c_str(), 0777);
  chmod(locked.c_str(), 0444);
  // This is the folder Run passes as XDG_STATE_HOME; made by root, it must be opened to the
  // unprivileged user.
  const std::string home_state = home.MakeFolder("state");
  chmod(home_state.c_str(), 0777);
  const Finished finished = Run({Tree(), "--search", "color", "--replace", "hue", "--apply"}, root);
  EXPECT_EQ(finished.exitCode, 1) << finished.out << finished.err;
  EXPECT_NE(finished.out.find("skipped   " + locked + "  (there is no permission to write it)"), std::string::npos)
      << finished.out << finished.err;
  EXPECT_EQ(ReadAll(locked), "a color\n");
  struct stat st {};
  stat(locked.c_str(), &st);
  // The mask drops the file type bits and keeps the permission, set-ID and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

}  // namespace
}  // namespace gleaner
