// The zip module: libzip's functions, handed to the zip back end as a table.
#include "platform/extract/zip/zip_calls.h"

namespace {

constexpr gleaner::ZipLibrary kLibrary{
    zip_discard,    zip_error_code_system, zip_error_code_zip,
    zip_error_fini, zip_error_init,        zip_error_set,
    zip_error_strerror, zip_fclose,        zip_fdopen,
    zip_file_get_error, zip_file_get_external_attributes, zip_fopen_index_encrypted,
    zip_fread,      zip_get_error,         zip_get_num_entries,
    zip_stat_index, zip_stat_init,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* gleaner_zip_library() { return &kLibrary; }
