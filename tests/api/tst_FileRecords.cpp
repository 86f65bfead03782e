/*
 * Checks the file records in both directions: request records turned into maps for a JSON body,
 * and JSON items turned into records that hold their values as texts. The data-driven slots take
 * their rows from the function of the same name ending in _data, and compare a whole body or a
 * whole description, so an extra field fails as well as a missing one. The archive slot sends a
 * listing entry through QDataStream and back, then feeds the reading constructor damaged bytes.
 * The slots share no state and can run in any order.
 */
#include "support/TestMain.h"

#include "RecordTestSupport.h"

#include "api/records/KivBigImgReq.h"
#include "api/records/KivFileListReq.h"
#include "api/records/KivFileListResp.h"
#include "api/records/KivQuotaResp.h"
#include "api/records/KivStreamListReq.h"
#include "api/records/KivUploadFileReq.h"
#include "api/records/RecordValue.h"

#include <QDataStream>

using namespace recordtest;

namespace {

// Fills path and listArray together, although a body carries just one of them. That way the rows
// show which field each dictionary builder leaves out: the batch drops path, the single thumbnail
// drops list.
KivBigImgReq thumbnails(QVariantList list) {
    KivBigImgReq r;
    r.path = "/public/one.jpg";
    r.listArray = std::move(list);
    r.quality = "60";
    r.height = "36";
    r.width = "36";
    return r;
}

} // namespace

class TestFileRecords : public QObject {
    Q_OBJECT
private slots:
    void requestBodies_data() {
        QTest::addColumn<QVariantMap>("body");
        QTest::addColumn<QByteArray>("expected");

        KivFileListReq folder;
        folder.path = "/public/music";
        folder.by = "name";
        folder.order = "desc";
        QTest::newRow("listing for a folder download")
            << KivFileListReq::createFileListReqDict(folder)
            << normalized(R"({"path":"/public/music","by":"name","order":"desc"})");
        // The records are changed between rows. This works because the map is built when the row
        // is added, so a later change to page does not reach an earlier row.
        KivFileListReq page = folder;
        page.limit = "500";
        // An empty offset must drop the key from the body. Set to "500" for the next row, the same
        // field adds "offset":"500" after the limit.
        page.offset = "";
        QTest::newRow("listing page without offset")
            << KivFileListReq::createFileListReqDict(page)
            << normalized(R"({"path":"/public/music","by":"name","order":"desc","limit":"500"})");
        page.offset = "500";
        QTest::newRow("listing next page")
            << KivFileListReq::createFileListReqDict(page)
            << normalized(R"({"path":"/public/music","by":"name","order":"desc","limit":"500",)"
                          R"("offset":"500"})");
        // A default record holds empty texts, so the body is an empty object and not a set of keys
        // with empty values.
        QTest::newRow("listing with nothing set")
            << KivFileListReq::createFileListReqDict(KivFileListReq()) << normalized("{}");

        const QVariantList two{QVariantMap{{"path", "/a.jpg"}}, QVariantMap{{"path", "/b.jpg"}}};
        QTest::newRow("thumbnail batch never sends path")
            << KivBigImgReq::createKivBigImgListReqDict(thumbnails(two))
            << normalized(R"({"list":[{"path":"/a.jpg"},{"path":"/b.jpg"}],"quality":"60",)"
                          R"("height":"36","width":"36"})");
        // The path is still set here, and is still left out when the list is empty. With quality
        // emptied too, just height and width remain.
        KivBigImgReq emptyBatch = thumbnails({});
        emptyBatch.quality = "";
        QTest::newRow("empty batch leaves out list, empty quality left out")
            << KivBigImgReq::createKivBigImgListReqDict(emptyBatch)
            << normalized(R"({"height":"36","width":"36"})");
        QTest::newRow("single thumbnail")
            << KivBigImgReq::createKivBigImgReqDict(thumbnails(two))
            << normalized(
                   R"({"path":"/public/one.jpg","quality":"60","height":"36","width":"36"})");

        KivStreamListReq stream;
        stream.type = "video";
        stream.limit = "20";
        // A null text is left out in the same way as the empty offset above.
        stream.task_id = QString();
        QTest::newRow("stream list") << KivStreamListReq::createKivStreamListReqDict(stream)
                                     << normalized(R"({"type":"video","limit":"20"})");
    }
    void requestBodies() {
        QFETCH(QVariantMap, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(bodyJson(body), expected);
    }

    // isEmpty() is true for null texts too, so isNull() is what matters here. A fresh record
    // starts with non-null empty texts, while a record read from an answer keeps null for a key
    // that was absent.
    void newRecordsHoldEmptyTexts() {
        const KivFileListResp entry;
        QVERIFY(!entry.ctime.isNull() && entry.ctime.isEmpty());
        QVERIFY(!entry.isSelect);
        QVERIFY(!KivQuotaResp().partion_used.isNull());
        QVERIFY(!KivUploadFileReq().body_legth.isNull());
        QVERIFY(KivBigImgReq().listArray.isEmpty());
    }

    void listingEntry_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("isFolder");
        // The description lists path, ctime, mtime, size, isdir, file_number and isSelect in that
        // order. JSON numbers become texts, so 4096 reads back as "4096".
        QTest::newRow("folder with numbers")
            << QByteArray(R"({"path":"/public/a","ctime":"c","mtime":"2024-01-02 10:00",)"
                          R"("size":4096,"isdir":1,"file_number":12})")
            << "/public/a,c,2024-01-02 10:00,4096,1,12,0" << true;
        // The size 5000000000 does not fit in 32 bits and must keep all its digits. The missing
        // ctime shows as (null).
        QTest::newRow("file with texts")
            << QByteArray(R"({"path":"/public/b.txt","mtime":"m","size":"5000000000",)"
                          R"("isdir":"0","file_number":"0"})")
            << "/public/b.txt,(null),m,5000000000,0,0,0" << false;
        QTest::newRow("isdir as text of 1")
            << QByteArray(R"({"isdir":"1"})") << "(null),(null),(null),(null),1,(null),0" << true;
        // A JSON true is stored as the text "1", so it counts as a folder just like the number 1.
        QTest::newRow("isdir true")
            << QByteArray(R"({"isdir":true})") << "(null),(null),(null),(null),1,(null),0" << true;
        // The value is kept as "2", but a folder needs exactly 1, not merely something other than
        // zero.
        QTest::newRow("isdir 2 is a file")
            << QByteArray(R"({"isdir":2})") << "(null),(null),(null),(null),2,(null),0" << false;
        QTest::newRow("null and containers carry no value")
            << QByteArray(R"({"path":null,"isdir":null,"size":[1]})")
            << "(null),(null),(null),(null),(null),(null),0" << false;
    }
    void listingEntry() {
        QFETCH(QByteArray, item);
        QFETCH(QString, description);
        QFETCH(bool, isFolder);
        const KivFileListResp entry(answer(item.constData()));
        QCOMPARE(entry.description(), description);
        // isdir is a text, so the folder test goes through its leading integer. A null isdir must
        // not give 1.
        QCOMPARE(records::leadingInt(entry.isdir) == 1, isFolder);
        QVERIFY(!entry.isSelect);
    }

