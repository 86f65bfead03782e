// The folder browser's thumbnails against the simulated router: what a listed
// page asks for, what each kind of answer stores, and which keys an answer's
// pictures go under.

#include "StorageTestKit.h"

#include "platform/ui/ImageCache.h"
#include "support/PeerPictures.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QtEndian>

using namespace storagetest;

// The answers test keeps whole Fault values in its data table, and a column's type has to be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

const QString kShare = QString::fromLatin1(sim::SimDisk::kPublicArea);
const QString kFolder = kShare + "/Thumbs";

// Encodes a one-colour 24 by 24 picture in memory. JPEG is lossy, so the tests ask whether a
// picture is stored, or how big it is, and do not compare its colours.
QByteArray jpeg(QRgb colour) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return out;
}

// Four bytes, highest first, whatever the byte order of the machine: 258 becomes 00 00 01 02.
QByteArray u32(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// Builds a thumbnail answer by hand: a four-byte count, one zero byte, then for each record its
// index, its length and its data. One record of 10 bytes gives 5 + 8 + 10 = 23 bytes. A negative
// count writes the true number of records; another value lets a test announce more or fewer than
// follow.
QByteArray thumbAnswer(const QList<QPair<quint32, QByteArray>>& records, int count = -1) {
    // Adding the char appends a real zero byte to the array, which makes the head five bytes long.
    QByteArray out = u32(count < 0 ? quint32(records.size()) : quint32(count)) + '\0';
    for (const auto& [index, data] : records)
        out += u32(index) + u32(quint32(data.size())) + data;
    return out;
}

// The cache key is the picture's full path on the router with ".thumb" added. The answers test
// builds the same key from the paths it finds in the request.
QString key(const QString& name) {
    return kFolder + "/" + name + ".thumb";
}

// Asks the disk cache, so a thumbnail held only in memory does not count as stored.
bool cached(const QString& name) {
    return !platform::ImageCache::shared().imageFromDiskCache(key(name)).isNull();
}

// Keeps the order of the request, which matters because an answer names its pictures by their
// position in this list.
QStringList listOf(const sim::ReceivedRequest& r) {
    QStringList paths;
    for (const QVariant& item : r.json().value("list").toList())
        paths.append(item.toMap().value("path").toString());
    return paths;
}

QVariantMap fileEntry(const QString& name) {
    return {{"path", kFolder + "/" + name}, {"isdir", "0"}, {"size", "9"}};
}

// A listing page made by hand, so that a test decides where paging stands: the two-page test gives
// offset 500 with the first page and -1 with the second.
QByteArray listing(const QVariantList& list, const QString& offset) {
    return QJsonDocument::fromVariant(
               QVariantMap{
                   {"error_code", "0"}, {"list", list}, {"offset", offset}, {"task_id", "t"}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Each test opens the browser on one folder of three pictures and a text file, then compares the
// logged generate_list requests with what reached the disk cache. The folder is filled once;
// sign-in and cache start afresh for each test.
class TestFileThumbnails : public QObject {
    Q_OBJECT

private:
    Harness h;

    // Returns null when the requests do not come to rest, and the caller checks that with QVERIFY.
    // The macro cannot be used here, since on failure it returns without a value.
    FileMngVC* openLoaded() {
        auto* browser = h.openBrowser(kFolder);
        if (!Harness::settled(browser->api()))
            return nullptr;
        return browser;
    }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        QVERIFY(h.start());
        std::lock_guard guard(h.sim.stateLock());
        auto disk = h.disk();
        QVERIFY(disk->putFile(kFolder + "/a.jpg", jpeg(qRgb(200, 40, 40))));
        QVERIFY(disk->putFile(kFolder + "/b.jpg", jpeg(qRgb(40, 200, 40))));
        // The bytes are JPEG in spite of the name; a thumbnail is expected for this entry all the
        // same.
        QVERIFY(disk->putFile(kFolder + "/c.png", jpeg(qRgb(40, 40, 200))));
        QVERIFY(disk->putFile(kFolder + "/readme.txt", "text"));
    }
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
        // Pictures already in the cache are not asked for, so thumbnails left by an earlier test
        // would change the requests the next one counts.
        platform::ImageCache::shared().clearMemory();
        platform::ImageCache::shared().clearDisk();
    }
    void cleanup() { h.finish(); }

    void aPageAsksOnceAndRowsShowThumbnails() {
        auto* browser = openLoaded();
        QVERIFY(browser);
        const auto asked = h.sent("generate_list");
        QCOMPARE(asked.size(), 1);
        QStringList pictures;
        // The expected list comes from the browser's own rows, so the test takes their order as it
        // is and does not depend on a sorting rule.
        for (const KivFileListResp& e : browser->fileListArray())
            if (!e.path.endsWith(".txt"))
                pictures.append(e.path);
        QCOMPARE(listOf(asked.first()), pictures);
        const QVariantMap body = asked.first().json();
        QCOMPARE(body.value("quality").toString(), QString("60"));
        QCOMPARE(body.value("width").toString(), QString("36"));
        QCOMPARE(body.value("height").toString(), QString("36"));
        QVERIFY(cached("a.jpg") && cached("b.jpg") && cached("c.png"));
        QVERIFY(!cached("readme.txt"));
        h.screenshot("thumbnail_rows");

        // Listed again: every thumbnail is in the cache, nothing is asked.
        browser->onRefreshBtnClick();
        QVERIFY(Harness::settled(browser->api()));
        // The log was not cleared, so 1 is the total of both listings.
        QCOMPARE(h.sent("generate_list").size(), 1);
    }

    void remoteModeAsksNothing() {
        vuztest::signInRemote(h.sim, Harness::cloudAccount());
        auto* browser = openLoaded();
        QVERIFY(browser);
        // Without rows there would be nothing to ask for, and the next check would pass for the
        // wrong reason.
        QVERIFY(!browser->fileListArray().isEmpty());
        QVERIFY(h.sent("generate_list").isEmpty());
    }

    // The folder has three pictures, so the valid indexes are 0 to 2. The second column lists, as
    // text, the indexes whose thumbnails must be stored.
    void answers_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QStringList>("stored");
        const QByteArray a = jpeg(qRgb(1, 2, 3));
        QTest::newRow("status 500") << sim::Fault::status(500) << QStringList();
        QTest::newRow("an error code") << sim::Fault::code("31102") << QStringList();
        QTest::newRow("no bytes") << sim::Fault::rawBody(QByteArray()) << QStringList();
        QTest::newRow("count 0") << sim::Fault::rawBody(thumbAnswer({})) << QStringList();
        // Index 2 is valid and its data is good, yet it is not stored: a zero length stops the
        // reading, where a bad picture only skips its own record.
        QTest::newRow("an empty second record ends the reading")
            << sim::Fault::rawBody(thumbAnswer({{0, a}, {1, {}}, {2, a}})) << QStringList{"0"};
        QTest::newRow("bytes that are no picture are passed over")
            << sim::Fault::rawBody(thumbAnswer({{0, "not a picture"}, {2, a}})) << QStringList{"2"};
        QTest::newRow("a picture decoding past its cap is passed over")
            << sim::Fault::rawBody(thumbAnswer({{0, vuztest::gifBytes(4000, 4000, 1, 1)}, {2, a}}))
            << QStringList{"2"};
        // Index 3 is one past the last of the three pictures. The record after it is still read.
        QTest::newRow("an index out of range is passed over")
            << sim::Fault::rawBody(thumbAnswer({{3, a}, {1, a}})) << QStringList{"1"};
        // Five bytes are missing from the end of the last picture, so its length field promises
        // more than the answer holds.
        QTest::newRow("a cut record keeps those before it")
            << sim::Fault::rawBody(thumbAnswer({{0, a}, {2, a}}).chopped(5)) << QStringList{"0"};
        // The length is given because a plain literal would end at its first zero byte. Two bytes
        // are fewer than the five of the head.
        QTest::newRow("a cut head stores nothing")
            << sim::Fault::rawBody(QByteArray("\0\0", 2)) << QStringList();
        // The reading has to stop where the bytes end, not after a million rounds.
        QTest::newRow("a count beyond the records")
            << sim::Fault::rawBody(thumbAnswer({{2, a}}, 1000000)) << QStringList{"2"};
    }
    void answers() {
        QFETCH(sim::Fault, fault);
        QFETCH(QStringList, stored);
        // Set before the browser opens, because opening the folder is what sends the request.
        h.sim.faults().set("generate_list", fault.once());
        auto* browser = openLoaded();
        QVERIFY(browser);
        const QStringList asked = listOf(h.sent("generate_list").first());
        QCOMPARE(asked.size(), 3);
        for (int i = 0; i < asked.size(); ++i) {
            const bool expected = stored.contains(QString::number(i));
            // Each asked path is checked, so a picture stored under the wrong index fails as
            // surely as a missing one.
            QCOMPARE(
                !platform::ImageCache::shared().imageFromDiskCache(asked.at(i) + ".thumb").isNull(),
                expected);
        }
    }

    void aCachedPictureIsNotReplaced() {
        // The size is the mark: 5 by 5 here against 24 by 24 in the answer, so the check at the
        // end can tell which picture is in the cache.
        QImage mine(5, 5, QImage::Format_RGB32);
        mine.fill(Qt::yellow);
        // b.jpg is cached, the others are not: only they are asked for, and an
        // answer naming b.jpg anyway leaves the cached picture alone.
        platform::ImageCache::shared().storeImage(mine, key("b.jpg"));
        // Index 0 is the first path of the request, and that request leaves out b.jpg. The picture
        // therefore belongs under asked.first().
        h.sim.faults().set("generate_list",
                           sim::Fault::rawBody(thumbAnswer({{0, jpeg(qRgb(9, 9, 9))}})).once());
        QVERIFY(openLoaded());
        const QStringList asked = listOf(h.sent("generate_list").first());
        QVERIFY(!asked.contains(kFolder + "/b.jpg"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(platform::ImageCache::shared().imageFromDiskCache(key("b.jpg")).size(),
                 QSize(5, 5));
        QVERIFY(
            !platform::ImageCache::shared().imageFromDiskCache(asked.first() + ".thumb").isNull());
    }

    void eachAnswerIsReadAgainstItsOwnRequest() {
        // Two pages, each with pictures; the first page's answer comes only
        // after the second page asked, and each names index 0.
        h.sim.faults().set("filelist",
                           sim::Fault::rawBody(listing({fileEntry("a.jpg")}, "500")).once());
        // Holds the first page's thumbnails back until releaseHeld. This is why the browser is
        // opened directly and the test waits for the request, not for all traffic to come to rest.
        h.sim.faults().set("generate_list", sim::Fault::held().once());
        auto* browser = h.openBrowser(kFolder);
        QTRY_COMPARE(h.sent("generate_list").size(), 1);
        h.sim.faults().set("filelist",
                           sim::Fault::rawBody(listing({fileEntry("c.png")}, "-1")).once());
        browser->footer()->beginRefreshing();
        QTRY_COMPARE(h.sent("generate_list").size(), 2);
        QTRY_VERIFY(cached("c.png"));
        // Had index 0 of the second answer been read against the first page's list, a.jpg would be
        // in the cache by now.
        QVERIFY(!cached("a.jpg"));
        h.sim.releaseHeld();
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(cached("a.jpg"));
        QCOMPARE(listOf(h.sent("generate_list").at(0)), QStringList{kFolder + "/a.jpg"});
        QCOMPARE(listOf(h.sent("generate_list").at(1)), QStringList{kFolder + "/c.png"});
    }
};

VUZ_TEST_MAIN(TestFileThumbnails)
#include "tst_FileThumbnails.moc"
