// What a command line asks for: each field and box, the headless export,
// help and version, and every kind of bad argument, which must be refused
// with a reason rather than read as something else.
#include <gtest/gtest.h>

#include "core/cli/command_line.h"

namespace gleaner {
namespace {

using Action = CommandLine::Action;

// Calls with no arguments, with everything and with a folder alone together show that a field
// nobody named stays unset, which a caller can tell from one given a value.
TEST(CommandLine, ArgumentsSetTheFieldsTheyName) {
  EXPECT_EQ(ParseCommandLine({}).action, Action::Window);
  EXPECT_FALSE(ParseCommandLine({}).directory);

  // Values come both as the next argument and after "=", and the folder may stand between options.
  // The space after \xff also ends the hex escape, which would otherwise take in the b.
  const CommandLine all = ParseCommandLine({"--masks", "*.c,*.h", "/src", "--search=a\xff b", "--case",
                                            "--word", "--literal", "--subdirs", "--zip", "--run"});
  // --run alone still opens the window; it takes --export as well to go headless.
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
  // Without the "--" before it, this folder name would be refused as an unknown option.
  EXPECT_EQ(ParseCommandLine({"--", "--odd folder"}).directory, "--odd folder");
}

TEST(CommandLine, ExportRunsHeadlessInTheFormatTheSuffixNames) {
  // The upper-case TSV shows that the suffix is matched without regard to letter case.
  const struct { const char* file; ExportFormat format; } cases[] = {
      {"out.csv", ExportFormat::Csv}, {"out.TSV", ExportFormat::Tsv},
      {"o.jsonl", ExportFormat::JsonLines}, {"/tmp/o.html", ExportFormat::Html}};
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine({".", "--search", "x", "--run", "--export", c.file});
    EXPECT_EQ(line.action, Action::Headless) << c.file;
    EXPECT_EQ(line.exportFormat, c.format) << c.file;
    EXPECT_EQ(line.exportFile, c.file);
  }
  // --version does not end the parsing: a bad argument after it still refuses the whole line.
  EXPECT_EQ(ParseCommandLine({"--version", "--bogus-later-too"}).action, Action::Refused);
  EXPECT_EQ(ParseCommandLine({"--search", "x", "--help"}).action, Action::Help);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::Version);
}

TEST(CommandLine, BadArgumentsAreRefusedWithTheReason) {
  // "--masks" with nothing after it lacks a value, while "--masks=" has an empty one, so their
  // reasons differ. "--run --export" must report the missing value although --search is absent
  // too. The boxes take no value, so "--case=yes" is unknown as a whole.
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
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, Action::Refused) << c.reason;
    // Only a part of the message is compared, so the wording around it may change.
    EXPECT_NE(line.error.find(c.reason), std::string::npos) << line.error;
  }
}

}  // namespace
}  // namespace gleaner
