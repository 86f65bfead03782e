/*
 * Checks how transfer records start out, what they take over from each other, and how folder
 * uploads keep the progress of their sub-files as text. A folder record stores one entry per
 * sub-file, keyed by the MD5 digest of the file's phone path, with a value of the form
 * offset+resid. Setting such text merges it into the existing map, and a file record is then
 * filled from its entry to resume where it stopped. A second text, in JSON, holds the sub-files
 * that are open. Each test builds its own records, so the slots do not depend on their order.
 */
#include "support/TestMain.h"

#include "core/Env.h"
#include "transfer/KivFileDownloadRecord.h"
#include "transfer/KivFileUploadRecord.h"
#include "transfer/KivLocalFile.h"

// The download and upload records, the sub-file map of folder uploads and the
// local-file model.
class TestTransferRecords : public QObject {
    Q_OBJECT

    static QString root() { return Env::sharedEnv().getAppFolderPrefix(); }

    // Turns a missing map into an empty one so that results can be compared directly. It hides the
    // difference between the two, so tests that care about it ask subFilesDic() itself.
    static KivFileUploadRecord::SubFileMap mapOf(const KivFileUploadRecord& record) {
        return record.subFilesDic().value_or(KivFileUploadRecord::SubFileMap());
    }

private slots:
    void newRecordsStartAsTheirInitSays() {
        KivFileDownloadRecord download;
        for (const QString& text :
             {download.resid(), download.pathInRouter(), download.beginDate(), download.endDate(),
              download.pathInPhone(), download.fileFormat(), download.macAddress(),
              download.downloadingFilePathInRouter()}) {
            // Null and empty are checked apart because QString compares them as equal. These texts
            // must start as empty but not null, whereas download_ip below starts as null.
            QVERIFY(!text.isNull());
            QVERIFY(text.isEmpty());
        }
        // -1 sets a fresh record apart from one where 0 or 1 was stored. It is nonzero, so a plain
        // truth test on it would pass.
        QCOMPARE(download.isRemote(), -1);
        QVERIFY(download.download_ip().isNull());
        QCOMPARE(download.fileStatus(), 0);
        QVERIFY(!download.isSaveToDb());

        KivFileUploadRecord upload;
        QCOMPARE(upload.isRemoteMode(), -1);
        QCOMPARE(upload.fileStatus(), 0);
        QVERIFY(!upload.resid().isNull() && upload.resid().isEmpty());
        QVERIFY(upload.upload_ip().isNull());
        QVERIFY(!upload.subFilesDic().has_value());
        // Having no map still gives an empty text.
        QCOMPARE(upload.getSubFilesDicStr(), QString(""));

        KivLocalFile local;
        // isDir is a number and not a bool; as it starts at -1, compare it with a value instead of
        // testing it for truth.
        QCOMPARE(local.isDir, -1);
        QVERIFY(!local.isSelect);
        QVERIFY(local.fileRouterPath.isNull());
        QVERIFY(local.resid.isNull());
        QVERIFY(!local.filePhonePath.isNull() && local.filePhonePath.isEmpty());
    }

    void downloadUpdateAndCopyLeaveTheMarks() {
        KivFileDownloadRecord source;
        source.setResid("R1");
        source.setPathInPhone("/a/download/x.bin");
        source.setDownloadedSize(77);
        source.setSqMax(7);
        source.setIsSelect(true);
        source.setIsSaveToDb(true);
        source.setTotalDownlNum(3);
        source.setDownload_ip("10.0.0.9");

        KivFileDownloadRecord target;
        target.setSqMax(2);
        // Source and target carry different sqMax values, 7 and 2, so the checks below can tell a
        // kept field from one taken over. The select mark stays with the target too, while
        // isSaveToDb does move across.
        target.updateValues(source);
        QCOMPARE(target.resid(), QString("R1"));
        QCOMPARE(target.downloadedSize(), 77u);
        QCOMPARE(target.totalDownlNum(), 3);
        QVERIFY(target.isSaveToDb());
        QCOMPARE(target.download_ip(), QString("10.0.0.9"));
        QCOMPARE(target.sqMax(), 2);
        QVERIFY(!target.isSelect());
        // The target holds its own path, so later changes to the source must not show up in it.
        source.setPathInPhone("/changed");
        QCOMPARE(target.pathInPhone(), QString("/a/download/x.bin"));

        const auto copy = source.copy();
        // A copy starts sqMax at 0: it neither inherits the 7 from the source nor behaves like
        // updateValues, which leaves the receiver's value alone.
        QCOMPARE(copy->sqMax(), 0);
        QVERIFY(!copy->isSelect());
        QCOMPARE(copy->resid(), QString("R1"));
        QCOMPARE(copy->isRemote(), source.isRemote());
    }

