// Starting the editor and the desktop's opener: the setting split like a
// command line, the file's path as one unchanged argument with no shell in
// between, failures reported with the system's reason, and the association
// asked for the file's type and the types it derives from.
#include <gtest/gtest.h>

#include "launch_fixture.h"
#include "platform/widgets/Launcher.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {
namespace {

using Words = std::vector<std::string>;

// Checks the launcher from the setting's text to the arguments a started program really receives.
// SplitCommandLine is compared with a table first. The start tests then put scripts ahead on the
// search path, launch one through StartEditor or OpenWithAssociatedApplication, and wait for its
// record file. HasAssociatedApplication is tested against a scripted xdg-mime.
TEST(EditorSetting, SplitsLikeACommandLineWithDoubleQuotesGrouping) {
  struct Case { const char* setting; Words words; };
  const Case cases[] = {
      {"notepad.exe", {"notepad.exe"}},
      {"  gedit   --new-window\t-s ", {"gedit", "--new-window", "-s"}},
      {"\"/opt/My Editor/ed\" -n", {"/opt/My Editor/ed", "-n"}},
      {"ed\"it or\"s", {"edit ors"}},
      {"a \"\" b", {"a", "", "b"}},
      {"C:\\Tools\\ed.exe 'x y'", {"C:\\Tools\\ed.exe", "'x", "y'"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(SplitCommandLine(c.setting), c.words);
  }
}

TEST(EditorStart, ThePathArrivesAsOneArgumentUnchangedAndNothingElseRuns) {
  TestApplication();
  StandInPrograms programs;
  // The folder's blank forces the setting below to quote the program. The record is named after
  // the last path component, so it is fetched as "ed".
  const std::string editor = programs.Recorder("my editor/ed");
  const std::string canary = programs.Folder().Path("canary");
  // Blanks, both quote kinds, a variable, a separator and backquotes would each be altered or
  // acted on by a shell, and the touch would then create the canary.
  const std::string hostile = "/tmp/-x dir/it's \"a\" $HOME ; touch " + canary + " `id` &.txt";
  const LaunchResult result = StartEditor("\"" + editor + "\" --flag \"two words\"", hostile);
  ASSERT_TRUE(result.started) << result.error;
  const auto arguments = programs.ArgumentsOf("ed");
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(*arguments, (Words{"--flag", "two words", hostile}));
  // Asked only after ArgumentsOf has waited for the editor to run; earlier, a missing canary would
  // prove nothing.
  EXPECT_FALSE(std::filesystem::exists(canary));
}

TEST(EditorStart, AProgramFoundOnTheSearchPathIsStarted) {
  TestApplication();
  StandInPrograms programs;
  programs.Recorder("stand-in-editor");
  ASSERT_TRUE(StartEditor("stand-in-editor", "/a b/c.txt").started);
  const auto arguments = programs.ArgumentsOf("stand-in-editor");
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(*arguments, (Words{"/a b/c.txt"}));
}

TEST(EditorStart, AnEditorThatCannotBeStartedSaysWhy) {
  StandInPrograms programs;
  const std::string notExecutable = programs.Folder().Write("plain.txt", "not a program");
  const std::string folder = programs.Folder().MakeFolder("a-folder");
  // In order: a name found nowhere, a file that is no program, a path that does not exist, a
  // folder, and blanks alone, which split into no words at all.
  for (const std::string& setting : {std::string("no-such-editor-anywhere"), "\"" + notExecutable + "\"",
                                     programs.Folder().Path("missing/ed"), folder, std::string("  ")}) {
    SCOPED_TRACE(setting);
    const LaunchResult result = StartEditor(setting, "/x.txt");
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(Association, TheFilesTypeOrATypeItDerivesFromMustNameAProgram) {
  TestApplication();
  StandInPrograms programs;
  fixture::TempFolder files;
  const std::string text = files.Write("notes.txt", "plain words\n");
  const std::string source = files.Write("main.c", "int main(void) { return 0; }\n");
  const std::string picture = files.Write("p.png", std::string("\x89PNG\r\n\x1a\n", 8));
  // Answers only when its third argument, the type asked about, is text/plain. It exits with 0
  // either way, so the empty output is what tells that no program is associated. The C source
  // therefore passes only if the lookup goes on to the parent type.
  programs.Script("xdg-mime", "[ \"$3\" = text/plain ] && echo editor.desktop; exit 0");
  EXPECT_TRUE(HasAssociatedApplication(text));
  EXPECT_TRUE(HasAssociatedApplication(source));  // a C source is plain text too
  EXPECT_FALSE(HasAssociatedApplication(picture));
}

TEST(Association, TheOpenerGetsThePathAsItsOneArgument) {
  TestApplication();
  StandInPrograms programs;
  programs.Recorder("xdg-open");
  const std::string path = "/w/it's a \"file\"; $x.txt";
  ASSERT_TRUE(OpenWithAssociatedApplication(path).started);
  const auto arguments = programs.ArgumentsOf("xdg-open");
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(*arguments, (Words{path}));
}

}  // namespace
}  // namespace gleaner::testing
