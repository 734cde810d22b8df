#pragma once

#include <zip.h>

// The libzip calls the zip container reader makes. libzip (and the compression and crypto
// libraries it brings) lives in the module "velmora_zip", opened by the first .xlsx or .docx
// read, so start-up loads none of them.
struct ZipFunctions
{
    decltype(&::zip_error_init) errorInit;
    decltype(&::zip_error_fini) errorFini;
    decltype(&::zip_error_code_zip) errorCodeZip;
    decltype(&::zip_source_buffer_create) sourceBufferCreate;
    decltype(&::zip_source_free) sourceFree;
    decltype(&::zip_open_from_source) openFromSource;
    decltype(&::zip_discard) discard;
    decltype(&::zip_get_num_entries) getNumEntries;
    decltype(&::zip_name_locate) nameLocate;
    decltype(&::zip_stat_init) statInit;
    decltype(&::zip_stat_index) statIndex;
    decltype(&::zip_fopen_index) fopenIndex;
    decltype(&::zip_fread) fread;
    decltype(&::zip_fclose) fclose;
    decltype(&::zip_get_error) getError;
};

using ZipFunctionsEntry = const ZipFunctions *(*)();
inline constexpr char kZipFunctions[] = "velmoraZipFunctions";