    void uploadUpdateAndCopyLeaveTheirOwnFields() {
        KivFileUploadRecord source;
        source.setResid("U1");
        source.setPathInPhone("/a/download/dir");
        source.setTempPathInRouter("/tmp/part");
        source.setIsSelect(true);
        source.setIsAlbum(true);
        source.setSqMax(9);
        source.setUpload_ip("10.0.0.8");
        source.setSubFilesDicStr("k1:5+S1");

        KivFileUploadRecord target;
        target.setTempPathInRouter("/mine");
        target.updateValues(source);
        QCOMPARE(target.resid(), QString("U1"));
        // Unlike the download record, an upload record does take sqMax over. What it keeps for
        // itself is the temporary router path, the select mark and the album mark.
        QCOMPARE(target.sqMax(), 9);
        QCOMPARE(target.upload_ip(), QString("10.0.0.8"));
        QCOMPARE(target.tempPathInRouter(), QString("/mine"));
        QVERIFY(!target.isSelect());
        QVERIFY(!target.isAlbum());
        // The braces sit inside parentheses because the preprocessor would otherwise split the
        // macro's arguments at the commas between them.
        QCOMPARE(mapOf(target), KivFileUploadRecord::SubFileMap({{"k1", "5+S1"}}));

        const auto copy = source.copy();
        QVERIFY(copy->tempPathInRouter().isEmpty());
        QVERIFY(!copy->isAlbum());
        QVERIFY(!copy->group());
        // Both sides are changed after copying to prove that the maps are separate. Each keeps the
        // shared k1 and gains its own new key, so neither k2 nor k3 crosses over.
        copy->setSubFilesDicStr("k2:1+S2");
        source.setSubFilesDicStr("k3:1+S3");
        QCOMPARE(mapOf(*copy), KivFileUploadRecord::SubFileMap({{"k1", "5+S1"}, {"k2", "1+S2"}}));
        QCOMPARE(mapOf(source), KivFileUploadRecord::SubFileMap({{"k1", "5+S1"}, {"k3", "1+S3"}}));
    }

    void fullPathsInPhone_data() {
        QTest::addColumn<QString>("phonePath");
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("local");
        const QString r = root();
        const QString asset = "assets-library://asset/asset.JPG?id=1&ext=JPG";
        // A path under the root folder is the one case here where all three classes agree and put
        // the root in front.
        QTest::newRow("root-folder path") << "/a/download/x.jpg" << r + "/a/download/x.jpg"
                                          << r + "/a/download/x.jpg" << r + "/a/download/x.jpg";
        // An upload hands the asset URL back untouched, while the download record and the local
        // file treat it as a relative path and join it to the root with a slash.
        QTest::newRow("asset URL") << asset << r + "/" + asset << asset << r + "/" + asset;
        QTest::newRow("album name") << "Camera" << r + "/Camera"
                                    << "Camera" << r + "/Camera";
        // An empty path gives the bare root with no slash added, except for an upload, where it
        // stays empty.
        QTest::newRow("empty") << "" << r << "" << r;
    }
    void fullPathsInPhone() {
        QFETCH(QString, phonePath);
        KivFileDownloadRecord download;
        download.setPathInPhone(phonePath);
        KivFileUploadRecord upload;
        upload.setPathInPhone(phonePath);
        KivLocalFile local;
        local.filePhonePath = phonePath;
        QTEST(download.fullPathInPhone(), "download");
        QTEST(upload.fullPathInPhone(), "upload");
        QTEST(local.fullPathInPhone(), "local");
    }

