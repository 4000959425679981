// The per-file search: decides one file's kind, applies the Text and Binary
// boxes, counts its matches and builds its result row. Window-free; the
// window's file-found handler and the headless harness both call it.
//
// Steps (each file opened once): a ".ZIP" file (any case) is never searched:
// with searchZip and "PK" at its start it is collected as an archive,
// otherwise passed over. With searchZip, a file whose content is another
// archive (archive_kind.h) is collected too instead of searched. Otherwise the first up to 100 bytes decide text
// ("T") or binary ("B": a byte below 32 other than 9, 10, 13); a binary file
// that starts with FF "WPC" has 0x80 and 0xCF read as blanks. Text files are
// counted by matching lines, binary files by single matches of length at
// most maxMatchLen, with NULs read as byte 1. A binary file of any size is
// searched without being read whole into memory (see binary_count.h).
//
// Text in other encodings (core/encoding/text_encoding.h): a first look
// with a byte-order mark or the NUL pattern of UTF-16/32 text is text, and
// a text file whose first block is not UTF-8 is in the legacy code page
// legacyEncoding (none: read as it stands). Such a file is counted on its
// text decoded to UTF-8 (decoded_file.h), a block at a time, with the
// pattern read as UTF-8 whatever the locale, and its row names the encoding; a UTF-8 file without a mark is
// read exactly as before, from the block the first look came from.
//
// Files are regular files or links to them, opened once without blocking
// (a FIFO, device or directory is passed over, never read). A file whose
// size reads as 0 is still read to its end: files of /proc and /sys say 0
// and hold text. Failure: a file
// that cannot be opened, examined or given its first look is PassedOver,
// with the reason in `unreadable`; a
// read error, an invalid pattern or memory running out during the count
// gives a count of 0 (NoMatch: it was searched, no row). Nothing is thrown.
//
// Not thread-safe: a FileSearcher holds reusable buffers and compiled
// patterns; use one per thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct stat;

#include "core/binary/word_perfect.h"
#include "core/encoding/legacy_encodings.h"
#include "core/globals/globals.h"
#include "core/results/match_lines.h"
#include "core/search/candidate_filter.h"
#include "core/search/document_reader.h"
#include "core/search/result_row.h"

