/*
 * Starts the upload block record with each text "" instead of null.
 */
#include "api/records/KivUploadFileReq.h"

KivUploadFileReq::KivUploadFileReq()
    : body_legth("")
    , path("")
    , offset("")
    , file_size("")
    , block_md5("")
    , block_size("")
    , ondup("")
    , is_thumb("")
    , file("") {}