    void subFileTextsMerge_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<KivFileUploadRecord::SubFileMap>("map");
        using Map = KivFileUploadRecord::SubFileMap;
        QTest::newRow("two entries") << "a:1+R1,b:2+R2" << Map{{"a", "1+R1"}, {"b", "2+R2"}};
        // A piece needs exactly one colon. The empty piece, nocolon and x:y:z are dropped without
        // spooiling the entries around them.
        QTest::newRow("malformed pieces skipped")
            << "a:1+R1,,nocolon,x:y:z,b:2+R2" << Map{{"a", "1+R1"}, {"b", "2+R2"}};
        QTest::newRow("later piece wins") << "a:1+R1,a:9+R9" << Map{{"a", "9+R9"}};
        // The piece before the comma is a lone colon, which is well formed with an empty key and
        // value. The piece after it has no colon and is skipped.
        QTest::newRow("empty key and value kept") << ":," << Map{{"", ""}};
    }
    void subFileTextsMerge() {
        QFETCH(QString, text);
        QFETCH(KivFileUploadRecord::SubFileMap, map);
        KivFileUploadRecord record;
        record.setSubFilesDicStr(text);
        QCOMPARE(mapOf(record), map);

        // The text form reads back as the same entries, and merging keeps
        // entries under other keys.
        KivFileUploadRecord reread;
        // This entry is set first, so the second call has something to merge into; a setter that
        // replaced the map would lose it.
        reread.setSubFilesDicStr("other:3+R3");
        reread.setSubFilesDicStr(record.getSubFilesDicStr());
        map.insert("other", "3+R3");
        QCOMPARE(mapOf(reread), map);
    }

    void emptyTextMakesNoMap() {
        KivFileUploadRecord record;
        record.setSubFilesDicStr("");
        QVERIFY(!record.subFilesDic().has_value());
        // Null text is treated like empty text. Since a record without a map writes an empty text,
        // reading that back leaves it without a map.
        record.setSubFilesDicStr(QString());
        QVERIFY(!record.subFilesDic().has_value());
    }

    void subFileLookups_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<QString>("resid"); // empty: a new one
        QTest::newRow("well formed") << "4096+AB12" << quint64(4096) << "AB12";
        QTest::newRow("number without digits") << "x1+AB12" << quint64(0) << "AB12";
        // The number is read leniently: leading blanks are skipped and reading stops at the first
        // letter, so 12kb gives 12. With no leading digits, as in x1, the offset is 0 but the
        // resid is still used.
        QTest::newRow("leading blanks, trailing letters") << "  12kb+AB12" << quint64(12) << "AB12";
        // An offset is of no use without its resid, so the 4096 is discarded and the file starts
        // again from 0 under a new resid.
        QTest::newRow("nothing after the plus") << "4096+" << quint64(0) << "";
        // More than one plus sign makes the whole value unusable, even though its last part looks
        // like a resid.
        QTest::newRow("two plus signs") << "1+2+AB12" << quint64(0) << "";
        QTest::newRow("no entry") << QString() << quint64(0) << "";
    }
    void subFileLookups() {
        QFETCH(QString, stored);
        QFETCH(quint64, offset);
        QFETCH(QString, resid);
        KivFileUploadRecord folder;
        KivFileUploadRecord file;
        file.setPathInPhone("/a/download/dir/f.txt");
        // A leftover size that no row expects, which proves that the lookup overwrites it, also
        // when there is no entry and the offset must return to 0.
        file.setUploadedSize(999);
        // A null value stands for a folder with no entry at all, hence isNull and not isEmpty. The
        // key is the digest of the path as stored, not of the full path with the root in front.
        if (!stored.isNull())
            folder.setSubFilesDicStr(KivFileUploadRecord::md5(file.pathInPhone()) + ":" + stored);

        folder.getSubFileOffsetAndResid(file);
        QCOMPARE(file.uploadedSize(), offset);
        // A newly made resid cannot be predicted, so its length of 32 characters is checked
        // instead.
        if (resid.isEmpty())
            QCOMPARE(file.resid().size(), 32);
        else
            QCOMPARE(file.resid(), resid);
    }

    void subFileProgressRoundTrips() {
        KivFileUploadRecord folder;
        KivFileUploadRecord file;
        file.setPathInPhone("/a/download/dir/f.txt");
        file.setUploadedSize(262144);
        file.setResid("0123456789ABCDEF0123456789ABCDEF");
        folder.setSubFileOffsetAndResid(file);
        // The stored text is spelled out in full because reading and writing could otherwise drift
        // together and still agree with each other.
        QCOMPARE(folder.getSubFilesDicStr(), KivFileUploadRecord::md5("/a/download/dir/f.txt") +
                                                 ":262144+0123456789ABCDEF0123456789ABCDEF");

        // A fresh record with the same path is enough to find the entry again, as the path is the
        // key.
        KivFileUploadRecord again;
        again.setPathInPhone(file.pathInPhone());
        folder.getSubFileOffsetAndResid(again);
        QCOMPARE(again.uploadedSize(), 262144u);
        QCOMPARE(again.resid(), file.resid());
    }

    // The open sub-files' text is stored data: only entries that read whole
    // are taken, and a doubt that does not plainly read "no" stays a doubt.
    void openSubFileTexts_data() {
        const QString k = KivFileUploadRecord::md5("/a/download/dir/f.txt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("doubt");
        QTest::newRow("whole") << "{\"" + k + "\":{\"size\":\"5\",\"part\":\"/p\",\"doubt\":\"0\"}}"
                               << 1 << false;
        // The part may be empty but must be present. A doubt given as the number 7 is not the text
        // 0, so the entry is kept and marked as in doubt.
        QTest::newRow("doubt unreadable")
            << "{\"" + k + "\":{\"size\":\"5\",\"part\":\"\",\"doubt\":7}}" << 1 << true;
        QTest::newRow("size a number, not a text")
            << "{\"" + k + "\":{\"size\":5,\"part\":\"\"}}" << 0 << false;
        // The size has to be a text holding a number that is not negative; otherwise the entry is
        // dropped and not read as 0.
        QTest::newRow("negative size")
            << "{\"" + k + "\":{\"size\":\"-5\",\"part\":\"\"}}" << 0 << false;
        QTest::newRow("no part") << "{\"" + k + "\":{\"size\":\"5\"}}" << 0 << false;
        QTest::newRow("key not a digest")
            << "{\"F.TXT\":{\"size\":\"5\",\"part\":\"\"}}" << 0 << false;
        QTest::newRow("not JSON") << "k:1+R" << 0 << false;
        QTest::newRow("an array") << "[1,2]" << 0 << false;
    }
    void openSubFileTexts() {
        QFETCH(QString, text);
        QFETCH(int, entries);
        QFETCH(bool, doubt);
        KivFileUploadRecord folder;
        folder.setOpenSubFilesStr(text);
        // Rows that expect no entry also show that bad text, whether broken JSON or an array,
        // simply yields an empty map. Their doubt column is never compared, since nothing is
        // opened.
        QCOMPARE(folder.openSubFiles().size(), entries);
        KivFileUploadRecord file;
        file.setPathInPhone("/a/download/dir/f.txt");
        const auto open = folder.openSubFile(file);
        QCOMPARE(open.has_value(), entries == 1);
        if (open) {
            QCOMPARE(open->fileSize, 5u);
            QCOMPARE(open->blockInDoubt, doubt);
            // Written and read again, it is the same entry.
            KivFileUploadRecord reread;
            reread.setOpenSubFilesStr(folder.getOpenSubFilesStr());
            QCOMPARE(reread.openSubFiles(), folder.openSubFiles());
            folder.closeSubFile(file);
            // Closing the last open sub-file brings the text back to empty and not to an empty
            // JSON object.
            QCOMPARE(folder.getOpenSubFilesStr(), QString(""));
        }
    }

    void keysAreLowerCaseDigests() {
        QCOMPARE(KivFileUploadRecord::md5(""), QString("d41d8cd98f00b204e9800998ecf8427e"));
        // A null path has a key of its own, different from that of an empty path, although QString
        // treats the two as equal. Turning one into the other would therefore miss stored entries.
        QCOMPARE(KivFileUploadRecord::md5(QString()), QString("37a6259cc0c1dae299a7866489dff0bd"));
        // Only the digest is in lower case; the path is hashed with its case intact, so names
        // differing in case stay separate sub-files.
        QVERIFY(KivFileUploadRecord::md5("/a/B.jpg") != KivFileUploadRecord::md5("/a/b.jpg"));
    }
};

// The moc output for this class is included after it because Q_OBJECT is used in a .cpp file.
VUZ_TEST_MAIN(TestTransferRecords)
#include "tst_TransferRecords.moc"
