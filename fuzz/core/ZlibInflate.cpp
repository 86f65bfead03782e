// zlib data from the relay's compressed answers, inflated under a cap.
//
// Input: one byte choosing the cap (below 128: that many times 97 bytes;
// otherwise the default cap), then the data.

#include "support/FuzzSupport.h"

#include "core/crypto/AESCrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const qsizetype cap = data[0] < 128 ? qsizetype(data[0]) * 97 : AESCrypt::kMaxInflatedBytes;
    const QByteArray zipped = fuzz::bytes(data + 1, size - 1);

    const QByteArray out = AESCrypt::zlibDecompressed(zipped, cap);
    if (zipped.isEmpty() || out.isNull())
        return 0;
    fuzz::require(out.size() <= cap, "output within the cap");
    // Exactly at the cap is allowed, one byte under it is not.
    fuzz::require(AESCrypt::zlibDecompressed(zipped, out.size()) == out, "fits its own size");
    if (!out.isEmpty())
        fuzz::require(AESCrypt::zlibDecompressed(zipped, out.size() - 1).isNull(),
                      "refused one byte under its size");
    return 0;
}
