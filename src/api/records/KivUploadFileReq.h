#pragma once

#include <QString>

// Describes one upload block with the names of the block-upload metadata keys
// (path ... is_thumb). It builds no body and reads no answer.
class KivUploadFileReq {
public:
    QString body_legth;
    QString path;
    QString offset;
    QString file_size;
    QString block_md5;
    QString block_size;
    QString ondup;
    QString is_thumb;
    QString file;

    // Every text "".
    KivUploadFileReq();
};
