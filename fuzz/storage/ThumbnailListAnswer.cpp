// Thumbnail list answers as the router sends them, read the way the folder
// list and the picture viewer read them.
//
// Input: one byte, the number of paths the request asked for (0-255), then
// the answer body. Bit 0 of a second look at that byte picks the reading: an
// empty record ends it (the folder list) or is passed over (the viewer).

#include "support/FuzzSupport.h"

#include "storage/ThumbnailListAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int pathsAsked = data[0];
    const auto empty = data[0] & 1 ? ThumbnailListAnswer::EmptyRecord::Skipped
                                   : ThumbnailListAnswer::EmptyRecord::Ends;
    const QByteArray body = fuzz::bytes(data + 1, size - 1);
    const ThumbnailListAnswer::Reading reading = ThumbnailListAnswer::read(body, pathsAsked, empty);
    qsizetype carried = 0;
    int lastPosition = -1;
    for (const ThumbnailListAnswer::Record& record : reading.records) {
        fuzz::require(record.index >= 0 && record.index < pathsAsked, "index within the paths");
        fuzz::require(!record.data.isEmpty(), "no empty pictures");
        fuzz::require(record.position > lastPosition, "records in answer order");
        lastPosition = record.position;
        carried += ThumbnailListAnswer::kRecordHeadBytes + record.data.size();
    }
    fuzz::require(carried <= body.size(), "no record beyond the body");
    ThumbnailListAnswer::pathsOfRequest(body);
    return 0;
}
