/*
 * Builds a local entry's full path afresh from filePhonePath on each call.
 */
#include "transfer/KivLocalFile.h"

#include "transfer/TransferPaths.h"

QString KivLocalFile::fullPathInPhone() const {
    return appFolderJoin(filePhonePath);
}
