// The libzip calls the zip back end makes, as the zip module (which links
// libzip) hands them over; the program loads it (module_loader.h) the first
// time an archive is opened.
//
// Contract: each member is the libzip function of the same name without its
// zip_ prefix. ZipCalls() is the table, loaded on the first call.
// Failure: ZipCalls() is null, with WHY set, when the module cannot be
// loaded.
// Thread safety: any thread.
#pragma once

#include <zip.h>

#include <string>

#include "platform/modules/module_loader.h"

namespace gleaner {

struct ZipLibrary {
  decltype(&zip_discard) discard;
  decltype(&zip_error_code_system) error_code_system;
  decltype(&zip_error_code_zip) error_code_zip;
  decltype(&zip_error_fini) error_fini;
  decltype(&zip_error_init) error_init;
  decltype(&zip_error_set) error_set;
  decltype(&zip_error_strerror) error_strerror;
  decltype(&zip_fclose) fclose;
  decltype(&zip_fdopen) fdopen;
  decltype(&zip_file_get_error) file_get_error;
  decltype(&zip_file_get_external_attributes) file_get_external_attributes;
  decltype(&zip_fopen_index_encrypted) fopen_index_encrypted;
  decltype(&zip_fread) fread;
  decltype(&zip_get_error) get_error;
  decltype(&zip_get_num_entries) get_num_entries;
  decltype(&zip_stat_index) stat_index;
  decltype(&zip_stat_init) stat_init;
};

inline constexpr const char* kZipModuleName = "libgleaner-zip.so";

inline const ZipLibrary* ZipCalls(std::string* why = nullptr) {
  return ModuleTable<ZipLibrary>(kZipModuleName, "gleaner_zip_library", why);
}

}  // namespace gleaner

// The module's one exported symbol: its ZipLibrary.
extern "C" const void* gleaner_zip_library();
