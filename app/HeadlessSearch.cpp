#include "app/HeadlessSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/cli/run_overrides.h"
#include "core/export/export_stream.h"
#include "core/export/not_searched.h"
#include "core/globals/locale_formats.h"
#include "core/index/index_filter.h"
#include "core/index/index_location.h"
#include "core/search/pattern.h"
#include "core/search/searchrun.h"
#include "core/settings/archive_options.h"
#include "core/settings/settings_store.h"
#include "core/settings/skip_options.h"
#include "core/setup/run_setup.h"
#include "core/text/textutil.h"
#include "platform/documents/search_documents.h"
#include "platform/extract/unpack_archive.h"
#include "platform/extract/zipmaster.h"
#include "platform/os/ShutdownSignals.h"
#include "platform/registry/Registry.h"

namespace gleaner {

void TellHeadless(const std::string& text) { std::fprintf(stderr, "gleaner: %s\n", text.c_str()); }

namespace {

// A signal to end, looked for where the window would take its events: at
// every folder and file, while a file searched ahead is awaited, through an
// unpacking and before every row exported.
bool ShutdownAsked() { return ShutdownSignals::Asked() != 0; }

RunSources LoadStoredSources() {
  TRegistry registry;
  const bool open = registry.OpenKeyReadOnly(kSettingsKey);
  if (auto damage = registry.TakeDamageReport()) TellHeadless(*damage);
  LoadedSettings loaded = ReadSettings(open ? &registry.Key() : nullptr);
  for (const std::string& error : loaded.errors) TellHeadless(error);
  RunSources sources;
  sources.settings = std::move(loaded.settings);
  sources.extractPassword = std::move(loaded.ExtractPassword);
  std::vector<std::string> archiveErrors;
  sources.archives = ReadArchiveOptions(open ? &registry.Key() : nullptr, archiveErrors);
  for (const std::string& error : archiveErrors) TellHeadless(error);
  std::vector<std::string> skipErrors;
  sources.skips = ReadSkipOptions(open ? &registry.Key() : nullptr, skipErrors);
  for (const std::string& error : skipErrors) TellHeadless(error);
  return sources;
}

std::vector<std::string> OptionCaptions(const CommandLine& line) {
  std::vector<std::string> options;
  if (line.includeSubdirectories) options.emplace_back("Include subdirectories");
  if (line.searchZip) options.emplace_back("Search Zip files");
  if (line.caseSensitive) options.emplace_back("Case-sensitive search");
  if (line.wholeWords) options.emplace_back("Match whole words only");
  if (line.literal) options.emplace_back("Literal (no regular expressions)");
  options.emplace_back("Text");
  options.emplace_back("Binary");
  return options;
}

// One message of ARCHIVE's unpacking: a member only renamed (its name
// taken by another) is searched, and only told; every member passed over,
// and an error, go to NOTSEARCHED (PARTLY: members were unpacked before it).
void TellUnpacked(const std::string& archive, int errCode, const std::string& message, bool partly,
                  ArchivesNotSearched& notSearched) {
  if (!notSearched.Add(archive, errCode, message, partly)) TellHeadless(archive + ": " + message);
}

// The run's archives are unpacked as the window unpacks them; an archive
// that fails is told, and what it gave before the error is searched (the
// extractor's message says where that ends); it and every member passed
// over go to NOTSEARCHED. A member only renamed (its name taken by
// another) is searched, and only told.
bool Extract(const ExtractSetup& setup, const std::string& archive, const std::string& folder,
             uint64_t allowance, ArchivesNotSearched& notSearched) {
  TZipMaster zip;
  Configure(zip, setup, archive, folder, allowance);
  zip.StopAsked = ShutdownAsked;
  zip.OnMessage = [&](int errCode, const std::string& message) {
    TellUnpacked(archive, errCode, message, zip.MembersWritten() > 0, notSearched);
    if (errCode != 0) zip.Cancel();
  };
  return UnpackToSearch(zip);
}

// The export's own target, met by the search when it lies in the searched
// tree (an earlier run's export): as grep does, it is not taken as input,
// which would make every run find the last one's lines. The file the
// export is being written to beside it is passed over without a word.
class OwnTarget {
 public:
  OwnTarget(const CommandLine& line, int writtenFd) {
    struct stat st {};
    if (writtenFd >= 0 && ::fstat(writtenFd, &st) == 0) written_ = {st.st_dev, st.st_ino};
    if (!line.exportFile || line.ExportsToStandardOutput()) return;
    if (::stat(line.exportFile->c_str(), &st) == 0 && S_ISREG(st.st_mode)) old_ = {st.st_dev, st.st_ino};
  }
  enum class Met { No, OldExport, Written };
  // Rows are the files with matches, few beside those searched.
  Met Is(const ResultRow& row) const {
    if ((!old_ && !written_) || !row.ExtractedPath.empty()) return Met::No;
    struct stat st {};
    if (::stat(RowFilePath(row).c_str(), &st) != 0) return Met::No;
    const FileId id{st.st_dev, st.st_ino};
    return id == old_ ? Met::OldExport : id == written_ ? Met::Written : Met::No;
  }

