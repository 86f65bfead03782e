// The router's answer to "query_album_path" as the backup screen reads it.
//
// Input: the answer's text.

#include "support/FuzzSupport.h"

#include "backup/KivAlbumBackUpVC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QString path = KivAlbumBackUpVC::albumPathFromAnswer(text);
    fuzz::require(path.isNull() || !path.isEmpty(), "a folder is never empty");
    return 0;
}
