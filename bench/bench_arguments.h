// The command line the two benchmark programs share: the window's boxes as
// flags, then DIR MASKS TEXT; and the peak-memory line both print.
//
// ParseBenchArguments returns nothing, after saying on stderr what is wrong
// (an unknown option, a bad thread count, the number of words, a DIR that
// is no folder), when the words do not fit; the caller then exits with 2.
// Flags count only before the first positional word. "--threads N" (or
// --threads=N) sets the searching threads, 0 for every CPU the process has
// (the default, as in the window). --git-ignore, --dot-ignore, --no-hidden
// and --exclude-folders=P leave out what the options of the same names do.
// Header-only.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/search/searchrun.h"
#include "core/settings/skip_options.h"

namespace gleaner::bench {

struct BenchArguments {
  LiveOptions live;
  bool wholeWords = false;
  bool literal = false;
  int threads = 0;         // --threads N: 0 every CPU it has, 1 the run's thread alone
  bool printRows = false;  // --rows
  bool documents = false;  // --documents
  std::string grabPath;    // --grab=PNG
  SkipOptions skips;       // --git-ignore, --dot-ignore, --no-hidden, --exclude-folders=P
  std::string directory;
  std::string masks;
  std::string text;
};

// Flags only one of the programs takes.
enum ExtraFlag : unsigned { kRowsFlag = 1, kGrabFlag = 2, kDocumentsFlag = 4 };

// A thread count: a decimal number, at least 0.
inline bool ParseThreads(const std::string& text, int& threads) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  threads = std::stoi(text);
  return true;
}

inline bool ApplyBenchFlag(const std::string& flag, unsigned extraFlags, BenchArguments& arguments) {
  LiveOptions& live = arguments.live;
  if (flag == "--case") live.caseSensitive = true;
  else if (flag == "--word") arguments.wholeWords = true;
  else if (flag == "--literal") arguments.literal = true;
  else if (flag == "--no-subdirs") live.includeSubdirectories = false;
  else if (flag == "--text-only") live.binaryFiles = false;
  else if (flag == "--binary-only") live.textFiles = false;
  else if (flag == "--zip") live.searchZip = true;
  else if (flag == "--git-ignore") arguments.skips.SkipGitIgnored = true;
  else if (flag == "--dot-ignore") arguments.skips.SkipDotIgnore = true;
  else if (flag == "--no-hidden") arguments.skips.SkipHidden = true;
  else if (flag.rfind("--exclude-folders=", 0) == 0) arguments.skips.ExcludeFolders = flag.substr(18);
  else if ((extraFlags & kDocumentsFlag) && flag == "--documents") arguments.documents = true;
  else if (flag.rfind("--threads=", 0) == 0) return ParseThreads(flag.substr(10), arguments.threads);
  else if ((extraFlags & kRowsFlag) && flag == "--rows") arguments.printRows = true;
  else if ((extraFlags & kGrabFlag) && flag.rfind("--grab=", 0) == 0) arguments.grabPath = flag.substr(7);
  else return false;
  return true;
}

inline std::optional<BenchArguments> ParseBenchArguments(int argc, char** argv, const char* program,
                                                         unsigned extraFlags) {
  BenchArguments arguments;
  std::vector<std::string> positional;
  for (int index = 1; index < argc; ++index) {
    std::string word = argv[index];
    // "--threads N" reads as "--threads=N".
    if (word == "--threads" && positional.empty() && index + 1 < argc) word += "=" + std::string(argv[++index]);
    if (word.size() > 2 && word.rfind("--", 0) == 0 && positional.empty()) {
      if (word.rfind("--threads=", 0) == 0 && !ParseThreads(word.substr(10), arguments.threads)) {
        std::cerr << program << ": --threads " << word.substr(10) << ": the value must be a whole number from 0 to 9999\n";
        return std::nullopt;
      }
      if (!ApplyBenchFlag(word, extraFlags, arguments)) {
        std::cerr << program << ": unknown option " << word << "\n";
        return std::nullopt;
      }
    } else {
      positional.push_back(word);
    }
  }
  if (!arguments.live.textFiles && !arguments.live.binaryFiles) {
    std::cerr << program << ": --text-only and --binary-only leave nothing to search\n";
    return std::nullopt;
  }
  if (positional.size() != 3) {
    std::cerr << program << ": DIR MASKS TEXT are three words, not " << positional.size() << "\n";
    return std::nullopt;
  }
  struct stat folder {};
  if (stat(positional[0].c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    std::cerr << program << ": " << positional[0] << ": not a folder\n";
    return std::nullopt;
  }
  arguments.directory = positional[0];
  arguments.masks = positional[1];
  arguments.text = positional[2];
  return arguments;
}

inline void PrintPeakMemory() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return;
  std::fprintf(stderr, "peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
}

}  // namespace gleaner::bench
