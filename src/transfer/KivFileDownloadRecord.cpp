/*
 * Copies values between download records and joins a record's phone path to the application's root
 * folder.
 */
#include "transfer/KivFileDownloadRecord.h"

#include "transfer/TransferPaths.h"

void KivFileDownloadRecord::updateValues(const KivFileDownloadRecord& other) {
    if (&other == this)
        return;
    // The current sqMax and isSelect are put back, so a refresh keeps the user's mark.
    m_fields.assign(other.values(), [](Fields& next, const Fields& current) {
        next.sqMax = current.sqMax;
        next.isSelect = current.isSelect;
    });
}

std::shared_ptr<KivFileDownloadRecord> KivFileDownloadRecord::copy() const {
    auto made = std::make_shared<KivFileDownloadRecord>();
    made->updateValues(*this);
    return made;
}

QString KivFileDownloadRecord::fullPathInPhone() const {
    return appFolderJoin(pathInPhone());
}
