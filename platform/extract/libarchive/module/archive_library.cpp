// The archive module: libarchive's functions, handed to the libarchive
// back end as a table.
#include "platform/extract/libarchive/archive_calls.h"

namespace {

// The entries carry no field names, so each lands in the ArchiveLibrary field at the same
// position: the order must follow that struct exactly. The compiler can't catch every slip, since
// archive_entry_pathname and archive_entry_pathname_utf8, for one, share a signature and would
// swap unnoticed.
constexpr gleaner::ArchiveLibrary kLibrary{
    archive_entry_filetype,
    archive_entry_hardlink,
    archive_entry_is_encrypted,
    archive_entry_mtime,
    archive_entry_mtime_is_set,
    archive_entry_nlink,
    archive_entry_pathname,
    archive_entry_pathname_utf8,
    archive_entry_size,
    archive_entry_size_is_set,
    archive_error_string,
    archive_filter_bytes,
    archive_filter_code,
    archive_format,
    archive_read_data,
    archive_read_data_skip,
    archive_read_free,
    archive_read_has_encrypted_entries,
    archive_read_new,
    archive_read_next_header,
    archive_read_open_fd,
    archive_read_support_filter_all,
    archive_read_support_format_7zip,
    archive_read_support_format_cpio,
    archive_read_support_format_gnutar,
    archive_read_support_format_iso9660,
    archive_read_support_format_rar,
    archive_read_support_format_rar5,
    archive_read_support_format_raw,
    archive_read_support_format_tar,
};

}  // namespace

// C linkage keeps the symbol's name unmangled, and default visibility keeps it exported even in a
// build that hides symbols.
extern "C" __attribute__((visibility("default"))) const void* gleaner_archive_library() { return &kLibrary; }
