/*
 * Finds the orientation and the embedded thumbnail in the first bytes of a JPEG. The walk over the
 * JPEG segments stops at the EXIF one and hands its TIFF body on; there the first directory gives
 * the orientation and the second the thumbnail's place. Multi-byte numbers in that body need the
 * byte order, so its header is read before the directories. A failure midway returns what was
 * gathered so far: a picture can keep its orientation and have no thumbnail. Turning an image by
 * the result is a separate step for the caller.
 */
#include "platform/media/ExifThumbnail.h"

#include <QTransform>
#include <QtEndian>

namespace platform {

namespace {

constexpr quint16 kTagCompression = 0x0103;
constexpr quint16 kTagOrientation = 0x0112;
constexpr quint16 kTagThumbnailOffset = 0x0201;
constexpr quint16 kTagThumbnailLength = 0x0202;
constexpr quint16 kTypeShort = 3;
constexpr quint16 kTypeLong = 4;
constexpr quint32 kCompressionJpeg = 6;
constexpr int kEntrySize = 12;

// The TIFF structure inside the EXIF block; offsets count from its start.
class Tiff {
public:
    explicit Tiff(QByteArrayView bytes)
        : m_bytes(bytes) {}

    // Has to succeed before u16 and u32 are used for anything else, since it sets the byte order
    // they decode with. The last check already depends on it: 2A 00 after II and 00 2A after MM
    // both read as 42.
    bool readHeader() {
        if (m_bytes.size() < 8)
            return false;
        if (m_bytes.startsWith("II"))
            m_little = true;
        else if (m_bytes.startsWith("MM"))
            m_little = false;
        else
            return false;
        quint16 magic = 0;
        return u16(2, magic) && magic == 42;
    }

    bool u16(qint64 at, quint16& out) const {
        if (at < 0 || at + 2 > m_bytes.size())
            return false;
        const uchar* p = reinterpret_cast<const uchar*>(m_bytes.data()) + at;
        out = m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
        return true;
    }

    bool u32(qint64 at, quint32& out) const {
        if (at < 0 || at + 4 > m_bytes.size())
            return false;
        const uchar* p = reinterpret_cast<const uchar*>(m_bytes.data()) + at;
        out = m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
        return true;
    }

    // Calls fn(tag, value) for each entry of the directory at offset that holds
    // one short or long number, and answers where the next directory starts
    // (0 for none); false when the directory does not fit in the bytes.
    template <typename Fn> bool readDirectory(qint64 offset, quint32& next, Fn fn) const {
        quint16 count = 0;
        if (!u16(offset, count))
            return false;
        const qint64 entries = offset + 2;
        // The entries and the four-byte link behind them are checked as one block, so the reads in
        // the loop cannot fail and their answers are ignored. Two entries in a directory at offset
        // 8 need 8 + 2 + 24 + 4 = 38 bytes.
        if (entries + qint64(count) * kEntrySize + 4 > m_bytes.size())
            return false;
        for (int i = 0; i < count; ++i) {
            const qint64 at = entries + qint64(i) * kEntrySize;
            quint16 tag = 0, type = 0;
            quint32 n = 0;
            u16(at, tag);
            u16(at + 2, type);
            u32(at + 4, n);
            if (n != 1)
                continue;
            quint32 value = 0;
            // A short fills just the first two bytes of the four-byte value field. In big-endian
            // order an orientation of 6 is stored as 00 06 00 00, which read as a long would give
            // 393216.
            if (type == kTypeShort) {
                quint16 shortValue = 0;
                u16(at + 8, shortValue);
                value = shortValue;
            } else if (type == kTypeLong) {
                u32(at + 8, value);
            } else {
                continue;
            }
            fn(tag, value);
        }
        return u32(entries + qint64(count) * kEntrySize, next);
    }

    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArrayView m_bytes;
    bool m_little = true;
};

QImageIOHandler::Transformations transformationOf(quint32 orientation) {
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

ExifThumbnail readTiff(QByteArrayView bytes) {
    ExifThumbnail out;
    Tiff tiff(bytes);
    quint32 first = 0;
    if (!tiff.readHeader() || !tiff.u32(4, first))
        return out;
    quint32 second = 0;
    if (!tiff.readDirectory(first, second, [&](quint16 tag, quint32 value) {
            if (tag == kTagOrientation)
                out.transformation = transformationOf(value);
        }))
        return out;
    // The thumbnail's directory follows the picture's; only these two are read,
    // so a directory chain that loops back costs nothing.
    if (second == 0 || second == first)
        return out;
    // Compression starts out as JPEG so that a directory without that tag is still accepted, while
    // an offset or length left at 0 is turned down below.
    quint32 offset = 0, length = 0, compression = kCompressionJpeg, ignored = 0;
    if (!tiff.readDirectory(second, ignored, [&](quint16 tag, quint32 value) {
            if (tag == kTagThumbnailOffset)
                offset = value;
            else if (tag == kTagThumbnailLength)
                length = value;
            else if (tag == kTagCompression)
                compression = value;
        }))
        return out;
    // The sum is taken in 64 bits because two large 32-bit values would wrap and pass. The minimum
    // length also makes the two bytes tested below exist.
    if (compression != kCompressionJpeg || offset == 0 || length < 4 ||
        qint64(offset) + qint64(length) > bytes.size())
        return out;
    const QByteArrayView jpeg = bytes.sliced(offset, length);
    if (uchar(jpeg[0]) == 0xFF && uchar(jpeg[1]) == 0xD8)
        out.jpeg = jpeg.toByteArray();
    return out;
}

} // namespace

ExifThumbnail ExifThumbnail::read(const QByteArray& head) {
    const auto byteAt = [&head](qint64 at) { return uchar(head.at(qsizetype(at))); };
    const qint64 size = head.size();
    if (size < 4 || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return {};
    qint64 pos = 2;
    while (pos + 4 <= size) {
        if (byteAt(pos) != 0xFF)
            return {};
        while (pos < size && byteAt(pos) == 0xFF)
            ++pos;
        if (pos >= size)
            return {};
        const uchar marker = byteAt(pos++);
        // The picture's data starts, or the file ends: no EXIF block before it.
        if (marker == 0xDA || marker == 0xD9)
            return {};
        // These markers stand alone with no length field; reading one would take the next marker's
        // bytes for a length.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (pos + 2 > size)
            return {};
        // The length counts its own two bytes: 00 10 means 16, so the body is 14 bytes from pos +
        // 2 and the next segment starts at pos + 16. A segment that runs past the given bytes ends
        // the search.
        const qint64 length = (qint64(byteAt(pos)) << 8) | byteAt(pos + 1);
        if (length < 2 || pos + length > size)
            return {};
        const QByteArrayView body = QByteArrayView(head).sliced(pos + 2, length - 2);
        if (marker == 0xE1 && body.startsWith(QByteArrayView("Exif\0\0", 6)))
            return readTiff(body.sliced(6));
        pos += length;
    }
    return {};
}

QImage ExifThumbnail::transformed(const QImage& image,
                                  QImageIOHandler::Transformations transformation) {
    // Half and three-quarter turns need no case of their own: 180 degrees is mirror plus flip, and
    // 270 is those two followed by the quarter turn. Mirroring after the turn would act on the
    // wrong axis.
    QImage out = image.mirrored(transformation & QImageIOHandler::TransformationMirror,
                                transformation & QImageIOHandler::TransformationFlip);
    if (transformation & QImageIOHandler::TransformationRotate90)
        out = out.transformed(QTransform().rotate(90));
    return out;
}

} // namespace platform
