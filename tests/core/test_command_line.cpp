// What a command line asks for: each field and box, the headless export,
// help and version, and every kind of bad argument, which must be refused
// with a reason rather than read as something else.
#include <gtest/gtest.h>

#include "core/cli/command_line.h"

namespace gleaner {
namespace {

using Action = CommandLine::Action;

// ParseCommandLine turns a list of arguments into one CommandLine, and these tests check its
// action together with the fields that go with it. Without an export the action is a window; a
// search with --run and --export is headless; --index, --help and --version have actions of their
// own. A bad argument or combination gives the refused action and a text in error. The list starts
// at the first real argument, with no program name before it.
TEST(CommandLine, ArgumentsSetTheFieldsTheyName) {
  EXPECT_EQ(ParseCommandLine({}).action, Action::Window);
  EXPECT_FALSE(ParseCommandLine({}).directory);

  // Values come in both forms, as the next argument and after "=", and the folder may stand
  // between options. The space after \xff also ends the hex escape: written straight after it, the
  // b would be read as another hex digit.
  const CommandLine all = ParseCommandLine({"--masks", "*.c,*.h", "/src", "--search=a\xff b", "--case",
                                            "--word", "--literal", "--subdirs", "--zip", "--run"});
  // Even with --run the action stays a window, because no --export was given.
  EXPECT_EQ(all.action, Action::Window);
  EXPECT_EQ(all.directory, "/src");
  EXPECT_EQ(all.masks, "*.c,*.h");
  EXPECT_EQ(all.searchText, "a\xff b");  // bytes stay bytes
  EXPECT_TRUE(all.caseSensitive && all.wholeWords && all.literal && all.includeSubdirectories &&
              all.searchZip && all.run);

  const CommandLine none = ParseCommandLine({"dir"});
  EXPECT_FALSE(none.caseSensitive || none.wholeWords || none.literal || none.includeSubdirectories ||
               none.searchZip || none.run);
  EXPECT_FALSE(none.masks || none.searchText);

  // A text that looks like an option is the option's value, "--" ends options.
  EXPECT_EQ(ParseCommandLine({"--search", "--case"}).searchText, "--case");
  EXPECT_EQ(ParseCommandLine({"--", "--odd folder"}).directory, "--odd folder");
  // A name an option begins with, when it begins no other.
  EXPECT_TRUE(ParseCommandLine({"--sub"}).includeSubdirectories);
}

TEST(CommandLine, QtsOwnOptionsAreKeptForQtInTheirOrder) {
  // Qt's options are taken with one dash or two. "-style" and "--stylesheet" carry the next
  // argument along with them, while "-reverse" stands alone. --case belongs to this program, so it
  // sets its field and is missing from the list for Qt.
  const CommandLine line = ParseCommandLine({"-style", "Fusion", "dir", "-reverse", "--platform=offscreen",
                                             "--stylesheet", "a.qss", "--case"});
  EXPECT_EQ(line.action, Action::Window);
  EXPECT_EQ(line.directory, "dir");  // "Fusion" and "a.qss" are the options' values, not folders
  EXPECT_TRUE(line.caseSensitive);
  EXPECT_EQ(line.qtArguments, (std::vector<std::string>{"-style", "Fusion", "-reverse", "--platform=offscreen",
                                                        "--stylesheet", "a.qss"}));
  EXPECT_TRUE(ParseCommandLine({"dir"}).qtArguments.empty());
}

TEST(CommandLine, SettingsForTheRunOverTheStoredOnes) {
  // The settings below are refused without an export, so each call starts from a complete headless
  // run. The helper puts these arguments in front of the ones under test, and with({}) shows the
  // fields when nothing more is asked.
  const std::vector<std::string> run = {".", "--search", "x", "--run", "--export", "o.csv"};
  const auto with = [&run](std::vector<std::string> more) {
    more.insert(more.begin(), run.begin(), run.end());
    return ParseCommandLine(more);
  };
  const CommandLine plain = with({});
  EXPECT_FALSE(plain.searchDocuments || plain.noConfig);
  EXPECT_FALSE(plain.nestedArchives || plain.contextLines || plain.legacyEncoding || plain.threads);

  const CommandLine all = with({"--documents", "--nested=2", "--context", "3", "--encoding", "iso-8859-15",
                                "--threads", "1", "--no-config"});
  ASSERT_EQ(all.action, Action::Headless) << all.error;
  EXPECT_TRUE(all.searchDocuments && all.noConfig);
  EXPECT_EQ(all.nestedArchives, 2);
  EXPECT_EQ(all.contextLines, 3);
  EXPECT_EQ(all.legacyEncoding, "ISO-8859-15");  // as the offered name spells it
  EXPECT_EQ(all.threads, 1);
  // Zero is a valid number of context lines; the table of refusals below has -1 turned down.
  EXPECT_EQ(with({"--context", "0"}).contextLines, 0);
  // More threads than this machine has give the rows a smaller one gives.
  const CommandLine many = with({"--threads", "100000"});
  ASSERT_EQ(many.action, Action::Headless) << many.error;
  // The number is lowered rather than refused. Only its bounds are checked, since the result
  // depends on the machine that runs the test.
  EXPECT_GE(*many.threads, 1);
  EXPECT_LT(*many.threads, 100000);

  // What a search leaves out.
  EXPECT_FALSE(plain.skipGitIgnored || plain.skipDotIgnore || plain.skipHidden);
  EXPECT_FALSE(plain.excludeFolders || plain.minSizeKB || plain.maxSizeKB || plain.modifiedAfter ||
               plain.modifiedBefore);
  // 2024-02-29 is a real day because 2024 is a leap year; the same day in 2023 is among the
  // refusals below. Dates are kept as the text typed, sizes as numbers.
  const CommandLine skips = with({"--git-ignore", "--dot-ignore", "--no-hidden", "--exclude-folders",
                                  "node_modules/;build/", "--min-size", "1", "--max-size=1024", "--newer",
                                  "2024-02-29", "--older", "2024-12-31"});
  ASSERT_EQ(skips.action, Action::Headless) << skips.error;
  EXPECT_TRUE(skips.skipGitIgnored && skips.skipDotIgnore && skips.skipHidden);
  EXPECT_EQ(skips.excludeFolders, "node_modules/;build/");
  EXPECT_EQ(skips.minSizeKB, 1);
  EXPECT_EQ(skips.maxSizeKB, 1024);
  EXPECT_EQ(skips.modifiedAfter, "2024-02-29");
  EXPECT_EQ(skips.modifiedBefore, "2024-12-31");
}

TEST(CommandLine, IndexBuildsAFolderAndNoIndexSearchesPlainly) {
  // The folder to index is the value of --index and lands in indexFolder, not in directory. Here
  // --encoding and --threads are accepted without an export, which a search would need for them.
  const CommandLine index = ParseCommandLine({"--index", "src", "--encoding", "iso-8859-15", "--threads", "2"});
  ASSERT_EQ(index.action, Action::Index) << index.error;
  EXPECT_EQ(index.indexFolder, "src");
  EXPECT_EQ(index.legacyEncoding, "ISO-8859-15");
  const CommandLine plain = ParseCommandLine({".", "--search", "x", "--run", "--export", "o.csv", "--no-index"});
  ASSERT_EQ(plain.action, Action::Headless) << plain.error;
  EXPECT_TRUE(plain.noIndex);
  EXPECT_FALSE(ParseCommandLine({".", "--search", "x", "--run", "--export", "o.csv"}).noIndex);
}

TEST(CommandLine, FormatNamesTheExportsFormatAndDashIsStandardOutput) {
  // "-" has no suffix to tell the format by, so --format has to come with it; the same line
  // without it is refused in the table below. No folder is named here, and the run is still
  // headless.
  const CommandLine out = ParseCommandLine({"--search", "x", "--run", "--export", "-", "--format", "jsonl"});
  ASSERT_EQ(out.action, Action::Headless) << out.error;
  EXPECT_TRUE(out.ExportsToStandardOutput());
  EXPECT_EQ(out.exportFormat, ExportFormat::JsonLines);
  // When the two disagree, --format wins over the suffix: o.csv is written as HTML.
  const CommandLine named = ParseCommandLine({"--search", "x", "--run", "--export", "o.csv", "--format=html"});
  EXPECT_EQ(named.exportFormat, ExportFormat::Html);
  EXPECT_FALSE(named.ExportsToStandardOutput());
  // The suffix .txt names no format and is refused by itself, but a given --format makes up for
  // it.
  EXPECT_EQ(ParseCommandLine({"--search", "x", "--run", "--export", "o.txt", "--format", "tsv"}).exportFormat,
            ExportFormat::Tsv);
}

TEST(CommandLine, ExportRunsHeadlessInTheFormatTheSuffixNames) {
  // Upper and lower case make no difference in the suffix, as out.TSV shows, and the file name
  // itself is kept as typed.
  const struct { const char* file; ExportFormat format; } cases[] = {
      {"out.csv", ExportFormat::Csv}, {"out.TSV", ExportFormat::Tsv},
      {"o.jsonl", ExportFormat::JsonLines}, {"/tmp/o.html", ExportFormat::Html}};
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine({".", "--search", "x", "--run", "--export", c.file});
    EXPECT_EQ(line.action, Action::Headless) << c.file;
    EXPECT_EQ(line.exportFormat, c.format) << c.file;
    EXPECT_EQ(line.exportFile, c.file);
  }
  // --version does not end the reading: an unknown option after it still refuses the whole line.
  EXPECT_EQ(ParseCommandLine({"--version", "--bogus-later-too"}).action, Action::Refused);
  EXPECT_EQ(ParseCommandLine({"--search", "x", "--help"}).action, Action::Help);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::Version);
}

