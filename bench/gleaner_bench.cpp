// gleaner-bench: one search run without a window, for timing and for
// cross-checking counts against grep.
//
//   gleaner-bench [--case] [--word] [--literal] [--no-subdirs]
//                 [--text-only|--binary-only] [--rows] [--zip] [--documents] [--threads N]
//                 DIR MASKS TEXT
//
// TEXT is checked and built like the search box's text; a refused text or
// one that does not compile ends the program with exit code 2 and the reason
// on stderr. Prints the summary line on stdout (after the rows with --rows:
// File Name, Directory, Matches, Type, Size, tab-separated, in the order
// found) and the peak memory on stderr. Exit code 0 after a run, 1 for bad
// arguments, 2 for a refused text, 3 for an error during the run. The
// extraction folders and the private temporary folder are removed at exit.
// --threads N searches on N threads (0, the default: every CPU the process has; 1: the
// run's own thread alone); the rows and the summary are the same for any N.
// --documents searches PDF, Office, OpenDocument and EPUB files as their text.
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_arguments.h"
#include "core/globals/globals.h"
#include "core/search/pattern.h"
#include "core/search/searchrun.h"
#include "core/settings/settings_defaults.h"
#include "core/setup/run_setup.h"
#include "core/text/textutil.h"
#include "platform/documents/search_documents.h"
#include "platform/extract/unpack_archive.h"
#include "platform/extract/zipmaster.h"

namespace {

using gleaner::bench::BenchArguments;
using gleaner::bench::PrintPeakMemory;

constexpr const char* kUsage =
    "usage: gleaner-bench [--case] [--word] [--literal] [--no-subdirs]\n"
    "                     [--text-only|--binary-only] [--rows] [--zip] [--documents] [--threads N]\n"
    "                     DIR MASKS TEXT\n";

// The search box's check; prints why a text is refused.
bool AcceptSearchText(const BenchArguments& arguments) {
  std::string compileError;
  const auto showRefusal = [](const std::string& text, const std::string& caption) {
    std::cerr << caption << ": " << text << "\n";
  };
  if (gleaner::CheckSearchPattern(arguments.text, arguments.literal, showRefusal, &compileError)) {
    return true;
  }
  if (!compileError.empty()) std::cerr << "Regular Expression Error: " << compileError << "\n";
  return false;
}

// Unpacks with the zip extractor; an error is reported and ends that archive,
// whose members unpacked before it are searched.
bool ExtractArchive(const gleaner::ExtractSetup& setup, const std::string& archive, const std::string& folder,
                    uint64_t allowance) {
  gleaner::TZipMaster zip;
  gleaner::Configure(zip, setup, archive, folder, allowance);
  zip.OnMessage = [&](int errCode, const std::string& message) {
    if (errCode == 0) return;
    std::cerr << "Zip File Error: Error in Zip file: " << zip.ZipFilename << ": " << message
              << "\n";
    zip.Cancel();
  };
  return gleaner::UnpackToSearch(zip);
}

void PrintRow(const gleaner::ResultRow& row) {
  std::string line;
  line.reserve(row.FileName.size() + row.Directory.size() + 32);
  line.append(row.FileName).append("\t").append(row.Directory).append("\t");
  line.append(row.Matches).append("\t").append(row.Type).append("\t");
  line.append(row.Size).append("\n");
  std::fwrite(line.data(), 1, line.size(), stdout);
}

char LocaleDecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  if (conventions == nullptr || conventions->decimal_point == nullptr) return '.';
  const char separator = conventions->decimal_point[0];
  return separator == '\0' ? '.' : separator;
}

gleaner::DateTimeLocale BenchDateLocale() {
  gleaner::DateTimeLocale locale;
  locale.shortDateFormat = "yyyy-MM-dd";
  locale.timeFormat = "HH:mm:ss";
  return locale;
}

void RemoveTemporaryFolders(gleaner::MainGlobals& globals) {
  for (const std::string& folder : globals.TempFolders) gleaner::DeleteOnePath(folder);
  globals.TempFolders.clear();
  gleaner::RemovePrivateTempPath(globals);
}

// The window's set-up with the stored settings' defaults, the threads and
// documents as the flags say.
gleaner::SearchRunResult RunSearch(const BenchArguments& arguments, gleaner::MainGlobals& globals) {
  gleaner::RunSources sources;
  sources.settings.Threads = arguments.threads;
  sources.archives.SearchDocuments = arguments.documents;
  sources.skips = arguments.skips;
  sources.extractPassword = gleaner::kDefaultExtractPassword;
  sources.locale.dates = BenchDateLocale();
  sources.locale.decimalSeparator = LocaleDecimalSeparator();
  sources.documentReader = gleaner::SearchDocumentReader;
  gleaner::RunFields fields;
  fields.pattern = gleaner::BuildSearchPattern(arguments.text, arguments.literal, arguments.wholeWords);
  fields.fileSpec = arguments.masks;
  fields.startDirectory = arguments.directory;
  fields.live = arguments.live;
  const gleaner::ExtractSetup extract = gleaner::ExtractSetupOf(sources);

  std::unique_ptr<gleaner::SearchRun> run;
  gleaner::SearchRunHooks hooks;
  hooks.readOptions = [live = fields.live] { return live; };
  if (arguments.printRows) hooks.rowFound = PrintRow;
  hooks.extract = [&](const std::string& archive, const std::string& folder) {
    return ExtractArchive(extract, archive, folder, run->UnpackAllowance());
  };
  hooks.unpacker = [&extract] {
    return gleaner::Unpacker([&extract](const gleaner::UnpackRequest& request, const std::function<bool()>& stopAsked) {
      return gleaner::UnpackReporting(extract, request, stopAsked);
    });
  };
  hooks.unpackedAhead = [](const std::string& archive, const gleaner::UnpackReport& report) {
    for (const auto& [code, message] : report.messages) {
      if (code != 0) std::cerr << "Zip File Error: Error in Zip file: " << archive << ": " << message << "\n";
    }
    return gleaner::SearchesWhatWasUnpacked(report);
  };
  run = std::make_unique<gleaner::SearchRun>(globals, std::move(hooks));
  return run->Execute(gleaner::RunInputOf(sources, std::move(fields)));
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::optional<BenchArguments> arguments = gleaner::bench::ParseBenchArguments(argc, argv, "gleaner-bench", gleaner::bench::kRowsFlag | gleaner::bench::kDocumentsFlag);
  if (!arguments) {
    std::cerr << kUsage;
    return 2;
  }
  if (!AcceptSearchText(*arguments)) return 2;

  gleaner::MainGlobals globals;
  if (!gleaner::InitMainGlobals(globals) && arguments->live.searchZip) {
    std::cerr << "gleaner-bench: no private temporary folder; archives are not unpacked\n";
  }
  gleaner::ApplyDateTimeRule(globals, BenchDateLocale());

  int exitCode = 0;
  try {
    const gleaner::SearchRunResult result = RunSearch(*arguments, globals);
    std::fflush(stdout);
    std::cout << result.summary << std::endl;
    if (arguments->threads != 1) {
      std::cerr << "results found ahead: " << result.resultsTakenAhead << " of " << result.FilesSearched
                << " files searched; most held ahead: " << result.mostHeldAhead << "\n";
    }
  } catch (const std::exception& error) {
    std::cerr << "gleaner-bench: " << error.what() << "\n";
    exitCode = 3;
  }
  RemoveTemporaryFolders(globals);
  PrintPeakMemory();
  return exitCode;
}
