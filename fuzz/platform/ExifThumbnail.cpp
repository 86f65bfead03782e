// The first bytes of a picture file, as the thumbnail reader takes them: a
// camera's EXIF block, or whatever a file named like a picture holds.

#include "support/FuzzSupport.h"

#include "platform/media/ExifThumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray head = fuzz::bytes(data, size);
    const platform::ExifThumbnail exif = platform::ExifThumbnail::read(head);
    // A thumbnail found is a JPEG lying within the bytes given.
    fuzz::require(exif.jpeg.isEmpty() ||
                      (exif.jpeg.startsWith("\xFF\xD8") && head.contains(exif.jpeg)),
                  "a stored thumbnail is a JPEG slice of the file");
    return 0;
}
