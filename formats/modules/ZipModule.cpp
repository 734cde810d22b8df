// The module "velmora_zip": libzip for the zip container of .xlsx and .docx files.

#include "ZipFunctions.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const ZipFunctions *velmoraZipFunctions()
{
    static const ZipFunctions functions{
        zip_error_init,  zip_error_fini,       zip_error_code_zip, zip_source_buffer_create,
        zip_source_free, zip_open_from_source, zip_discard,        zip_get_num_entries,
        zip_name_locate, zip_stat_init,        zip_stat_index,     zip_fopen_index,
        zip_fread,       zip_fclose,           zip_get_error,
    };
    return &functions;
}