namespace gleaner {

enum class FileKind { Text, Binary };

// The size and modification limits a file must meet to be searched (off
// when zero). A member of an archive is judged as its unpacked copy, whose
// size is the member's and whose time the extractor set to the stored one.
struct FileLimits {
  int64_t minBytes = 0;        // smaller files are left out
  int64_t maxBytes = 0;        // larger files are left out
  std::time_t notBefore = 0;   // files last written earlier are left out
  std::time_t notAfter = 0;    // files last written at or after it are left out
  bool Any() const { return minBytes > 0 || maxBytes > 0 || notBefore != 0 || notAfter != 0; }
  friend bool operator==(const FileLimits&, const FileLimits&) = default;
};

// Which limit left a file out.
enum class FileLimit { None, TooSmall, TooLarge, TooOld, TooNew };

// The limit of LIMITS a file of SIZE bytes last written at MODIFIED fails.
FileLimit LimitFailed(const FileLimits& limits, int64_t size, std::time_t modified);

// What an export makes of a matched file's row and match lines: its text in
// the export's format, made on the thread that searched the file, so the
// run's thread only passes bytes on. LINES null: the formatter lists the
// row's file itself (a document's text, whose lines the count did not
// list). One per searching thread; a RowFormatterMaker, called from any of
// them, makes each its own.
class RowFormatter {
 public:
  virtual ~RowFormatter() = default;
  virtual void Format(const ResultRow& row, const std::vector<MatchLine>* lines, std::string& out) = 0;
};
using RowFormatterMaker = std::function<std::unique_ptr<RowFormatter>()>;

// What the handler reads at the moment it handles a file.
struct FileSearchOptions {
  std::string pattern;         // SearchPattern
  bool caseSensitive = false;  // chkCase
  bool searchZip = false;      // chkSearchZip
  bool textFiles = true;       // chkTextFiles
  bool binaryFiles = true;     // chkBinaryFiles
  int maxMatchLen = 300;       // MaxMatchLen
  bool searchingZips = false;  // SearchingZips
  std::string currentZip;      // CurrentZip
  std::string dateTimeFormat;  // DateTimeFormat; empty: "dd/mm/yy  h:mm"
  DateTimeLocale locale;       // separators for the date
  // The code page of text that is neither UTF-8 nor UTF-16/32 (iconv's
  // name); empty reads such text byte for byte as it stands.
  std::string legacyEncoding = std::string(kDefaultLegacyEncoding);
  // A document the reader recognises is searched as its text, written to a
  // file of its own in documentFolder (made when first needed); its row is
  // Type "D" with that file as ExtractedPath. A document that cannot be read
  // is passed over with the reader's reason as `unreadable`.
  bool searchDocuments = false;
  std::string documentFolder;  // ends in '/'
  std::shared_ptr<const DocumentReader> documents;
  // A file outside these is PassedOver with `limit` saying which, before it
  // counts as searched; archives are collected whatever their size.
  FileLimits limits;
  // Set when the result will be exported: a matched file's match lines are
  // found with its count, as the match list would list them with this
  // request (its pattern, case, limits and context; the path, kind and size
  // are the file's), a text file's in the same pass over the file.
  std::shared_ptr<const MatchListRequest> matchLines;
  // With matchLines: once this turns true, files begun after are not
  // listed any more (the lines' keeper is full); null: listed to the end.
  std::shared_ptr<const std::atomic<bool>> stopListing;
  // Set with matchLines: a matched file's row and lines become its export
  // text (FileResult::formatted) on the searching thread, the lines dropped.
  std::shared_ptr<const RowFormatterMaker> formatRows;
  // An index's word on files that hold no match: such a file is counted
  // and turned away as if read, and not opened. Null: every file is read.
  std::shared_ptr<const CandidateFilter> candidates;
};

enum class FileOutcome {
  PassedOver,    // not opened, a zip passed over, or filtered by the boxes
  ZipCollected,  // an archive for the zip phase
  NoMatch,       // searched, count 0
  Matched,       // searched, row filled
};

struct FileResult {
  FileOutcome outcome = FileOutcome::PassedOver;
  int32_t count = 0;
  // PassedOver because it could not be opened or read: why (unreadable.h).
  std::string unreadable;
  FileLimit limit = FileLimit::None;  // PassedOver by a size or date limit
  ResultRow row;  // when Matched
  // When Matched and the options asked for them: the row's match lines.
  bool linesListed = false;
  std::vector<MatchLine> lines;
  // When Matched and the options asked for it: the row's export text.
  bool textFormatted = false;
  std::string formatted;
};

// Where a file is opened: NAME relative to the open directory DIRFD. The
// walk hands files over this way, so a path of any length can be opened.
struct FileAt {
  int dirFd;
  const char* name;
};

// What Handle makes of the file at PATH that an index vouches for (KNOWN,
// candidate_filter.h) without reading it: the same turns, in the same
// order, as for a file that is read; nothing when it must be read all the
// same (an archive to look into, a document, a member of an archive).
// Whether such a file must be read all the same (and KnownFileResult
// gives nothing): a ".zip" named file with Search Zip files ticked counts.
bool KnownFileIsRead(const std::string& path, const MatchlessFile& known, const FileSearchOptions& options);
std::optional<FileResult> KnownFileResult(const std::string& path, const MatchlessFile& known,
                                         const FileSearchOptions& options,
                                         const std::function<void(const std::string&)>& onSearching);

class FileSearcher {
 public:
  FileSearcher();
  ~FileSearcher();

  // Handles the file at PATH. onSearching is called with PATH right before
  // the search proper (the status line " Searching " + path), i.e. exactly
  // for the files that count as searched.
  FileResult Handle(const std::string& path, const FileSearchOptions& options,
                    const std::function<void(const std::string&)>& onSearching);
  // The same for the file at AT, whose full path (for the row) is PATH.
  FileResult Handle(const std::string& path, FileAt at, const FileSearchOptions& options,
                    const std::function<void(const std::string&)>& onSearching);
  // The same for a file the caller holds open at FD (read with pread from
  // offset 0) whose size, time and type ST gives: an archive member held in
  // memory is searched so, judged by the size and the stored time its copy
  // would have.
  FileResult Handle(const std::string& path, int fd, const struct stat& st, const FileSearchOptions& options,
                    const std::function<void(const std::string&)>& onSearching);
  // A flag, set from any thread, that cuts a binary file's count short (a
  // count of 0) within a block of its being set, so that a search thread
  // stops soon in a huge file. Text counts have no such point. Null: none.
  void SetCancel(const std::atomic<bool>* cancel);

 private:
  FileResult HandleOpen(const std::string& path, int fd, const struct stat& st, bool zip,
                        const FileSearchOptions& options, const std::function<void(const std::string&)>& onSearching);
  FileResult Examine(const std::string& path, FileAt at, const FileSearchOptions& options,
                     const std::function<void(const std::string&)>& onSearching);
  FileResult HandleDocument(const std::string& path, const struct stat& st, const FileSearchOptions& options,
                            const std::function<void(const std::string&)>& onSearching);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The kind test on the first bytes of a file (an empty file is text).
FileKind KindOfFirstBytes(std::string_view firstBytes);
bool HasZipExtension(std::string_view path);
// Whether OPTIONS have PATH searched as a document's text (a file the
// reader opens by path).
bool IsDocument(const std::string& path, const FileSearchOptions& options);

}  // namespace gleaner