TEST(CommandLine, BadArgumentsAreRefusedWithTheReason) {
  // Some rows break more than one rule, and the reason shows which is reported: "--run --export"
  // also lacks a search, yet the missing value is named. "--s" lists only this program's own
  // options as candidates, although Qt's --stylesheet begins alike, and "-masks" shows that these
  // need two dashes where Qt's may have one. Numbers are tried at their edges and as a whole: 6 is
  // one past the highest nesting of 5, -1 one below the lowest size, and "3x" is not read as 3.
  const struct { std::vector<std::string> arguments; const char* reason; } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--masks"}, "--masks needs a value"},
      {{"--run", "--export"}, "--export needs a value"},
      {{"one", "two"}, "not also two"},
      {{""}, "folder named is empty"},
      {{"--search", ""}, "not empty"},
      {{"--masks=", "--search", "x"}, "at least one file specification"},
      {{"--run"}, "--run needs --search"},
      {{"--search", "x", "--export", "o.csv"}, "--export needs --run"},
      {{"--search", "x", "--run", "--export", "o.txt"}, ".csv, .tsv, .jsonl or .html"},
      {{"--case=yes"}, "unknown option --case=yes"},
      {{"-style"}, "option -style needs a value"},
      {{"-stylo", "Fusion"}, "unknown option -stylo"},
      {{"-masks", "x"}, "unknown option -masks"},
      {{"--s"}, "option --s is ambiguous (--search, --subdirs)"},
      {{"--search", "x", "--run", "--export", "o.csv", "--nested", "6"}, "--nested 6: the value must be a whole number from 0 to 5"},
      {{"--search", "x", "--run", "--export", "o.csv", "--context", "-1"}, "--context -1: the value must be"},
      {{"--search", "x", "--run", "--export", "o.csv", "--context=3x"}, "--context 3x: the value must be"},
      {{"--search", "x", "--run", "--export", "o.csv", "--threads", ""}, "--threads : the value must be"},
      {{"--search", "x", "--run", "--export", "o.csv", "--encoding", "EBCDIC-US"}, "EBCDIC-US: not one of the encodings offered (Windows-1252, "},
      {{"--search", "x", "--run", "--export", "o.csv", "--format", "xml"}, "--format xml: the format must be csv, tsv, jsonl or html"},
      {{"--search", "x", "--run", "--export", "o.csv", "--format", ".csv"}, "--format .csv: the format must be"},
      {{"--search", "x", "--run", "--export", "-"}, "--export - needs --format"},
      {{"--format", "csv"}, "--format needs --export"},
      {{"--search", "x", "--context", "2"}, "need --export"},
      {{"--no-config"}, "need --export"},
      {{"--index", ""}, "--index needs a folder"},
      {{"--index", "d", "--search", "x"}, "--index DIR indexes a folder and searches nothing"},
      {{"d", "--index", "e"}, "searches nothing"},
      {{"--search", "x", "--no-index"}, "--no-index needs --export"},
      {{"--git-ignore"}, "need --export"},
      {{"dir", "--exclude-folders", "build/"}, "need --export"},
      {{"--search", "x", "--run", "--export", "o.csv", "--min-size", "-1"}, "--min-size -1: the value must be a whole number from 0 to 1073741824"},
      {{"--search", "x", "--run", "--export", "o.csv", "--max-size", "2k"}, "--max-size 2k: the value must be"},
      {{"--search", "x", "--run", "--export", "o.csv", "--newer", "2023-02-29"}, "--newer 2023-02-29: the date must be a real day written YYYY-MM-DD"},
      {{"--search", "x", "--run", "--export", "o.csv", "--older=31/12/2024"}, "--older 31/12/2024: the date must be"},
      {{"--no"}, "option --no is ambiguous (--no-config, --no-index, --no-hidden)"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, Action::Refused) << c.reason;
    // Each reason is only a part of the message, so the words around it may change without
    // touching the table. A new row should hold enough of the text to tell its refusal from the
    // others, since several share "need --export".
    EXPECT_NE(line.error.find(c.reason), std::string::npos) << line.error;
  }
}

}  // namespace
}  // namespace gleaner
