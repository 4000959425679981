// One file of a search run: one open, one fstat, the first look (taken
// from the text search's first block when both kinds are searched), then
// the count (text files through the library's file search on the
// open descriptor, binary files through the block-wise memory search).
// Compiled patterns and buffers live in the FileSearcher and are reused.
#include "core/search/perfile.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>

#include "core/encoding/decoded_file.h"
#include "core/encoding/file_encoding.h"
#include "core/encoding/text_encoding.h"
#include "core/search/archive_kind.h"
#include "core/files/read_fully.h"
#include "core/files/stat_open_file.h"
#include "core/search/binary_count.h"
#include "core/search/unreadable.h"
#include "regex/file_search.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

constexpr size_t kFirstLookSize = 100;
constexpr const char* kFallbackDateTimeFormat = "dd/mm/yy  h:mm";
constexpr int64_t kToTheEnd = std::numeric_limits<int64_t>::max();

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};


// The last-write time at the resolution the result list shows (two
// seconds), or 1 January 1980 00:00 local when it cannot be shown.
std::time_t LastWriteTime(const struct stat& st) {
  std::time_t t = st.st_mtime;
  std::tm local{};
  if (localtime_r(&t, &local) != nullptr) return t - (local.tm_sec % 2);
  std::tm fallback{};
  fallback.tm_year = 80;
  fallback.tm_mday = 1;
  fallback.tm_isdst = -1;
  return std::mktime(&fallback);
}

// The size the count may rely on, or -1 (read to the end) when it reads as
// 0: files of /proc and /sys hold text behind a size of 0.
int64_t SizeToRead(const struct stat& st) {
  return st.st_size > 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int32_t ToCount(int64_t count) {
  return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

std::string_view NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

std::string_view DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash + 1);
}

// The cells a row takes from the file itself: its name and folder (a
// member's folder is its archive), size and time.
void FillFileCells(ResultRow& row, const std::string& path, const struct stat& st,
                   const FileSearchOptions& options) {
  row.FileName = NameOf(path);
  row.Directory = options.searchingZips ? std::string_view(options.currentZip) : DirectoryOf(path);
  row.Size = std::to_string(static_cast<int64_t>(st.st_size));
  const std::string_view format =
      options.dateTimeFormat.empty() ? std::string_view(kFallbackDateTimeFormat) : options.dateTimeFormat;
  const std::time_t written = LastWriteTime(st);
  row.DateTime = FormatDateTime(format, written, options.locale);
  row.WriteTime = std::to_string(static_cast<int64_t>(written));
}

}  // namespace

bool IsDocument(const std::string& path, const FileSearchOptions& options) {
  return options.searchDocuments && options.documents && !options.documentFolder.empty() &&
         options.documents->recognises(path);
}

FileLimit LimitFailed(const FileLimits& limits, int64_t size, std::time_t modified) {
  if (limits.minBytes > 0 && size < limits.minBytes) return FileLimit::TooSmall;
  if (limits.maxBytes > 0 && size > limits.maxBytes) return FileLimit::TooLarge;
  if (limits.notBefore != 0 && modified < limits.notBefore) return FileLimit::TooOld;
  if (limits.notAfter != 0 && modified >= limits.notAfter) return FileLimit::TooNew;
  return FileLimit::None;
}

FileKind KindOfFirstBytes(std::string_view firstBytes) {
  for (char c : firstBytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 && b != 9 && b != 10 && b != 13) return FileKind::Binary;
  }
  return FileKind::Text;
}

