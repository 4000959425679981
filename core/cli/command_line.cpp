/*
 * Turns the argument list into one CommandLine in two passes: getopt_long collects the options,
 * then the leftover words and the combinations are checked. The first thing found wrong ends the
 * parse with a fresh Refused result, so none of the options collected so far reach the caller.
 * getopt_long keeps its position in process-wide variables, so two parses must not run at the same
 * time.
 */
#include "core/cli/command_line.h"

#include <getopt.h>

namespace gleaner {
namespace {

// Values getopt_long returns for the long options. Running from 1 to 11 keeps them clear of its
// own answers: -1 at the end, ':' (58) and '?' (63).
enum Option { kMasks = 1, kSearch, kCase, kWord, kLiteral, kSubdirs, kZip, kRun, kExport, kHelp, kVersion };

const option kOptions[] = {
    {"masks", required_argument, nullptr, kMasks},  {"search", required_argument, nullptr, kSearch},
    {"case", no_argument, nullptr, kCase},          {"word", no_argument, nullptr, kWord},
    {"literal", no_argument, nullptr, kLiteral},    {"subdirs", no_argument, nullptr, kSubdirs},
    {"zip", no_argument, nullptr, kZip},            {"run", no_argument, nullptr, kRun},
    {"export", required_argument, nullptr, kExport}, {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},    {nullptr, 0, nullptr, 0},
};

CommandLine Refused(std::string why) {
  CommandLine refused;
  refused.action = CommandLine::Action::Refused;
  refused.error = std::move(why);
  return refused;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  // getopt_long reads a C argument vector and may reorder it; it works on
  // copies, so the caller's strings stay as they were.
  std::vector<std::string> copies;
  copies.reserve(arguments.size() + 1);
  copies.emplace_back("gleaner");
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Taken only once copies is complete: growing that vector later could move the strings and leave
  // these pointers dangling.
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  CommandLine line;
  bool help = false;
  bool version = false;
  optind = 0;  // glibc: start a fresh scan
  opterr = 0;
  for (;;) {
    // The leading ':' makes a missing value come back as ':' rather than '?', so the two mistakes
    // get different messages.
    const int option = getopt_long(argc, argv.data(), ":", kOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      // optarg points into copies, which ends with this call; the assignment copies the bytes. A
      // repeated option keeps its last value.
      case kMasks: line.masks = optarg; break;
      case kSearch: line.searchText = optarg; break;
      case kCase: line.caseSensitive = true; break;
      case kWord: line.wholeWords = true; break;
      case kLiteral: line.literal = true; break;
      case kSubdirs: line.includeSubdirectories = true; break;
      case kZip: line.searchZip = true; break;
      case kRun: line.run = true; break;
      case kExport: line.exportFile = optarg; break;
      case kHelp: help = true; break;
      case kVersion: version = true; break;
      case ':': return Refused(std::string("option ") + argv[optind - 1] + " needs a value");
      default: return Refused(std::string("unknown option ") + argv[optind - 1]);
    }
  }
  // Decided after the whole scan, so an unknown option is refused even beside --help. Help wins
  // over version, and both skip the checks below: --help with two folders still shows the help.
  if (help) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (version) {
    line.action = CommandLine::Action::Version;
    return line;
  }
  // By default glibc moves words that are not options behind the options: --case DIR --zip becomes
  // --case --zip DIR, and optind is then 3, the index of DIR.
  for (int i = optind; i < argc; ++i) {
    if (line.directory) return Refused(std::string("only one folder can be named, not also ") + argv[i]);
    line.directory = argv[i];
    if (line.directory->empty()) return Refused("the folder named is empty");
  }
  // An option given an empty value is set but empty, unlike one left out, which passes.
  if (line.searchText && line.searchText->empty()) return Refused("--search needs a text that is not empty");
  if (line.masks && line.masks->empty()) return Refused("--masks needs at least one file specification");
  if (line.run && !line.searchText) return Refused("--run needs --search TEXT");
  // The checks chain: --export needs --run, which needs --search above, so a Headless result has a
  // search text that is not empty.
  if (line.exportFile) {
    if (!line.run) return Refused("--export needs --run");
    const std::optional<ExportFormat> format = ExportFormatForName(*line.exportFile);
    if (!format) {
      return Refused("--export " + *line.exportFile + ": the file's suffix must be .csv, .tsv, .jsonl or .html");
    }
    line.exportFormat = *format;
    line.action = CommandLine::Action::Headless;
  }
  return line;
}

std::string CommandLineUsage() {
  return "Usage: gleaner [DIR] [OPTION...]\n"
         "Find text in the files of DIR (and in the ZIP archives in it).\n"
         "Without --export the window opens with the fields set as given.\n"
         "\n"
         "  --masks M       file specifications, separated by commas (default *.*)\n"
         "  --search TEXT   the search text: a regular expression unless --literal\n"
         "  --case          case-sensitive search\n"
         "  --word          whole words only\n"
         "  --literal       search for TEXT as typed, not as a regular expression\n"
         "  --subdirs       include subdirectories\n"
         "  --zip           search inside ZIP archives\n"
         "  --run           run the search at once\n"
         "  --export FILE   with --run: search without a window and write the result\n"
         "                  to FILE, in the format its suffix names (.csv, .tsv,\n"
         "                  .jsonl, .html)\n"
         "  --help          show this help and exit\n"
         "  --version       show the version and exit\n"
         "\n"
         "With --export the exit status is 0 when something was found, 1 when\n"
         "nothing was, and 2 on an error. See gleaner(1).\n";
}

std::string CommandLineVersion() { return "gleaner " GLEANER_VERSION "\n"; }

}  // namespace gleaner
