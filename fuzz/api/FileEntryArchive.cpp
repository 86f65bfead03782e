// Listing entries as the app archives them (a keyed record in a data stream).

#include "support/FuzzSupport.h"

#include "api/records/KivFileListResp.h"

#include <QDataStream>
#include <QIODevice>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QDataStream in(fuzz::bytes(data, size));
    const KivFileListResp entry(in);
    if (in.status() != QDataStream::Ok)
        return 0;
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        entry.encodeWithCoder(out);
    }
    QDataStream reread(again);
    fuzz::require(KivFileListResp(reread).description() == entry.description(),
                  "an entry read back is archived the same");
    return 0;
}