bool HasZipExtension(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view tail = path.substr(path.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'z' && (tail[2] | 0x20) == 'i' && (tail[3] | 0x20) == 'p';
}

namespace {

// A matched file's match lines, found in the count's pass.
struct Listing {
  MatchListRequest request;
  bool listed = false;
  std::vector<MatchLine> lines;
};

}  // namespace

struct FileSearcher::Impl {
  rx::FileSearch textSearch;
  DecodedFile decoded;
  MatchLister lister;
  BinaryMatchCounter binaryCounter;
  RGrepBlock block;
  std::string blockPattern;
  int32_t blockCaseFlag = 0;
  bool blockCompiled = false;
  bool blockValid = false;
  std::array<char, kFirstLookSize> firstLook{};
  std::unique_ptr<RowFormatter> formatter;
  // What made the formatter, held so that no later maker takes its address.
  std::shared_ptr<const RowFormatterMaker> formatterMaker;

  // The block's pattern, compiled again only when pattern or case changed.
  bool CompileBlock(const std::string& pattern, int32_t caseFlag) {
    if (!blockCompiled || blockPattern != pattern || blockCaseFlag != caseFlag) {
      blockValid = CompileRGrep(pattern, caseFlag, block) == 0;
      blockPattern = pattern;
      blockCaseFlag = caseFlag;
      blockCompiled = true;
    }
    return blockValid;
  }

  // FIRSTBLOCK: what BeginCount read of FD, when it was called. UNICODE:
  // what the first look said of the encoding. ENCODING is set to the one
  // the file was read in.
  // LISTING: where the match lines go when the options ask for them.
  int64_t CountText(int fd, int64_t size, std::optional<std::string_view> firstBlock,
                    std::optional<TextEncoding> unicode, size_t byteOrderMark, const FileSearchOptions& options,
                    TextEncoding& encoding, Listing* listing) {
    encoding = TextEncoding::Utf8;
    if (!textSearch.Compile(options.pattern, CaseFlag(options))) return 0;
    if (unicode) {
      encoding = *unicode;
    } else {
      if (!firstBlock) firstBlock = textSearch.BeginCount(fd, size);
      if (textSearch.ReadFailed()) return 0;
      if (ReadsLegacyText(options.legacyEncoding)) {
        const bool whole = size >= 0 && static_cast<int64_t>(firstBlock->size()) >= size;
        encoding = TextByFirstBlock(*firstBlock, whole);
      }
      // UTF-8 goes on from the block already read, exactly as before.
      if (encoding == TextEncoding::Utf8) return Remaining(false, listing);
    }
    if (!decoded.Start(fd, encoding, byteOrderMark, options.legacyEncoding, size)) {
      encoding = TextEncoding::Utf8;
      textSearch.BeginCount(fd, size);
      return Remaining(false, listing);
    }
    // Decoded text is UTF-8 whatever the locale says.
    if (!textSearch.CompileUtf8(options.pattern, CaseFlag(options))) return 0;
    textSearch.Open(decoded);
    return Remaining(true, listing);
  }

  // The count of the lines the text search has not handed over yet, with
  // the match lines listed on the way when LISTING asks for them.
  int64_t Remaining(bool decodedText, Listing* listing) {
    if (listing == nullptr) return std::max<int64_t>(textSearch.CountRemainingLines(), 0);
    listing->listed = true;
    return std::max<int64_t>(lister.ListAndCount(textSearch, listing->request, decodedText, listing->lines), 0);
  }

  int64_t CountBinary(int fd, int64_t size, std::string_view firstBytes,
                      const FileSearchOptions& options) {
    if (!CompileBlock(options.pattern, CaseFlag(options))) return 0;
    const int64_t count = binaryCounter.Count(fd, size < 0 ? kToTheEnd : size, firstBytes,
                                              IsWordPerfect(firstBytes), options.maxMatchLen, block);
    return std::max<int64_t>(count, 0);
  }

  // RESULT's row and lines as its export text, by this thread's formatter
  // (made again when the run's maker is another). Memory running out leaves
  // the row without text, for the run's thread to format.
  void Format(FileResult& result, const std::shared_ptr<const RowFormatterMaker>& maker) {
    try {
      if (formatterMaker != maker || !formatter) {
        formatter = (*maker)();
        formatterMaker = maker;
      }
      result.formatted.clear();
      formatter->Format(result.row, result.linesListed ? &result.lines : nullptr, result.formatted);
      result.textFormatted = true;
    } catch (const std::bad_alloc&) {
      result.formatted.clear();
      result.formatted.shrink_to_fit();
    }
    result.lines.clear();
    result.lines.shrink_to_fit();
    result.linesListed = false;
  }

  static int32_t CaseFlag(const FileSearchOptions& options) {
    return options.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase;
  }
};

bool KnownFileIsRead(const std::string& path, const MatchlessFile& known, const FileSearchOptions& options) {
  return HasZipExtension(path) || options.searchingZips || IsDocument(path, options) ||
         (options.searchZip && known.archiveContent);
}

std::optional<FileResult> KnownFileResult(const std::string& path, const MatchlessFile& known,
                                         const FileSearchOptions& options,
                                         const std::function<void(const std::string&)>& onSearching) {
  FileResult result;
  if (HasZipExtension(path) && !options.searchZip) return result;
  if (KnownFileIsRead(path, known, options)) return std::nullopt;
  // The same turns, in the same order, as for a file that is read.
  const bool limited = options.limits.Any();
  const auto failsLimit = [&] {
    result.limit = LimitFailed(options.limits, known.size, known.modified);
    return result.limit != FileLimit::None;
  };
  if (limited && !options.searchZip && failsLimit()) return result;
  if (!(known.binary ? options.binaryFiles : options.textFiles)) return result;
  if (limited && options.searchZip && failsLimit()) return result;
  if (onSearching) onSearching(path);
  result.outcome = FileOutcome::NoMatch;
  return result;
}

FileSearcher::FileSearcher() : impl_(std::make_unique<Impl>()) {}
FileSearcher::~FileSearcher() = default;

void FileSearcher::SetCancel(const std::atomic<bool>* cancel) { impl_->binaryCounter.SetCancel(cancel); }

FileResult FileSearcher::Handle(const std::string& path, const FileSearchOptions& options,
                                const std::function<void(const std::string&)>& onSearching) {
  return Handle(path, FileAt{AT_FDCWD, path.c_str()}, options, onSearching);
}

FileResult FileSearcher::Handle(const std::string& path, FileAt at,
                                const FileSearchOptions& options,
                                const std::function<void(const std::string&)>& onSearching) {
  FileResult result = Examine(path, at, options, onSearching);
  if (options.formatRows && result.outcome == FileOutcome::Matched) impl_->Format(result, options.formatRows);
  return result;
}

FileResult FileSearcher::Examine(const std::string& path, FileAt at, const FileSearchOptions& options,
                                 const std::function<void(const std::string&)>& onSearching) {
  FileResult result;
  const bool zip = HasZipExtension(path);
  if (zip && !options.searchZip) return result;

  if (!zip && options.candidates && !options.searchingZips && !IsDocument(path, options)) {
    if (const std::optional<MatchlessFile> known = options.candidates->Matchless(path, at.dirFd, at.name)) {
      if (std::optional<FileResult> unread = KnownFileResult(path, *known, options, onSearching)) return *unread;
    }
  }

  // O_NONBLOCK: should the path have turned into a FIFO since the walk, the
  // open returns at once and fstat turns it away.
  const FileDescriptor file(openat(at.dirFd, at.name, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (file.get() < 0 || StatOpenFile(file.get(), st) != 0) {
    result.unreadable = UnreadableReason(errno);
    return result;
  }
  return HandleOpen(path, file.get(), st, zip, options, onSearching);
}

FileResult FileSearcher::Handle(const std::string& path, int fd, const struct stat& st,
                                const FileSearchOptions& options,
                                const std::function<void(const std::string&)>& onSearching) {
  const bool zip = HasZipExtension(path);
  if (zip && !options.searchZip) return FileResult{};
  FileResult result = HandleOpen(path, fd, st, zip, options, onSearching);
  if (options.formatRows && result.outcome == FileOutcome::Matched) impl_->Format(result, options.formatRows);
  return result;
}

FileResult FileSearcher::HandleOpen(const std::string& path, int fd, const struct stat& st, bool zip,
                                    const FileSearchOptions& options,
                                    const std::function<void(const std::string&)>& onSearching) {
  FileResult result;
  if (!S_ISREG(st.st_mode)) return result;
  // Without archives to look for, the limits can turn a file away unread.
  const bool limited = !zip && options.limits.Any();
  const auto failsLimit = [&] {
    result.limit = LimitFailed(options.limits, st.st_size, st.st_mtime);
    return result.limit != FileLimit::None;
  };
  if (limited && !options.searchZip && failsLimit()) return result;
  if (!zip && IsDocument(path, options)) {
    if (limited && options.searchZip && failsLimit()) return result;
    return HandleDocument(path, st, options, onSearching);
  }
  const int64_t readSize = SizeToRead(st);

  const bool firstBlockRead = !zip && options.textFiles && options.binaryFiles;
  std::string_view firstBytes;
  std::optional<std::string_view> firstBlock;
  if (!firstBlockRead) {
    // Only the first look is needed before the boxes may turn the file away.
    char* const first = impl_->firstLook.data();
    const ssize_t firstLength = ReadFully(fd, first, zip ? 2 : kFirstLookSize, 0);
    if (firstLength < 0) {
      result.unreadable = UnreadableReason(errno);
      return result;
    }
    firstBytes = std::string_view(first, static_cast<size_t>(firstLength));
  } else {
    // Both kinds are searched: the text search's first block serves as the
    // first look, so a small text file costs one read.
    firstBytes = impl_->textSearch.BeginCount(fd, readSize);
    if (impl_->textSearch.ReadFailed()) {
      result.unreadable = UnreadableReason(EIO);
      return result;
    }
    firstBlock = firstBytes;
    firstBytes = firstBytes.substr(0, std::min(firstBytes.size(), kFirstLookSize));
  }
  if (zip) {
    if (firstBytes == "PK") result.outcome = FileOutcome::ZipCollected;
    return result;
  }

  // The archive test comes before the encoding guess: a tar whose first
  // name begins with the bytes of a byte-order mark is still a tar.
  const FileKind bytesKind = KindOfFirstBytes(firstBytes);
  if (options.searchZip && IsArchiveContent(fd, firstBytes, bytesKind == FileKind::Binary)) {
    result.outcome = FileOutcome::ZipCollected;
    return result;
  }
  // UTF-16/32 text holds NULs the first-look rule would call binary.
  const std::optional<TextEncoding> unicode = UnicodeByFirstBytes(firstBytes);
  const FileKind kind = unicode ? FileKind::Text : bytesKind;
  // Taken now: the count reuses the buffer the first bytes are in.
  const size_t byteOrderMark = unicode ? ByteOrderMarkLength(*unicode, firstBytes) : 0;
  const bool wanted = kind == FileKind::Binary ? options.binaryFiles : options.textFiles;
  if (!wanted) return result;
  // Archives were looked for first: they are collected whatever their size.
  if (limited && options.searchZip && failsLimit()) return result;
  if (onSearching) onSearching(path);

  int64_t count = 0;
  TextEncoding encoding = TextEncoding::Utf8;
  std::optional<Listing> listing;
  if (options.matchLines && !(options.stopListing && options.stopListing->load(std::memory_order_relaxed))) {
    listing.emplace();
    listing->request = *options.matchLines;
    listing->request.path = path;
    listing->request.binary = kind == FileKind::Binary;
    listing->request.size = static_cast<int64_t>(st.st_size);
  }
  try {
    count = kind == FileKind::Binary ? impl_->CountBinary(fd, readSize, firstBytes, options)
                                     : impl_->CountText(fd, readSize, firstBlock, unicode, byteOrderMark,
                                                        options, encoding, listing ? &*listing : nullptr);
    // A binary file's lines come from its blocks read again, as the match
    // list reads them.
    if (listing && kind == FileKind::Binary && count > 0) {
      listing->lines = impl_->lister.List(listing->request);
      listing->listed = true;
    }
  } catch (const std::bad_alloc&) {
    count = 0;  // memory ran out in this file alone: no row, and the run goes on
  }
  result.count = ToCount(count);
  if (result.count == 0) {
    result.outcome = FileOutcome::NoMatch;
    return result;
  }

  result.outcome = FileOutcome::Matched;
  ResultRow& row = result.row;
  FillFileCells(row, path, st, options);
  row.Matches = std::to_string(result.count);
  row.Type.assign(1, kind == FileKind::Binary ? 'B' : 'T');
  if (options.searchingZips) row.ExtractedPath = path;
  row.Encoding = EncodingLabel(encoding, byteOrderMark > 0, options.legacyEncoding);
  if (listing && listing->listed) {
    result.linesListed = true;
    result.lines = std::move(listing->lines);
  }
  return result;
}

FileResult FileSearcher::HandleDocument(const std::string& path, const struct stat& st,
                                        const FileSearchOptions& options,
                                        const std::function<void(const std::string&)>& onSearching) {
  FileResult result;
  // The folder may go between runs; every thread may make it, once.
  if (mkdir(options.documentFolder.c_str(), 0700) != 0 && errno != EEXIST) {
    result.unreadable = UnreadableReason(errno);
    return result;
  }
  std::string textPath = options.documentFolder + "XXXXXX.txt";
  const int made = mkstemps(textPath.data(), 4);
  if (made < 0) {
    result.unreadable = UnreadableReason(errno);
    return result;
  }
  close(made);
  if (std::string reason = options.documents->extract(path, textPath); !reason.empty()) {
    unlink(textPath.c_str());
    result.unreadable = "skipped: " + reason;
    return result;
  }
  if (onSearching) onSearching(path);
  FileSearchOptions asText = options;
  asText.searchDocuments = false;
  asText.searchZip = false;
  asText.textFiles = true;
  asText.binaryFiles = false;
  asText.searchingZips = false;
  result = Handle(textPath, asText, nullptr);
  if (result.outcome != FileOutcome::Matched) {
    unlink(textPath.c_str());
    // Extracted text that is empty is still a searched document.
    if (result.outcome == FileOutcome::PassedOver && result.unreadable.empty()) result.outcome = FileOutcome::NoMatch;
    return result;
  }
  ResultRow& row = result.row;
  FillFileCells(row, path, st, options);
  row.Type = "D";
  row.ExtractedPath = textPath;
  return result;
}

}  // namespace gleaner
