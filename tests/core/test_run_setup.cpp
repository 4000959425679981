// What a run's set-up promises: each stored setting, archive option, box and
// locale part reaches the run's input and the match list's request where it
// belongs and nowhere else; the document reader is made only when documents
// are searched; one archive's byte cap follows the run's allowance.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/setup/run_setup.h"

using namespace gleaner;

namespace {

// Every field of the input and the request, one per line, so a failure
// shows which one went astray.
std::string Describe(const SearchRunInput& input, const std::shared_ptr<const DocumentReader>& made) {
  // Two inputs are compared through this text, so a field missing here could go astray without
  // failing a test. A new field of the input needs its own line.
  std::ostringstream out;
  out << "searchPattern " << input.searchPattern << "\nfileSpec " << input.fileSpec << "\nstartDirectory "
      << input.startDirectory << "\nlistedRun " << input.listedRun << "\nlistedRows";
  // Rows are told apart by file name alone and keep their order, so a case that lists rows needs
  // names that differ.
  for (const ResultRow& row : input.listedRows) out << " " << row.FileName;
  out << "\nmaxMatchLen " << input.maxMatchLen << "\nrunUnpackCap " << input.runUnpackCap
      << "\nnestedArchiveDepth " << input.nestedArchiveDepth << "\ndates " << input.locale.shortDateFormat << " "
      << input.locale.timeFormat << " " << input.locale.dateSeparator << " " << input.locale.timeSeparator
      << "\ndecimalSeparator " << input.decimalSeparator << "\nthreads " << input.threads << "\nfilesAhead "
      << input.filesAhead << "\nlegacyEncoding " << input.legacyEncoding << "\nsearchDocuments "
      << input.searchDocuments << "\ndocuments "
      << (input.documents == nullptr ? "none" : input.documents == made ? "the caller's" : "another")
      << "\nskip " << input.skip.skipGitIgnored << input.skip.skipDotIgnore << input.skip.skipHidden << " '"
      << input.skip.excludeFolders << "'\nlimits " << input.limits.minBytes << " " << input.limits.maxBytes << " "
      << input.limits.notBefore << " " << input.limits.notAfter << "\nlimits shown " << input.limitsShown.minSizeKB
      << " " << input.limitsShown.maxSizeKB << " " << input.limitsShown.modifiedAfter << " "
      << input.limitsShown.modifiedBefore << "\n";
  // The reader has no text of its own, so it is shown by pointer: "none" for null, "the caller's"
  // when it is the very object passed as made, "another" for a different one. A run that built a
  // second reader would therefore not match.
  return out.str();
}

// Does for the match list's request what the overload above does for the input. The size of
// binaryChars stands before its bytes because the bytes may be control characters or NUL, which a
// failure message would not show clearly.
std::string Describe(const MatchListRequest& request) {
  std::ostringstream out;
  out << "path " << request.path << "\nbinary " << request.binary << "\nsize " << request.size << "\npattern "
      << request.pattern << "\ncaseSensitive " << request.caseSensitive << "\nmaxMatches " << request.maxMatches
      << "\nmaxMatchLen " << request.maxMatchLen << "\nbinaryChars " << request.binaryChars.size() << " bytes "
      << request.binaryChars << "\nellipsis " << request.ellipsis << "\nlegacyEncoding " << request.legacyEncoding
      << "\ncontextLines " << request.contextLines << "\n";
  return out.str();
}

// The directory is the same for each row, so the name is what sets one row apart from the next.
ResultRow Row(const std::string& name) {
  ResultRow row;
  row.FileName = name;
  row.Directory = "tree/";
  return row;
}

// A change to the sources or fields and the change it makes to the input and
// the request the unchanged ones give; nothing else may differ.
struct Reach {
  // Names the case in the trace of a failure.
  const char* what;
  // Edits copies of the base sources and fields, so what one case sets is gone before the next
  // begins.
  std::function<void(RunSources&, RunFields&)> change;
  // Edits copies of the input and request that the unchanged base gave. A field left alone here is
  // thereby required to keep its base value, which is how a setting that leaks into a second field
  // is caught.
  std::function<void(SearchRunInput&, MatchListRequest&)> expect;
  // How many times the reader factory must be called while the request and the input are both
  // built. Cases that leave it out demand that no reader is made.
  int readersMade = 0;
};

// The expected values start from what the set-up functions themselves return for the base, so this
// test checks differences from that base and not the base's own values. Each case should set
// something other than the base value, or it would pass without proving that the setting arrives.
TEST(RunSetup, EachSourceReachesItsFieldsAndNoOthers) {
  RunSources base;
  base.binaryChars = std::string("\x01\x02", 2);
  base.extractPassword = "base password";
  base.locale.dates = {"M/d/yyyy", "h:mm:ss tt", "/", ":"};
  RunFields baseFields;
  baseFields.pattern = "cat";
  baseFields.fileSpec = "*.txt";
  baseFields.startDirectory = "tree";

  // One shared object for the whole test, since Describe recognises the reader by its address.
  auto reader = std::make_shared<const DocumentReader>();
  // For sources that must reach neither the input nor the request.
  const auto noChange = [](SearchRunInput&, MatchListRequest&) {};
  const std::vector<Reach> cases = {
      {"pattern", [](RunSources&, RunFields& f) { f.pattern = "b.t"; },
       [](SearchRunInput& i, MatchListRequest& r) { i.searchPattern = r.pattern = "b.t"; }},
      {"masks", [](RunSources&, RunFields& f) { f.fileSpec = "*.log, a*.*"; },
       [](SearchRunInput& i, MatchListRequest&) { i.fileSpec = "*.log, a*.*"; }},
      {"folder", [](RunSources&, RunFields& f) { f.startDirectory = "tree/below"; },
       [](SearchRunInput& i, MatchListRequest&) { i.startDirectory = "tree/below"; }},
      {"listed run",
       [](RunSources&, RunFields& f) {
         f.listedRun = true;
         // Two rows rather than one, so that a lost row or a swapped order shows in the text.
         f.listedRows = {Row("a.txt"), Row("b.txt")};
       },
       [](SearchRunInput& i, MatchListRequest&) {
         i.listedRun = true;
         i.listedRows = {Row("a.txt"), Row("b.txt")};
       }},
      // Rows left over from a listed run must not make an ordinary one walk them.
      {"rows without a listed run", [](RunSources&, RunFields& f) { f.listedRows = {Row("a.txt")}; }, noChange},
      {"case box", [](RunSources&, RunFields& f) { f.live.caseSensitive = true; },
       [](SearchRunInput&, MatchListRequest& r) { r.caseSensitive = true; }},
      // The run reads these itself, at every folder and file.
      {"other live boxes",
       [](RunSources&, RunFields& f) {
         f.live.includeSubdirectories = false;
         f.live.searchZip = true;
         f.live.textFiles = false;
       },
       noChange},
      {"MaxMatchLen", [](RunSources& s, RunFields&) { s.settings.MaxMatchLen = 77; },
       [](SearchRunInput& i, MatchListRequest& r) { i.maxMatchLen = r.maxMatchLen = 77; }},
      {"MaxMatches", [](RunSources& s, RunFields&) { s.settings.MaxMatches = 9; },
       [](SearchRunInput&, MatchListRequest& r) { r.maxMatches = 9; }},
      {"Threads", [](RunSources& s, RunFields&) { s.settings.Threads = 3; },
       [](SearchRunInput& i, MatchListRequest&) { i.threads = 3; }},
      {"ContextLines", [](RunSources& s, RunFields&) { s.settings.ContextLines = 4; },
       [](SearchRunInput&, MatchListRequest& r) { r.contextLines = 4; }},
      {"LegacyTextEncoding", [](RunSources& s, RunFields&) { s.settings.LegacyTextEncoding = "KOI8-R"; },
       [](SearchRunInput& i, MatchListRequest& r) { i.legacyEncoding = r.legacyEncoding = "KOI8-R"; }},
      {"settings of the window alone",
       [](RunSources& s, RunFields&) {
         s.settings.Editor = "vi";
         s.settings.ShowHint = false;
         s.settings.ViewerFontSize = 20;
       },
       noChange},
      {"NestedArchives", [](RunSources& s, RunFields&) { s.archives.NestedArchives = 2; },
       [](SearchRunInput& i, MatchListRequest&) { i.nestedArchiveDepth = 2; }},
      {"SearchDocuments", [](RunSources& s, RunFields&) { s.archives.SearchDocuments = true; },
       [&reader](SearchRunInput& i, MatchListRequest&) {
         i.searchDocuments = true;
         // The same pointer the factory hands out, not an equal reader. The lambda holds a
         // reference to the local variable, which outlives the loop that calls it.
         i.documents = reader;
       },
       1},
      {"SearchDocuments without a reader",
       [](RunSources& s, RunFields&) {
         s.archives.SearchDocuments = true;
         // With no factory to call, the box still reaches the input while documents stays null,
         // and the count of readers made stays 0.
         s.documentReader = nullptr;
       },
       [](SearchRunInput& i, MatchListRequest&) { i.searchDocuments = true; }},
      {"binary characters", [](RunSources& s, RunFields&) { s.binaryChars = std::string("\x00\x1f", 2); },
       [](SearchRunInput&, MatchListRequest& r) { r.binaryChars = std::string("\x00\x1f", 2); }},
      {"date parts", [](RunSources& s, RunFields&) { s.locale.dates = {"dd.MM.yyyy", "HH:mm:ss", ".", ":"}; },
       [](SearchRunInput& i, MatchListRequest&) { i.locale = {"dd.MM.yyyy", "HH:mm:ss", ".", ":"}; }},
      {"decimal separator", [](RunSources& s, RunFields&) { s.locale.decimalSeparator = ','; },
       [](SearchRunInput& i, MatchListRequest&) { i.decimalSeparator = ','; }},
      {"ellipsis", [](RunSources& s, RunFields&) { s.locale.ellipsis = "\xe2\x80\xa6"; },
       [](SearchRunInput&, MatchListRequest& r) { r.ellipsis = "\xe2\x80\xa6"; }},
      {"extraction password", [](RunSources& s, RunFields&) { s.extractPassword = "other"; }, noChange},
      {"SkipGitIgnored", [](RunSources& s, RunFields&) { s.skips.SkipGitIgnored = true; },
       [](SearchRunInput& i, MatchListRequest&) { i.skip.skipGitIgnored = true; }},
      {"SkipDotIgnore", [](RunSources& s, RunFields&) { s.skips.SkipDotIgnore = true; },
       [](SearchRunInput& i, MatchListRequest&) { i.skip.skipDotIgnore = true; }},
      {"SkipHidden", [](RunSources& s, RunFields&) { s.skips.SkipHidden = true; },
       [](SearchRunInput& i, MatchListRequest&) { i.skip.skipHidden = true; }},
      {"ExcludeFolders", [](RunSources& s, RunFields&) { s.skips.ExcludeFolders = "build/;x/"; },
       [](SearchRunInput& i, MatchListRequest&) { i.skip.excludeFolders = "build/;x/"; }},
      {"sizes in KB of 1024 bytes",
       [](RunSources& s, RunFields&) {
         s.skips.MinSizeKB = 2;
         s.skips.MaxSizeKB = kMaxSizeKB;
       },
       [](SearchRunInput& i, MatchListRequest&) {
         // 2 KB * 1024 = 2048 bytes. The limits carry bytes, while limitsShown keeps the 2 as it
         // was entered.
         i.limits.minBytes = 2048;
         // Widened before the multiplication, so the product is worked out in 64 bits and cannot
         // overflow a narrower integer.
         i.limits.maxBytes = int64_t{kMaxSizeKB} * 1024;
         i.limitsShown.minSizeKB = 2;
         i.limitsShown.maxSizeKB = kMaxSizeKB;
       }},
      {"dates from the first day's midnight to the last day's end",
       [](RunSources& s, RunFields&) {
         s.skips.ModifiedAfter = "2024-02-28";
         s.skips.ModifiedBefore = "2024-02-28";
       },
       [](SearchRunInput& i, MatchListRequest&) {
         i.limits.notBefore = *ParseLocalDate("2024-02-28");
         // The same day given twice spans one whole day, so the upper bound is the start of the
         // next. 2024 is a leap year, so the day after 28 February is the 29th; a step straight to
         // 1 March would fail here.
         i.limits.notAfter = *ParseLocalDate("2024-02-29");
         i.limitsShown.modifiedAfter = i.limitsShown.modifiedBefore = "2024-02-28";
       }},
  };

  int made = 0;
  base.documentReader = [&] {
    // The factory refers to this counter rather than copying it, so calls made through a case's
    // copy of the sources are counted here too.
    ++made;
    return reader;
  };
  SearchRunInput baseInput = RunInputOf(base, baseFields);
  MatchListRequest baseRequest = MatchListTemplateOf(base, baseFields);
  // Searching documents is off in the base, so neither function may have asked for a reader. The
  // test stops here otherwise, as the cases build on this state.
  ASSERT_EQ(made, 0);
  for (const Reach& c : cases) {
    SCOPED_TRACE(c.what);
    RunSources sources = base;
    RunFields fields = baseFields;
    c.change(sources, fields);
    SearchRunInput wantInput = baseInput;
    MatchListRequest wantRequest = baseRequest;
    c.expect(wantInput, wantRequest);

    // Cleared for each case, so the count covers just the two calls below.
    made = 0;
    const MatchListRequest request = MatchListTemplateOf(sources, fields);
    const SearchRunInput input = RunInputOf(sources, fields);
    EXPECT_EQ(Describe(input, reader), Describe(wantInput, reader));
    EXPECT_EQ(Describe(request), Describe(wantRequest));
    // For the SearchDocuments case this means exactly one reader across both calls: building the
    // request must not make one of its own.
    EXPECT_EQ(made, c.readersMade);
  }
}

// The cap is the smaller of the run's remaining allowance and kArchiveUnpackCap. The rows sit on
// both sides of the point where the two meet: one byte below gives the allowance, the point itself
// and one byte above give the fixed cap.
TEST(RunSetup, OneArchiveMayUnpackToItsCapOrWhatTheRunStillAllows) {
  // The largest allowance the type can hold, which must still come out as the fixed cap and not
  // wrap round to a small number.
  constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
  const struct {
    uint64_t allowance;
    uint64_t cap;
  } cases[] = {
      {0, 0},
      {1, 1},
      {kArchiveUnpackCap - 1, kArchiveUnpackCap - 1},
      {kArchiveUnpackCap, kArchiveUnpackCap},
      {kArchiveUnpackCap + 1, kArchiveUnpackCap},
      {kRunUnpackCap, kArchiveUnpackCap},
      {kMost, kArchiveUnpackCap},
  };
  RunSources sources;
  // The extraction set-up is where the password belongs; the test above requires that it changes
  // neither the input nor the request.
  sources.extractPassword = "secret";
  const ExtractSetup setup = ExtractSetupOf(sources);
  EXPECT_EQ(setup.password, "secret");
  // One set-up answers for each allowance in turn, so the cap has to follow the argument and not a
  // value fixed when the set-up was made.
  for (const auto& c : cases) EXPECT_EQ(setup.MaxExtractBytes(c.allowance), c.cap) << c.allowance;
}

}  // namespace
