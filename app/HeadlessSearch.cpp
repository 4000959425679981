#include "app/HeadlessSearch.h"
#include "core/settings/archive_options.h"
#include "platform/archive/unpack_archive.h"
#include "platform/documents/search_documents.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "core/export/export_file.h"
#include "core/globals/locale_formats.h"
#include "core/search/pattern.h"
#include "core/search/searchrun.h"
#include "core/settings/settings_store.h"
#include "core/text/textutil.h"
#include "platform/registry/Registry.h"
#include "platform/zip/zipmaster.h"

namespace gleaner {
namespace {

constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kTrouble = 2;

void Tell(const std::string& text) { std::fprintf(stderr, "gleaner: %s\n", text.c_str()); }

struct Loaded {
  Settings settings;
  std::string password;
  ArchiveOptions archives;
};

Loaded LoadStoredSettings() {
  TRegistry registry;
  const bool open = registry.OpenKeyReadOnly(kSettingsKey);
  if (auto damage = registry.TakeDamageReport()) Tell(*damage);
  LoadedSettings loaded = ReadSettings(open ? &registry.Key() : nullptr);
  for (const std::string& error : loaded.errors) Tell(error);
  return {std::move(loaded.settings), std::move(loaded.ExtractPassword),
          ReadArchiveOptions(open ? &registry.Key() : nullptr)};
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

// The run's archives are unpacked as the window unpacks them; an archive
// that fails is told and passed over.
bool Extract(const std::string& archive, const std::string& folder, const std::string& password,
             uint64_t allowance) {
  TZipMaster zip;
  bool failed = false;
  zip.ZipFilename = archive;
  zip.ExtrBaseDir = folder;
  zip.Password = password;
  zip.MaxExtractBytes = std::min(TZipMaster::kDefaultMaxExtractBytes, allowance);
  zip.OnMessage = [&](int errCode, const std::string& message) {
    if (errCode == 0) return;
    Tell("Error in Zip file: " + archive + ": " + message + "; it was not searched");
    zip.Cancel();
    failed = true;
  };
  UnpackArchive(zip);
  return !failed;
}

void RemoveTemporaryFolders(MainGlobals& globals) {
  for (const std::string& folder : globals.TempFolders) DeleteOnePath(folder);
  globals.TempFolders.clear();
  RemovePrivateTempPath(globals);
}

}  // namespace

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

int RunHeadlessSearch(const CommandLine& line) {
  const std::string folder = CommandLineFolder(line);
  if (folder.empty()) {
    Tell((line.directory ? *line.directory : std::string(".")) + ": not a folder that can be searched");
    return kTrouble;
  }
  const std::string& text = *line.searchText;
  std::string compileError;
  std::string refusal;
  const auto showRefusal = [&](const std::string& why, const std::string& caption) {
    refusal = caption + ": " + why;
  };
  if (!CheckSearchPattern(text, line.literal, showRefusal, &compileError)) {
    Tell(!refusal.empty() ? refusal : "Regular Expression Error: " + compileError);
    return kTrouble;
  }

  const Loaded stored = LoadStoredSettings();
  MainGlobals globals;
  InitMainGlobals(globals);  // without one, archives are told as not unpacked
  const DateTimeLocale locale = SystemDateTimeLocale();
  ApplyDateTimeRule(globals, locale);

  std::vector<ResultRow> rows;
  std::unique_ptr<SearchRun> run;
  SearchRunHooks hooks;
  hooks.readOptions = [&line] {
    LiveOptions live;
    live.includeSubdirectories = line.includeSubdirectories;
    live.searchZip = line.searchZip;
    live.caseSensitive = line.caseSensitive;
    return live;
  };
  hooks.rowFound = [&rows](const ResultRow& row) { rows.push_back(row); };
  hooks.extract = [&](const std::string& archive, const std::string& into) {
    return Extract(archive, into, stored.password, run->UnpackAllowance());
  };
  hooks.cannotUnpack = [](const std::string& archive) {
    Tell("Error in Zip file: " + archive + ": there is no temporary folder to unpack it into");
  };
  run = std::make_unique<SearchRun>(globals, std::move(hooks));

  SearchRunInput input;
  input.searchPattern = BuildSearchPattern(text, line.literal, line.wholeWords);
  input.fileSpec = line.masks ? *line.masks : "*.*";
  input.startDirectory = folder;
  input.maxMatchLen = stored.settings.MaxMatchLen;
  input.threads = stored.settings.Threads;
  input.nestedArchiveDepth = stored.archives.NestedArchives;
  input.searchDocuments = stored.archives.SearchDocuments;
  if (input.searchDocuments) input.documents = SearchDocumentReader();
  input.legacyEncoding = stored.settings.LegacyTextEncoding;
  input.legacyEncoding = stored.settings.LegacyTextEncoding;
  input.locale = locale;
  input.decimalSeparator = UserDecimalSeparator();

  int status = kTrouble;
  try {
    const SearchRunResult result = run->Execute(input);
    ExportRequest request;
    request.target = *line.exportFile;
    request.format = line.exportFormat;
    request.search = {text, folder, input.fileSpec, OptionCaptions(line), result.summary};
    request.rows = std::move(rows);
    request.lines.pattern = input.searchPattern;
    request.lines.caseSensitive = line.caseSensitive;
    request.lines.maxMatches = stored.settings.MaxMatches;
    request.lines.maxMatchLen = stored.settings.MaxMatchLen;
    request.lines.binaryChars = globals.BinaryChars;
    request.lines.ellipsis = MatchListEllipsis();
    request.lines.legacyEncoding = stored.settings.LegacyTextEncoding;
    request.lines.contextLines = stored.settings.ContextLines;
    request.lines.legacyEncoding = stored.settings.LegacyTextEncoding;
    const ExportOutcome outcome = WriteExport(request);
    if (outcome.status != ExportStatus::Written) {
      Tell(outcome.error);
    } else {
      status = result.TotalMatches > 0 ? kFound : kNothingFound;
    }
  } catch (const std::exception& error) {
    Tell(error.what());
  }
  RemoveTemporaryFolders(globals);
  return status;
}

}  // namespace gleaner
