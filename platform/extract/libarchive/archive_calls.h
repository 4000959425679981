// The libarchive calls the libarchive back end makes, as the archive module
// (which links libarchive) hands them over; the program loads it
// (module_loader.h) the first time an archive other than ZIP is opened.
//
// Contract: each member is the libarchive function of the same name without
// its archive_ prefix. ArchiveCalls() is the table, loaded on the first
// call.
// Failure: ArchiveCalls() is null, with WHY set, when the module cannot be
// loaded.
// Thread safety: any thread.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

#include "platform/modules/module_loader.h"

namespace gleaner {

struct ArchiveLibrary {
  decltype(&archive_entry_filetype) entry_filetype;
  decltype(&archive_entry_hardlink) entry_hardlink;
  decltype(&archive_entry_is_encrypted) entry_is_encrypted;
  decltype(&archive_entry_mtime) entry_mtime;
  decltype(&archive_entry_mtime_is_set) entry_mtime_is_set;
  decltype(&archive_entry_nlink) entry_nlink;
  decltype(&archive_entry_pathname) entry_pathname;
  decltype(&archive_entry_pathname_utf8) entry_pathname_utf8;
  decltype(&archive_entry_size) entry_size;
  decltype(&archive_entry_size_is_set) entry_size_is_set;
  decltype(&archive_error_string) error_string;
  decltype(&archive_filter_bytes) filter_bytes;
  decltype(&archive_filter_code) filter_code;
  decltype(&archive_format) format;
  decltype(&archive_read_data) read_data;
  decltype(&archive_read_data_skip) read_data_skip;
  decltype(&archive_read_free) read_free;
  decltype(&archive_read_has_encrypted_entries) read_has_encrypted_entries;
  decltype(&archive_read_new) read_new;
  decltype(&archive_read_next_header) read_next_header;
  decltype(&archive_read_open_fd) read_open_fd;
  decltype(&archive_read_support_filter_all) read_support_filter_all;
  decltype(&archive_read_support_format_7zip) read_support_format_7zip;
  decltype(&archive_read_support_format_cpio) read_support_format_cpio;
  decltype(&archive_read_support_format_gnutar) read_support_format_gnutar;
  decltype(&archive_read_support_format_iso9660) read_support_format_iso9660;
  decltype(&archive_read_support_format_rar) read_support_format_rar;
  decltype(&archive_read_support_format_rar5) read_support_format_rar5;
  decltype(&archive_read_support_format_raw) read_support_format_raw;
  decltype(&archive_read_support_format_tar) read_support_format_tar;
};

inline constexpr const char* kArchiveModuleName = "libgleaner-archive.so";

inline const ArchiveLibrary* ArchiveCalls(std::string* why = nullptr) {
  return ModuleTable<ArchiveLibrary>(kArchiveModuleName, "gleaner_archive_library", why);
}

}  // namespace gleaner

// The module's one exported symbol: its ArchiveLibrary.
extern "C" const void* gleaner_archive_library();
