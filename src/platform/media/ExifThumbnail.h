#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

namespace platform {

// What a JPEG file's EXIF block offers a thumbnail: the small JPEG a camera
// stores beside the picture, and the turn the picture is shown with (the
// stored thumbnail is turned the same way). Pictures come from anywhere, so
// every offset and count is checked against the bytes given; anything
// malformed reads as absent.
struct ExifThumbnail {
    // The EXIF block sits among the first markers; this many bytes of the
    // file's start always hold it when it is there at all.
    static constexpr qsizetype kHeadBytes = 128 * 1024;

    // Empty when the file carries none.
    QByteArray jpeg;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;

    // From the first bytes of a file; a file that is no JPEG gives nothing.
    static ExifThumbnail read(const QByteArray& head);

    // The image turned as transformation says, in the order Qt's own readers
    // apply it (mirror and flip, then a quarter turn clockwise).
    static QImage transformed(const QImage& image, QImageIOHandler::Transformations transformation);
};

} // namespace platform