 private:
  using FileId = std::pair<dev_t, ino_t>;
  std::optional<FileId> old_;
  std::optional<FileId> written_;
};

// The page a script asks for tells what was found, not how long it took, so
// the same search gives the same bytes.
std::string WithoutElapsedTime(const std::string& summary) {
  return summary.substr(0, summary.find(" - elapsed time "));
}

// The run was stopped by a signal: nothing is exported.
struct Interrupted {};

void RemoveTemporaryFolders(MainGlobals& globals) {
  for (const std::string& folder : globals.TempFolders) DeleteOnePath(folder);
  globals.TempFolders.clear();
  RemovePrivateTempPath(globals);
}

}  // namespace

RunSources LoadSources(const CommandLine& line) {
  RunSources sources;
  if (!line.noConfig) sources = LoadStoredSources();
  ApplyRunOverrides(line, sources);
  return sources;
}

std::string CommandLineFolder(const CommandLine& line) {
  std::error_code error;
  std::filesystem::path folder = line.directory ? std::filesystem::path(*line.directory)
                                                : std::filesystem::current_path(error);
  if (error) return {};
  folder = std::filesystem::absolute(folder, error).lexically_normal();
  if (error) return {};
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  struct stat st {};
  if (::stat(text.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return text;
}

int RunHeadlessSearch(const CommandLine& line, const HeadlessRowsTaker& takeRows) {
  const std::string folder = CommandLineFolder(line);
  if (folder.empty()) {
    TellHeadless((line.directory ? *line.directory : std::string(".")) + ": not a folder that can be searched");
    return kHeadlessTrouble;
  }
  const std::string& text = *line.searchText;
  std::string compileError;
  std::string refusal;
  const auto showRefusal = [&](const std::string& why, const std::string& caption) {
    refusal = caption + ": " + why;
  };
  if (!CheckSearchPattern(text, line.literal, showRefusal, &compileError)) {
    TellHeadless(!refusal.empty() ? refusal : "Regular Expression Error: " + compileError);
    return kHeadlessTrouble;
  }

  RunSources sources = LoadSources(line);
  MainGlobals globals;
  // The private folder is where archives and documents are unpacked; a run
  // that meets neither makes none (its making and removal, and the look
  // through the system's temporary folder for those of killed runs, were a
  // good part of a small tree's search). Without one, archives are told as
  // not unpacked.
  InitMainGlobals(globals, line.searchZip || sources.archives.SearchDocuments);
  const DateTimeLocale locale = SystemDateTimeLocale();
  ApplyDateTimeRule(globals, locale);

  sources.binaryChars = globals.BinaryChars;
  sources.locale = UserRunLocale(locale);
  sources.documentReader = SearchDocumentReader;
  RunFields fields;
  fields.pattern = BuildSearchPattern(text, line.literal, line.wholeWords);
  fields.fileSpec = line.masks ? *line.masks : "*.*";
  fields.startDirectory = folder;
  fields.live.includeSubdirectories = line.includeSubdirectories;
  fields.live.searchZip = line.searchZip;
  fields.live.caseSensitive = line.caseSensitive;
  const ExtractSetup extract = ExtractSetupOf(sources);
  MatchListRequest lines = MatchListTemplateOf(sources, fields);

  // The export is written as the run goes, each file's lines found with its
  // count and formatted on the thread that searched it, so no file is read
  // a second time and no file's lines wait for the run's end.
  ExportStream stream;
  if (!takeRows) {
    ExportDestination destination;
    destination.target = line.ExportsToStandardOutput() ? std::string("standard output") : *line.exportFile;
    if (line.ExportsToStandardOutput()) destination.outputFd = STDOUT_FILENO;
    destination.format = line.exportFormat;
    destination.lines = lines;
    const std::string refused = stream.Begin(destination);
    if (!refused.empty()) {
      TellHeadless(refused);
      RemoveTemporaryFolders(globals);
      return kHeadlessTrouble;
    }
  }
  std::vector<ResultRow> rows;  // for takeRows
  size_t rowsExported = 0;
  std::unique_ptr<SearchRun> run;
  SearchRunHooks hooks;
  hooks.readOptions = [live = fields.live] { return live; };
  // A write that failed ends the run: nothing more could be written.
  hooks.processMessages = [&run, &stream] {
    if (ShutdownAsked() || stream.Failed()) run->RequestStop();
  };
  hooks.whileWaiting = hooks.processMessages;
  const OwnTarget target(line, stream.WrittenFd());
  OwnTarget::Met met = OwnTarget::Met::No;
  hooks.rowFound = [&](const ResultRow& row) {
    met = target.Is(row);
    if (met == OwnTarget::Met::OldExport) TellHeadless(RowFilePath(row) + ": input file is also the output");
    if (met == OwnTarget::Met::No && takeRows) rows.push_back(row);
  };
  hooks.rowFormatted = [&](const ResultRow& row, std::string* text) {
    if (met != OwnTarget::Met::No) return;
    ++rowsExported;
    if (text != nullptr) {
      stream.Add(std::move(*text));
    } else {
      stream.AddRow(row);
    }
  };
  ArchivesNotSearched archivesNotSearched;
  hooks.extract = [&](const std::string& archive, const std::string& into) {
    return Extract(extract, archive, into, run->UnpackAllowance(), archivesNotSearched);
  };
  hooks.unpacker = [&extract] {
    return Unpacker([&extract](const UnpackRequest& request, const std::function<bool()>& stopAsked) {
      return UnpackReporting(extract, request, [&stopAsked] { return stopAsked() || ShutdownAsked(); });
    });
  };
  hooks.unpackedAhead = [&archivesNotSearched](const std::string& archive, const UnpackReport& report) {
    for (const auto& [code, message] : report.messages) {
      TellUnpacked(archive, code, message, report.membersWritten > 0, archivesNotSearched);
    }
    return SearchesWhatWasUnpacked(report);
  };
  hooks.cannotUnpack = [&archivesNotSearched](const std::string& archive) {
    archivesNotSearched.NoFolderFor(archive);
  };
  run = std::make_unique<SearchRun>(globals, std::move(hooks));
  SearchRunInput input = RunInputOf(sources, std::move(fields));
  if (!takeRows) {
    input.matchLines = std::make_shared<const MatchListRequest>(lines);
    input.formatRows = stream.Formatters();
  }
  // The index only narrows which files are read; its status goes to stderr,
  // the export's summary stays a plain search's.
  if (!line.noIndex) {
    const IndexedSearch indexed =
        OpenIndexedSearch(DefaultIndexCacheFolder(), input.startDirectory, input.searchPattern, input.legacyEncoding);
    input.candidates = indexed.filter;
    if (!indexed.status.empty()) TellHeadless(indexed.status);
  }

  int status = kHeadlessTrouble;
  try {
    const SearchRunResult result = run->Execute(input);
    if (ShutdownAsked()) throw Interrupted();
    const std::vector<NotSearchedFile> notSearched = CouldNotSearch(*run, archivesNotSearched);
    for (const NotSearchedFile& file : notSearched) TellHeadless(file.path + ": " + file.reason);
    if (takeRows) {
      const int taken = takeRows({rows, input, sources});
      RemoveTemporaryFolders(globals);
      return taken;
    }
    const ExportSearch search{text, folder, input.fileSpec, OptionCaptions(line), WithoutElapsedTime(result.summary)};
    const ExportOutcome outcome = stream.Finish(search, notSearched, ShutdownAsked);
    if (outcome.status == ExportStatus::Failed) {
      TellHeadless(outcome.error);
    } else if (outcome.status == ExportStatus::Written) {
      // grep's rule: a find is a find, whatever could not be read.
      // Every row holds a match; the export's own old file is no row.
      status = rowsExported > 0 ? kHeadlessFound : !notSearched.empty() ? kHeadlessTrouble : kHeadlessNothing;
    }
  } catch (const Interrupted&) {
  } catch (const std::exception& error) {
    TellHeadless(error.what());
  }
  RemoveTemporaryFolders(globals);
  return status;
}

}  // namespace gleaner
