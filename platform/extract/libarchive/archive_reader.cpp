#include "platform/extract/libarchive/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/extract/archive_file.h"
#include "platform/extract/libarchive/archive_calls.h"

namespace gleaner {
namespace {

// Only reached once Open found the library loaded.
const ArchiveLibrary& Lib() { return *ArchiveCalls(); }

constexpr size_t kBlockSize = 64 * 1024;

EntryInfo::Type TypeOf(archive* reader, archive_entry* entry) {
  const bool regular = Lib().entry_filetype(entry) == AE_IFREG;
  const bool carriesData = Lib().entry_size_is_set(entry) != 0 && Lib().entry_size(entry) > 0;
  // A hard link in tar mostly carries no data of its own: written out it
  // would be an empty file standing in for its target. cpio's newc and crc
  // put a file's data on its last link, which is then the file itself, and
  // give the links before it no data: they are the stand-ins then.
  if (Lib().entry_hardlink(entry) != nullptr) {
    return regular && carriesData ? EntryInfo::Type::File : EntryInfo::Type::Link;
  }
  const bool cpio = (Lib().format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_CPIO;
  if (cpio && regular && !carriesData && Lib().entry_nlink(entry) > 1) return EntryInfo::Type::Link;
  switch (Lib().entry_filetype(entry)) {
    case AE_IFREG: return EntryInfo::Type::File;
    case AE_IFDIR: return EntryInfo::Type::Directory;
    case AE_IFLNK: return EntryInfo::Type::Link;
    default: return EntryInfo::Type::Other;
  }
}

// Names on disk are UTF-8 whatever the locale: 7z and RAR store UTF-16,
// which only the UTF-8 form gives back in a C locale; tar and cpio store
// bytes, which the plain form gives as they are when they are no UTF-8.
std::string NameOf(archive_entry* entry) {
  if (const char* name = Lib().entry_pathname_utf8(entry)) return name;
  if (const char* name = Lib().entry_pathname(entry)) return name;
  return std::string();
}

// libarchive turns names into the thread's locale: under UTF-8 for the
// span of a call, names read the same whatever locale the program runs in,
// and no other thread's locale changes.
class Utf8Scope {
 public:
  Utf8Scope() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 != static_cast<locale_t>(0)) previous_ = uselocale(utf8);
  }
  ~Utf8Scope() {
    if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
  }
  Utf8Scope(const Utf8Scope&) = delete;
  Utf8Scope& operator=(const Utf8Scope&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace

ArchiveReader::~ArchiveReader() {
  if (archive_ != nullptr) Lib().read_free(archive_);
  if (fd_ >= 0) close(fd_);
}

bool ArchiveReader::Open(const std::string& path) {
  const ArchiveFile file = OpenArchiveFile(path);
  if (file.notRegularFile) {
    error_ = "it is not a regular file";
    return false;
  }
  if (file.fd < 0) {
    error_ = std::strerror(file.error);
    return false;
  }
  fd_ = file.fd;
  std::string why;
  if (!ArchiveCalls(&why)) {
    error_ = "the archive reader could not be loaded (" + why + ")";
    return false;
  }
  return OpenStream(false);
}

bool ArchiveReader::OpenStream(bool rawOnly) {
  const Utf8Scope utf8;
  archive_ = Lib().read_new();
  if (archive_ == nullptr) {
    error_ = "out of memory";
    return false;
  }
  Lib().read_support_filter_all(archive_);
  if (!rawOnly) {
    Lib().read_support_format_tar(archive_);
    Lib().read_support_format_gnutar(archive_);
    Lib().read_support_format_cpio(archive_);
    Lib().read_support_format_7zip(archive_);
    Lib().read_support_format_rar(archive_);
    Lib().read_support_format_rar5(archive_);
    Lib().read_support_format_iso9660(archive_);
  }
  // Bids last: only what no other format claims is read as one member.
  Lib().read_support_format_raw(archive_);
  if (Lib().read_open_fd(archive_, fd_, kBlockSize) != ARCHIVE_OK) {
    TakeError("it is not an archive");
    return false;
  }
  return true;
}

// A compressed stream some format claimed but that gave no member (the tar
// reader takes a disk image's first zero block for the end of an archive)
// is read again from its start as the one member it then is, so its
// content is searched instead of nothing.
bool ArchiveReader::ReopenAsRaw() {
  Lib().read_free(archive_);
  archive_ = nullptr;
  if (lseek(fd_, 0, SEEK_SET) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  return OpenStream(true);
}

// A damaged header is passed over as libarchive means it: asked again, the
// format reader looks for the next header further on (tar a block at a
// time), so the members after it are still read. A retry that reads no
// further would never end, and is damage.
int ArchiveReader::ReadHeader(archive_entry** entry) {
  for (;;) {
    const la_int64_t before = Lib().filter_bytes(archive_, 0);
    const int status = Lib().read_next_header(archive_, entry);
    if (status != ARCHIVE_RETRY) return status;
    ++damagedHeaders_;
    if (Lib().filter_bytes(archive_, 0) == before) return ARCHIVE_FATAL;
  }
}

bool ArchiveReader::Next(EntryInfo* info) {
  if (end_ || archive_ == nullptr) return false;
  const Utf8Scope utf8;
  archive_entry* entry = nullptr;
  int status = ReadHeader(&entry);
  if (status == ARCHIVE_EOF && first_ && Lib().format(archive_) != ARCHIVE_FORMAT_RAW &&
      Lib().filter_code(archive_, 0) != ARCHIVE_FILTER_NONE) {
    if (!ReopenAsRaw()) return false;
    status = ReadHeader(&entry);
  }
  if (status == ARCHIVE_EOF) {
    end_ = true;
    if (first_ && Lib().format(archive_) == 0) {
      error_ = "it is not an archive";
      return false;
    }
    return false;
  }
  if (status < ARCHIVE_WARN) {
    TakeError("it is damaged");
    return false;
  }
  if (first_) {
    first_ = false;
    raw_ = Lib().format(archive_) == ARCHIVE_FORMAT_RAW;
    // The raw reader takes anything; uncompressed, it is no archive at all.
    if (raw_ && Lib().filter_code(archive_, 0) == ARCHIVE_FILTER_NONE) {
      error_ = "it is not an archive";
      return false;
    }
  }
  entry_ = entry;
  *info = EntryInfo{};
  info->name = NameOf(entry);
  info->type = TypeOf(archive_, entry);
  info->sizeKnown = Lib().entry_size_is_set(entry) != 0;
  info->size = info->sizeKnown ? static_cast<uint64_t>(Lib().entry_size(entry)) : 0;
  info->encrypted = Lib().entry_is_encrypted(entry) != 0;
  info->hasModified = Lib().entry_mtime_is_set(entry) != 0;
  info->modified = info->hasModified ? Lib().entry_mtime(entry) : 0;
  return true;
}

int64_t ArchiveReader::Read(char* buffer, size_t size) {
  const Utf8Scope utf8;
  const la_ssize_t got = Lib().read_data(archive_, buffer, size);
  if (got < 0) {
    TakeError("it is damaged");
    return -1;
  }
  return got;
}

bool ArchiveReader::Skip() {
  const Utf8Scope utf8;
  if (Lib().read_data_skip(archive_) < ARCHIVE_WARN) {
    TakeError("it is damaged");
    return false;
  }
  return true;
}

bool ArchiveReader::EntryEncrypted() const {
  if (entry_ != nullptr && Lib().entry_is_encrypted(entry_)) return true;
  return archive_ != nullptr && Lib().read_has_encrypted_entries(archive_) > 0;
}

void ArchiveReader::TakeError(const char* fallback) {
  const char* text = archive_ != nullptr ? Lib().error_string(archive_) : nullptr;
  error_ = text != nullptr && *text != '\0' ? text : fallback;
}

}  // namespace gleaner