    void listingEntryArchive() {
        KivFileListResp entry(answer(R"({"path":"/p/x","ctime":"c","mtime":"m","size":10,)"
                                     R"("isdir":0})"));
        // The answer has no such key, so the flag is set by hand. The final 1 in the description
        // below proves that the archive carries it.
        entry.isSelect = true;
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            entry.encodeWithCoder(out);
        }
        QDataStream in(bytes);
        const KivFileListResp back(in);
        // file_number was absent from the item and is still (null) after the round trip, so the
        // archive keeps null apart from empty.
        QCOMPARE(back.description(), QString("/p/x,c,m,10,0,(null),1"));
        QVERIFY(back.isSelect);

        // A cut, hostile or foreign archive gives an entry without values
        // instead of failing, and allocates nothing it claims.
        const QByteArray key = QByteArray::fromHex("000000080070006100740068"); // "path"
        // The last two archives begin with a count of 1 and a good key, so reading gets past the
        // key and fails at the value.
        const QList<QByteArray> broken{
            bytes.left(bytes.size() / 2),
            QByteArray::fromHex("ffffffff"), // 2^32-1 entries
            QByteArray::fromHex("00000001") + key + QByteArray::fromHex("0000000d00ffffffff"),
            QByteArray::fromHex("00000001") + key + QByteArray::fromHex("0000000a00fffffffe"),
        };
        for (const QByteArray& archive : broken) {
            QDataStream in(archive);
            const KivFileListResp entry(in);
            // The halved archive may hold whole values before the cut, yet none may show up: a
            // failed read leaves no half-filled entry.
            QCOMPARE(entry.description(), QString("(null),(null),(null),(null),(null),(null),0"));
            // The entry alone looks like one read from an empty item. The stream status is what
            // tells a broken archive from that.
            QVERIFY(in.status() != QDataStream::Ok);
        }
    }

    void partition_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QStringList>("fields"); // name, type, size, used; "~" no value
        // The partition size is beyond 32 bits and the type is negative; both must come through as
        // plain digits.
        QTest::newRow("numbers") << QByteArray(
                                        R"({"partion_name":"/private","partion_type":-1,)"
                                        R"("partion_size":500107862016,"partion_used":1024})")
                                 << QStringList{"/private", "-1", "500107862016", "1024"};
        QTest::newRow("texts") << QByteArray(R"({"partion_name":"/usb1","partion_type":"1",)"
                                             R"("partion_size":"2","partion_used":"0"})")
                               << QStringList{"/usb1", "1", "2", "0"};
        QTest::newRow("missing keys")
            << QByteArray(R"({"partion_name":"/public"})") << QStringList{"/public", "~", "~", "~"};
    }
    void partition() {
        QFETCH(QByteArray, item);
        QFETCH(QStringList, fields);
        const KivQuotaResp q(answer(item.constData()));
        // Qt treats a null and an empty QString as equal, so comparing the fields directly would
        // let "" pass for a missing value. Turning null into "~" first makes the difference
        // visible.
        auto shown = [](const QString& s) { return s.isNull() ? QStringLiteral("~") : s; };
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{shown(q.partion_name), shown(q.partion_type), shown(q.partion_size),
                              shown(q.partion_used)}),
                 fields);
    }
};

VUZ_TEST_MAIN(TestFileRecords)
#include "tst_FileRecords.moc"
