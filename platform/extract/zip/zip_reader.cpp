/*
 * Opens a zip archive through libzip and gives out its members' facts and byte streams, each
 * libzip call going through the table ZipCalls returns. Open has to succeed before an archive is
 * used: it loads that table and sets archive_. Describe then fills a MemberInfo for an index, and
 * OpenMember uses that index to attach a libzip file to a MemberStream. Failures travel as
 * ZipStatus values, which the two Classify functions map to the extractor's codes.
 */
#include "platform/extract/zip/zip_reader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>

#include "platform/extract/archive_file.h"
#include "platform/extract/extract_codes.h"
#include "platform/extract/zip/zip_calls.h"

namespace gleaner {
namespace {

// Only reached once Open found the library loaded.
const ZipLibrary& Zip() { return *ZipCalls(); }

ZipStatus FromError(zip_error_t* error) {
  return {Zip().error_code_zip(error), Zip().error_code_system(error), false, {}};
}

ZipStatus FromCode(int zipError) { return {zipError, 0, false, {}}; }

// The length test keeps an empty name from reading the byte before its start.
bool NameIsFolder(const char* name) {
  const size_t length = std::strlen(name);
  return length > 0 && (name[length - 1] == '/' || name[length - 1] == '\\');
}

constexpr uint32_t kDosDirectoryAttribute = 0x10;

// Unix entries keep the file mode in the upper 16 bits: attributes 0xA1FF0000 give 0xA1FF, and
// masking with S_IFMT leaves 0xA000, a link. The directory flag is only added to here, so a folder
// known by its name stays one; index and directory must be set before the call.
void ReadKind(zip_t* archive, MemberInfo* info) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (Zip().file_get_external_attributes(archive, info->index, 0, &system, &attributes) != 0) return;
  if (system == ZIP_OPSYS_UNIX) {
    const mode_t type = (attributes >> 16) & S_IFMT;
    info->link = type == S_IFLNK;
    info->directory = info->directory || type == S_IFDIR;
  } else if (system == ZIP_OPSYS_DOS) {
    info->directory = info->directory || (attributes & kDosDirectoryAttribute) != 0;
  }
}

}  // namespace

std::string ZipStatus::Describe() const {
  if (notRegularFile) return "it is not a regular file";
  // Answered before the first Zip() call, since without the library there is no table to call
  // through.
  if (!unavailable.empty()) return "the ZIP reader could not be loaded (" + unavailable + ")";
  zip_error_t error;
  Zip().error_init(&error);
  Zip().error_set(&error, zipError, sysError);
  // Copied into a string, because the text belongs to the error and goes with error_fini.
  std::string text = Zip().error_strerror(&error);
  Zip().error_fini(&error);
  return text;
}

MemberStream::~MemberStream() {
  if (file_) Zip().fclose(file_);
}

int64_t MemberStream::Read(char* buffer, size_t size) { return Zip().fread(file_, buffer, size); }

ZipStatus MemberStream::Status() const { return FromError(Zip().file_get_error(file_)); }

ZipArchive::~ZipArchive() {
  if (archive_) Zip().discard(archive_);
}

ZipStatus ZipArchive::Open(const std::string& path) {
  ZipStatus status;
  if (!ZipCalls(&status.unavailable)) {
    if (status.unavailable.empty()) status.unavailable = "unknown reason";
    return status;
  }
  const ArchiveFile file = OpenArchiveFile(path);
  if (file.notRegularFile) return {0, 0, true, {}};
  if (file.fd < 0) return {ZIP_ER_OPEN, file.error, false, {}};
  const int fd = file.fd;
  fileSize_ = file.size;
  int error = 0;
  archive_ = Zip().fdopen(fd, ZIP_CHECKCONS, &error);
  // The consistency check refuses a name stored twice only after every
  // other check has passed; such archives are sound (members are read by
  // index, never by name), so the same descriptor is opened again without
  // it. A failed zip_fdopen leaves the descriptor open.
  if (!archive_ && error == ZIP_ER_EXISTS) archive_ = Zip().fdopen(fd, 0, &error);
  if (!archive_) {
    // libzip takes over the descriptor only when fdopen succeeds, so here it has to be closed by
    // hand.
    close(fd);
    return FromCode(error);
  }
  return {};
}

uint64_t ZipArchive::MemberCount() const {
  const zip_int64_t count = Zip().get_num_entries(archive_, 0);
  return count < 0 ? 0 : static_cast<uint64_t>(count);
}

ZipStatus ZipArchive::Describe(uint64_t index, MemberInfo* info) const {
  zip_stat_t st;
  Zip().stat_init(&st);
  if (Zip().stat_index(archive_, index, 0, &st) != 0) return FromError(Zip().get_error(archive_));
  // A field of st means something only where its bit in valid is set, so a member lacking a name
  // or either size is refused as inconsistent.
  constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
  if ((st.valid & kNeeded) != kNeeded) return FromCode(ZIP_ER_INCONS);
  info->index = index;
  info->name = st.name;
  info->size = st.size;
  info->compressedSize = st.comp_size;
  info->encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  info->directory = NameIsFolder(st.name);
  info->hasModified = (st.valid & ZIP_STAT_MTIME) != 0;
  info->modified = st.mtime;
  ReadKind(archive_, info);
  return {};
}

ZipStatus ZipArchive::OpenMember(const MemberInfo& member, const std::string& password,
                                 MemberStream* stream) const {
  // With a null password an encrypted member fails with ZIP_ER_NOPASSWD, which
  // ClassifyMemberFailure turns into kWrongPassword.
  const char* secret = password.empty() ? nullptr : password.c_str();
  stream->file_ = Zip().fopen_index_encrypted(archive_, member.index, 0, secret);
  if (!stream->file_) return FromError(Zip().get_error(archive_));
  return {};
}

int ClassifyOpenFailure(const ZipStatus& status) {
  // Both cases carry a zipError of 0, which the switch below would send to its default and call
  // corrupt.
  if (status.notRegularFile || !status.unavailable.empty()) return zipcode::kCannotOpen;
  switch (status.zipError) {
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_MEMORY:
      return zipcode::kCannotOpen;
    case ZIP_ER_MULTIDISK:
      return zipcode::kUnsupported;
    default:
      return zipcode::kCorrupt;
  }
}

int ClassifyMemberFailure(const ZipStatus& status, bool encrypted) {
  switch (status.zipError) {
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
      return zipcode::kWrongPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
      return zipcode::kUnsupported;
    case ZIP_ER_CRC:
      // The same ZIP_ER_CRC gives kCrc for a plain member and kWrongPassword for an encrypted one.
      return encrypted ? zipcode::kWrongPassword : zipcode::kCrc;
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return encrypted ? zipcode::kWrongPassword : zipcode::kCorrupt;
    case ZIP_ER_MEMORY:
      return zipcode::kCannotOpen;
    default:
      return zipcode::kCorrupt;
  }
}

}  // namespace gleaner
