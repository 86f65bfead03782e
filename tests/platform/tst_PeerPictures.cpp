#include "support/TestMain.h"

#include "platform/ui/ImageLoader.h"
#include "support/PeerPictures.h"

#include <QBuffer>
#include <QtEndian>

using platform::ImageLoader;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The checksum of a PNG chunk (CRC-32 of its type and data).
quint32 crc32Of(const char* data, qsizetype size) {
    quint32 crc = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header (with its checksum made good) announces another size.
QByteArray pngAnnouncing(quint32 width, quint32 height) {
    QByteArray png = vuztest::pngBytes(2, 2);
    const qsizetype ihdr = png.indexOf("IHDR");
    qToBigEndian(width, png.data() + ihdr + 4);
    qToBigEndian(height, png.data() + ihdr + 8);
    qToBigEndian(crc32Of(png.constData() + ihdr, 17), png.data() + ihdr + 17);
    return png;
}

// A small JPEG whose frame header announces another size.
QByteArray jpegAnnouncing(quint16 width, quint16 height) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg = encoded(image, "JPEG");
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg;
}

} // namespace

// A peer's picture (a logo, a portrait, the captcha, a thumbnail) is decoded
// within its cap, whatever its header says: nothing larger comes out, and a
// header that says less than the decoder would make stops it before it runs.
class TestPeerPictures : public QObject {
    Q_OBJECT
private slots:
    void decodeKeepsToTheCap_data() {
        const int cap = ImageLoader::Limits().maxSide;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("PNG at the cap") << vuztest::pngBytes(cap, 4) << QSize(cap, 4);
        QTest::newRow("PNG one past the cap") << vuztest::pngBytes(4, cap + 1) << QSize();
        QTest::newRow("PNG header announcing 20000 x 20000")
            << pngAnnouncing(20000, 20000) << QSize();
        QTest::newRow("JPEG header announcing 30000 x 30000")
            << jpegAnnouncing(30000, 30000) << QSize();
        QTest::newRow("GIF of one pixel") << vuztest::gifBytes(1, 1, 1, 1) << QSize(1, 1);
        QTest::newRow("GIF frame of one pixel in a 4000 x 4000 screen")
            << vuztest::gifBytes(4000, 4000, 1, 1) << QSize();
        QTest::newRow("GIF frame of one pixel in a screen one past the cap")
            << vuztest::gifBytes(quint16(cap + 1), 1, 1, 1) << QSize();
        QTest::newRow("GIF frame of 4000 x 4000 in a screen of one pixel")
            << vuztest::gifBytes(1, 1, 4000, 4000) << QSize(1, 1);
        QTest::newRow("GIF frame of 4000 x 4000 in an empty screen")
            << vuztest::gifBytes(0, 0, 4000, 4000) << QSize();
    }
    void decodeKeepsToTheCap() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, decoded);
        const QImage image = ImageLoader::decode(bytes);
        if (decoded.isValid())
            QCOMPARE(image.size(), decoded);
        else
            QVERIFY(image.isNull());
    }
};

VUZ_TEST_MAIN(TestPeerPictures)
#include "tst_PeerPictures.moc"
