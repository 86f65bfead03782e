#pragma once

// Pictures as a phone's camera writes them, made at run time: full-size JPEGs
// whose EXIF block carries the orientation and, where asked, the small
// thumbnail cameras store beside the picture.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QSize>
#include <algorithm>

namespace vuztest {

inline QByteArray encodeJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// An APP1 segment holding a TIFF block in either byte order: the picture's
// directory with its orientation, then the thumbnail's directory and data
// when given.
inline QByteArray exifSegment(int orientation, const QByteArray& thumbnailJpeg,
                              bool bigEndian = false) {
    QByteArray tiff;
    const auto put = [&tiff, bigEndian](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            tiff.append(char((v >> shift) & 0xFF));
        }
    };
    const auto u16 = [&put](quint32 v) { put(v, 2); };
    const auto u32 = [&put](quint32 v) { put(v, 4); };
    const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    tiff.append(bigEndian ? "MM" : "II");
    u16(42);
    u32(8);
    u16(1);
    entry(0x0112, 3, quint32(orientation));
    const quint32 second = 8 + 2 + 12 + 4;
    u32(thumbnailJpeg.isEmpty() ? 0 : second);
    if (!thumbnailJpeg.isEmpty()) {
        u16(3);
        entry(0x0103, 3, 6);                       // compression: JPEG
        entry(0x0201, 4, second + 2 + 3 * 12 + 4); // where the thumbnail starts
        entry(0x0202, 4, quint32(thumbnailJpeg.size()));
        u32(0);
        tiff.append(thumbnailJpeg);
    }
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(body.size()) + 2;
    QByteArray segment("\xFF\xE1");
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    return segment + body;
}

// The picture as a camera stores it: the EXIF block right after the start
// marker. A null thumbnail leaves it out (the orientation stays).
inline QByteArray cameraJpeg(const QImage& picture, int orientation = 1,
                             const QImage& thumbnail = QImage(), bool bigEndian = false) {
    const QByteArray main = encodeJpeg(picture, 90);
    const QByteArray small = thumbnail.isNull() ? QByteArray() : encodeJpeg(thumbnail, 80);
    return main.left(2) + exifSegment(orientation, small, bigEndian) + main.mid(2);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Four coloured quarters (red, green / blue, white), so that every turn and
// mirror of the picture tells itself apart.
inline QImage quarters(const QSize& size, int lightness = 255) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter p(&image);
    p.fillRect(0, 0, w, h, QColor(lightness, 0, 0));
    p.fillRect(w, 0, size.width() - w, h, QColor(0, lightness, 0));
    p.fillRect(0, h, w, size.height() - h, QColor(0, 0, lightness));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(lightness, lightness, lightness));
    return image;
}

// Shapes over a gradient with grain, so that it compresses and decodes about
// as slowly as a photograph does (a flat picture decodes many times faster).
inline QImage photoLike(const QSize& size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    {
        QPainter p(&image);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor::fromHsv(int(seed * 47 % 360), 120, 200));
        gradient.setColorAt(1, QColor::fromHsv(int(seed * 91 % 360), 160, 90));
        p.fillRect(image.rect(), gradient);
        p.setPen(Qt::NoPen);
        const int side = std::max(size.width(), size.height()) / 20;
        for (int i = 0; i < 600; ++i) {
            p.setBrush(QColor::fromRgb(random.generate()));
            p.drawEllipse(QPointF(random.bounded(size.width()), random.bounded(size.height())),
                          random.bounded(side) + 4, random.bounded(side) + 4);
        }
    }
    quint32 state = seed * 2654435761u + 1;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state % 25) - 12;
            const QRgb c = line[x];
            line[x] =
                qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                     std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    return image;
}

} // namespace vuztest
