/*
 * Checks KivFileUtils on both of its sources: plain files, made in temporary folders or taken from
 * the fixtures, and photo library assets addressed by URL. The library answers on its own thread,
 * so the helpers here turn its callbacks into a blocking wait, and several tests check what the
 * utilities do when that answer is late, refused or cannot come. The library's root path, its
 * access switch and the time scale are global and are reset before each test. The remaining tests
 * cover size texts, displayed router paths, ids, digests and folder work.
 */
#include "support/TestMain.h"
#include "support/TestSeed.h"

#include "LogCapture.h"

#include "core/KivFileUtils.h"

#include "platform/data/AppPaths.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/system/Timing.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>

using platform::PhotoLibrary;

namespace {

// A file that cannot be opened and an empty file both give an empty result, so a test that needs
// the difference must check that the file exists.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Also checks that all bytes were written, since later tests compare exact sizes. A failed check
// leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// Block read offset: exactly the end of the file.
constexpr qint64 kAtEnd = std::numeric_limits<qint64>::min();

QString assetUrl(const QString& relativePath) {
    return PhotoLibrary::urlForRelativePath(relativePath).toString();
}

// Runs fn on the photo library's own thread and waits for it to finish.
void onLibraryThread(std::function<void()> fn) {
    // These locals are captured by reference and used on the library's thread, which is why the
    // function must not return before the callback has finished with them.
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    PhotoLibrary().enumerateGroups(
        platform::GroupType::SavedPhotos,
        [&](const platform::AssetsGroupPtr& group, bool* stop) {
            // A null group marks the end of the list. When there is a group, the stop flag is set
            // before fn runs, so that fn runs once and not again for a second group.
            if (!group)
                return;
            *stop = true;
            // Called without holding the mutex, so a slow fn does not keep the waiting thread from
            // checking its time limit.
            fn();
            std::lock_guard lock(mutex);
            done = true;
            cv.notify_all();
        },
        nullptr);
    std::unique_lock lock(mutex);
    // The condition also covers a callback that finished before the wait began, when the
    // notification is already past. After 30 seconds the wait ends even without an answer.
    cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
}

// Searches all groups for a name and waits for the end of the list. The result is null when no
// group has that name. The search does not stop at a match, so of two groups with the same name
// the last one wins.
platform::AssetsGroupPtr albumNamed(const QString& name) {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    platform::AssetsGroupPtr found;
    PhotoLibrary().enumerateGroups(
        platform::GroupType::All,
        [&](const platform::AssetsGroupPtr& group, bool*) {
            // One lock covers both found and done, so the waiting thread sees the final group as
            // soon as it sees done.
            std::lock_guard lock(mutex);
            if (group && group->name() == name)
                found = group;
            if (!group) {
                done = true;
                cv.notify_all();
            }
        },
        nullptr);
    std::unique_lock lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    return found;
}

} // namespace

class TestKivFileUtils : public QObject {
    Q_OBJECT
private slots:
    // A failing check leaves a test at once and skips its own restoring, so the three global
    // settings are put back here before each test and data row.
    void init() {
        PhotoLibrary::setRootPath(vuztest::fixture("photos"));
        PhotoLibrary::setAccessDenied(false);
        platform::Timing::setScale(1.0);
    }

    // The unit changes from bytes to KB at 1000, although the divisor is 1024: 1000 / 1024 = 0.98
    // reads "1.0 KB". Up to 1000 the number has one decimal, and above that none: 1024000 / 1024
    // gives "1000.0 KB", but 1025000 / 1024 = 1000.98 gives "1001 KB".
    void sizeTexts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // bytes = handFileSizeValue, kib = handFileSizeKBValue, transfer =
        // handTransferFileSizeValue
        QTest::newRow("bytes 999") << "bytes" << 999.0 << "999 B";
        QTest::newRow("bytes 1000") << "bytes" << 1000.0 << "1.0 KB";
        QTest::newRow("bytes 1024000") << "bytes" << 1024000.0 << "1000.0 KB";
        QTest::newRow("bytes 1025000") << "bytes" << 1025000.0 << "1001 KB";
        QTest::newRow("bytes 1 MiB") << "bytes" << 1048576.0 << "1.0 MB";
        QTest::newRow("bytes 1001 MiB") << "bytes" << 1049624576.0 << "1001 MB";
        QTest::newRow("bytes 3 GiB") << "bytes" << 3221225472.0 << "3.0 GB";
        // Here the input is already in KB, so 1023 keeps its unit and 1500 / 1024 = 1.46 becomes
        // "1.5 MB".
        QTest::newRow("kib 1023") << "kib" << 1023.0 << "1023 KB";
        QTest::newRow("kib 1500") << "kib" << 1500.0 << "1.5 MB";
        QTest::newRow("kib 1 GiB") << "kib" << 1048576.0 << "1.0 GB";
        QTest::newRow("transfer 999") << "transfer" << 999.0 << "999B";
        // The transfer form has no space and cuts KB down to a whole number: 1000 / 1024 gives 0,
        // and 1048575 / 1024 = 1023.999 gives 1023. From 1 MiB on, two decimals are shown.
        QTest::newRow("transfer 1000") << "transfer" << 1000.0 << "0KB";
        QTest::newRow("transfer 1023") << "transfer" << 1023.0 << "0KB";
        QTest::newRow("transfer 1024") << "transfer" << 1024.0 << "1KB";
        QTest::newRow("transfer 1048575") << "transfer" << 1048575.0 << "1023KB";
        QTest::newRow("transfer 1.5 MiB") << "transfer" << 1572864.0 << "1.50MB";
        QTest::newRow("transfer 5 GiB") << "transfer" << 5368709120.0 << "5.00GB";
    }
    void sizeTexts() {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QString actual;
        // The table holds doubles so that one column serves all three functions. Each value fits a
        // float exactly, so the casts do not change what is tested.
        if (kind == "bytes")
            actual = KivFileUtils::handFileSizeValue(float(value));
        else if (kind == "kib")
            actual = KivFileUtils::handFileSizeKBValue(float(value));
        else
            actual = KivFileUtils::handTransferFileSizeValue(quint64(value));
        QCOMPARE(actual, expected);
    }

    // The transfer size text is printf's "%.2f" of the size in MiB or GiB,
    // taken as a single-precision number: ties of the exact value go to the
    // even digit, huge sizes stay whole.
    void transferSizeTextIsPrintfsForm() {
        // The reference has to divide as a float and widen only for printf, because rounding to a
        // float first can change the text and even the unit. For example, 1073741823 becomes
        // 1073741824 as a float, which is 1024 MiB, no longer below the limit, and so reads
        // "1.00GB".
        const auto printfForm = [](quint64 bytes) {
            char text[64];
            const float size = float(bytes);
            if (size / 1048576.0f < 1024.0f)
                std::snprintf(text, sizeof text, "%.2fMB", double(size / 1048576.0f));
            else
                std::snprintf(text, sizeof text, "%.2fGB", double(size / 1073741824.0f));
            return QString::fromLatin1(text);
        };
        // The edge cases come first. 1179648 / 1048576 is exactly 1.125, a tie that goes to the
        // even digit and gives "1.12", while 1.1328125 gives "1.13". The last entry, 16777217,
        // becomes 16777216 as a float and reads "16.00MB".
        QList<quint64> sizes{1048576,
                             1179648,                 // 1.125 MiB: a tie, to even
                             1187840,                 // 1.1328125 MiB
                             1074266112,              // 1024.5 MiB reads in GiB
                             1073741823,              // just under 1 GiB
                             quint64(1) << 40,        // 1 TiB
                             ~quint64(0),             // rounds up to 2^64 as a float
                             (quint64(1) << 24) + 1}; // past a float's whole numbers
        vuztest::TestSeed seed("transferSizeTextIsPrintfsForm");
        // Picks the highest bit first and then fills the lower bits at random, so that small and
        // huge sizes come up equally often. Plain random 64-bit numbers would nearly all be huge.
        // The smallest size is 2^21, or 2 MiB, so the whole-KB form is never reached.
        for (int i = 0; i < 2000; ++i) {
            const int bits = seed.bounded(21, 64);
            sizes.append((quint64(1) << bits) |
                         (seed.random().generate64() & ((quint64(1) << bits) - 1)));
        }
        for (quint64 bytes : sizes)
            QCOMPARE(KivFileUtils::handTransferFileSizeValue(bytes), printfForm(bytes));
    }

    // The display form drops the mount point and replaces the Share and Privacy folders with the
    // areas' own names; another area's name is left out altogether. Without the name the last part
    // goes as well, so "/mnt/ridirur/Other/a" becomes an empty text. An area's own folder is the
    // exception and keeps its name. After a trailing slash the last part is empty, so "/a/b/"
    // loses only the slash.
    void routerPathDisplayForm_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withName");
        QTest::addColumn<QString>("expected"); // {pub} and {priv}: the areas' names
        QTest::newRow("share with name")
            << "/mnt/ridirur/Share/photos/a.jpg" << true << "/{pub}/photos/a.jpg";
        QTest::newRow("share without name")
            << "/mnt/ridirur/Share/photos/a.jpg" << false << "/{pub}/photos";
        QTest::newRow("privacy with name") << "/mnt/ridirur/Privacy" << true << "/{priv}";
        QTest::newRow("privacy without name") << "/mnt/ridirur/Privacy" << false << "/{priv}";
        QTest::newRow("other area with name") << "/mnt/ridirur/Other/a" << true << "/a";
        QTest::newRow("other area without name") << "/mnt/ridirur/Other/a" << false << "";
        QTest::newRow("mnt only with name") << "/mnt/x/y/z" << true << "/x/y/z";
        QTest::newRow("mnt only without name") << "/mnt/x/y/z" << false << "/x/y";
        QTest::newRow("trailing slash") << "/a/b/" << false << "/a/b";
        QTest::newRow("empty") << "" << true << "";
    }
    void routerPathDisplayForm() {
        QFETCH(QString, path);
        QFETCH(bool, withName);
        QFETCH(QString, expected);
        // The area names are asked from the function itself, so the table does not depend on their
        // wording; mid(1) takes off the leading slash. The checks below make sure that both were
        // really replaced and differ, since otherwise the rows could pass by comparing a wrong
        // name with itself.
        const QString pub = KivFileUtils::makeShortFilePath("/mnt/ridirur/Share", true).mid(1);
        const QString priv = KivFileUtils::makeShortFilePath("/mnt/ridirur/Privacy", true).mid(1);
        QVERIFY(!pub.isEmpty() && pub != "Share");
        QVERIFY(!priv.isEmpty() && priv != "Privacy" && priv != pub);
        expected.replace("{pub}", pub).replace("{priv}", priv);
        QCOMPARE(KivFileUtils::makeShortFilePath(path, withName), expected);
    }

    // Resource ids are 32 capital hex digits without dashes, while the UUID form has them. Two
    // resource ids made one after the other must differ.
    void idsAndTimes() {
        static const QRegularExpression resId("^[0-9A-F]{32}$");
        static const QRegularExpression uuid(
            "^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
        const QString a = KivFileUtils::makeResId();
        QVERIFY(resId.match(a).hasMatch());
        QVERIFY(a != KivFileUtils::makeResId());
        QVERIFY(uuid.match(KivFileUtils::genUuid()).hasMatch());
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(KivFileUtils::currDatatime())
                    .hasMatch());
    }

    // The standard MD5 values of no bytes and of "abc", in small hex digits. A null block is
    // digested like an empty one.
    void blockDigest() {
        QCOMPARE(KivFileUtils::makeFileBlockMd5(QByteArray()),
                 QString("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(KivFileUtils::makeFileBlockMd5("abc"),
                 QString("900150983cd24fb0d6963f7d28e17f72"));
    }

    // The same offsets are read from a plain file and from an asset. Negative offsets count back
    // from the end, as the file's size is known only when the test runs; that way cannot express
    // the end itself, since minus zero is just zero, hence the separate kAtEnd.
    void blockReads_data() {
        QTest::addColumn<bool>("asset");
        QTest::addColumn<qint64>("offset"); // negative: from the end
        QTest::addColumn<quint64>("blockSize");
        for (bool asset : {false, true}) {
            const char* road = asset ? "asset" : "file";
            QTest::addRow("%s first", road) << asset << qint64(0) << quint64(256);
            QTest::addRow("%s middle", road) << asset << qint64(700) << quint64(300);
            // Only 100 bytes are left for a block of 256, so the answer has to be short and not
            // padded.
            QTest::addRow("%s last", road) << asset << qint64(-100) << quint64(256);
            QTest::addRow("%s end", road) << asset << kAtEnd << quint64(256);
            QTest::addRow("%s past end", road) << asset << qint64(1 << 20) << quint64(256);
            // A block of 2^62 bytes must be cut to what the file holds before memory is set aside
            // for it.
            QTest::addRow("%s huge block", road) << asset << qint64(10) << (quint64(1) << 62);
        }
    }
    void blockReads() {
        QFETCH(bool, asset);
        QFETCH(qint64, offset);
        QFETCH(quint64, blockSize);
        const QString rel = "Holiday/clip.mp4";
        const QByteArray whole = contentOf(vuztest::fixture("photos/" + rel));
        // Keeps the fixed offsets inside the file: the middle block reads bytes 700 to 999 and
        // must be followed by more.
        QVERIFY(whole.size() > 1000);
        const quint64 at = offset == kAtEnd ? quint64(whole.size())
                           : offset >= 0    ? quint64(offset)
                                            : quint64(whole.size() + offset);
        const QString path = asset ? assetUrl(rel) : vuztest::fixture("photos/" + rel);
        const QByteArray block = KivFileUtils::getFileBlock(path, at, blockSize);
        if (at >= quint64(whole.size())) {
            // A file answers empty bytes at its end, an asset nothing.
            QVERIFY(block.isEmpty());
            QCOMPARE(block.isNull(), asset);
            return;
        }
        // The limit of 2^30 keeps the cast within range where qsizetype has 32 bits. It changes
        // nothing else, because mid() stops at the end of the data.
        QCOMPARE(block, whole.mid(qsizetype(at), qsizetype(std::min<quint64>(blockSize, 1 << 30))));
        QCOMPARE(KivFileUtils::makeFileBlockMd5(block),
                 KivFileUtils::makeFileBlockMd5(whole.mid(qsizetype(at), block.size())));
    }

    void assetAnswers() {
        const QString url = assetUrl("Pets/cat.jpg");
        QCOMPARE(KivFileUtils::getFileName(url), QString("cat.jpg"));
        QVERIFY(KivFileUtils::fileExistsAtPath(url));
        QCOMPARE(KivFileUtils::getFileSize(url),
                 quint64(QFileInfo(vuztest::fixture("photos/Pets/cat.jpg")).size()));

        // The URL is well formed but its id is unknown. Each question then gives its failure
        // answer: a null name, false, a size of 0 and a null block.
        const QString unknown = "assets-library://asset/asset.JPG?id=NOPE&ext=JPG";
        QVERIFY(KivFileUtils::getFileName(unknown).isNull());
        QVERIFY(!KivFileUtils::fileExistsAtPath(unknown));
        QCOMPARE(KivFileUtils::getFileSize(unknown), quint64(0));
        QVERIFY(KivFileUtils::getFileBlock(unknown, 0, 10).isNull());
    }

    void deletedAssetAndRefusedAccess() {
        QTemporaryDir dir;
        writeFile(dir.filePath("Album/x.jpg"), QByteArray(5000, 'x'));
        PhotoLibrary::setRootPath(dir.path());
        // The URL is made while the file is still there, so the second half asks with an address
        // that was good before. The size then has to be 0, which rules out an answer remembered
        // from the first question.
        const QString url = assetUrl("Album/x.jpg");
        QCOMPARE(KivFileUtils::getFileSize(url), quint64(5000));
        QVERIFY(QFile::remove(dir.filePath("Album/x.jpg")));
        QCOMPARE(KivFileUtils::getFileSize(url), quint64(0));
        QVERIFY(!KivFileUtils::fileExistsAtPath(url));
        QVERIFY(KivFileUtils::getFileBlock(url, 0, 10).isNull());

        PhotoLibrary::setRootPath(vuztest::fixture("photos"));
        PhotoLibrary::setAccessDenied(true);
        // Capturing starts only now, so the two error lines come from the refused calls and not
        // from the deleted file above.
        LogCapture log;
        const QString cat = assetUrl("Pets/cat.jpg");
        QVERIFY(KivFileUtils::getFileName(cat).isNull());
        QCOMPARE(KivFileUtils::getFileSize(cat), quint64(0));
        QVERIFY(!KivFileUtils::fileExistsAtPath(cat));
        QVERIFY(KivFileUtils::getFileBlock(cat, 0, 10).isNull());
        QVERIFY(log.lines().join('\n').contains("getFileSize Error: "));
        QVERIFY(log.lines().join('\n').contains("getFileBlock Error: "));
    }

    // An asset of zero bytes counts as not there, so callers cannot use the answer to tell an
    // empty asset from a missing one.
    void emptyAssetDoesNotExist() {
        QTemporaryDir dir;
        writeFile(dir.filePath("empty.png"), QByteArray());
        PhotoLibrary::setRootPath(dir.path());
        QVERIFY(!KivFileUtils::fileExistsAtPath(assetUrl("empty.png")));
    }

    void silentLibraryGivesUpAfterTheTimeOut() {
        // Keep the library's lookups busy so it cannot answer.
        // Shared with the blocked delivery, which may still be leaving acquire()
        // when this test ends.
        auto entered = std::make_shared<QSemaphore>();
        // The two semaphores order the steps: entered tells the test that the library is inside
        // the callback, and release lets the callback go. The lambda holds its own references to
        // both.
        auto release = std::make_shared<QSemaphore>();
        PhotoLibrary().assetForURL(
            PhotoLibrary::urlForRelativePath("IMG_0001.JPG"),
            [entered, release](const platform::AssetPtr&) {
                entered->release();
                release->acquire();
            },
            nullptr);
        // Waiting here makes sure that the library is really blocked. Only then is the scale set
        // to 0, so that the time limit of the following questions runs out at once.
        entered->acquire();
        platform::Timing::setScale(0.0);
        const QString url = assetUrl("Pets/cat.jpg");
        QCOMPARE(KivFileUtils::getFileSize(url), quint64(0));
        QVERIFY(KivFileUtils::getFileBlock(url, 0, 10).isNull());
        // The callback is let go and the scale restored before the last question; with either step
        // missing, that question would give up as well.
        release->release();
        platform::Timing::setScale(1.0);
        // Once free again, the library answers.
        QVERIFY(KivFileUtils::getFileSize(url) > 0);
    }

    // The library delivers its answers on this very thread, so a call that waited here would hold
    // up the answer it waits for. The utilities must notice this and give their failure answers.
    // Both variables start with the opposite values, so the test also fails if the function never
    // ran.
    void noWaitOnTheLibrarysOwnThread() {
        quint64 size = 1;
        bool exists = true;
        onLibraryThread([&] {
            size = KivFileUtils::getFileSize(assetUrl("Pets/cat.jpg"));
            exists = KivFileUtils::fileExistsAtPath(assetUrl("Pets/cat.jpg"));
        });
        QCOMPARE(size, quint64(0));
        QVERIFY(!exists);
    }

    // The size follows the filter set on the group object: photo and video together at first, then
    // only the photo. The two sizes are read from the fixtures, so replacing a fixture does not
    // break the test. A null group counts as 0.
    void albumSizeFollowsTheFilter() {
        platform::AssetsGroupPtr holiday = albumNamed("Holiday");
        QVERIFY(holiday);
        const quint64 beach = QFileInfo(vuztest::fixture("photos/Holiday/beach.png")).size();
        const quint64 clip = QFileInfo(vuztest::fixture("photos/Holiday/clip.mp4")).size();
        QCOMPARE(KivFileUtils::getAlbumSize(holiday), beach + clip);
        holiday->setAssetsFilter(platform::AssetsFilter::AllPhotos);
        QCOMPARE(KivFileUtils::getAlbumSize(holiday), beach);
        QCOMPARE(KivFileUtils::getAlbumSize(nullptr), quint64(0));
    }

    void localFileAnswers() {
        QTemporaryDir dir;
        writeFile(dir.filePath("a/b.txt"), "hello");
        QCOMPARE(KivFileUtils::getFileName(dir.filePath("a/b.txt")), QString("b.txt"));
        // This path need not exist, because the name comes from the text alone; a trailing slash
        // is skipped and not taken as an empty name.
        QCOMPARE(KivFileUtils::getFileName("/mnt/ridirur/Share/"), QString("Share"));
        QVERIFY(KivFileUtils::getFileName(QString()).isNull());
        QVERIFY(KivFileUtils::fileExistsAtPath(dir.filePath("a/b.txt")));
        QVERIFY(!KivFileUtils::fileExistsAtPath(dir.filePath("a/none")));
        QCOMPARE(KivFileUtils::getFileSize(dir.filePath("a/b.txt")), quint64(5));
        QCOMPARE(KivFileUtils::getFileSize(dir.filePath("a/none")), quint64(0));
        QVERIFY(KivFileUtils::getFileBlock(dir.filePath("a/none"), 0, 10).isNull());
        // A block of zero bytes from a readable file is empty, whereas the missing file one line
        // up gives a null answer.
        QVERIFY(KivFileUtils::getFileBlock(dir.filePath("a/b.txt"), 0, 0).isEmpty());
        QVERIFY(KivFileUtils::getCreationDate(dir.filePath("a/b.txt")).isValid());
        QVERIFY(!KivFileUtils::getCreationDate(dir.filePath("a/none")).isValid());
        QCOMPARE(KivFileUtils::readFileContent(dir.filePath("a/b.txt")), QByteArray("hello"));
        QVERIFY(KivFileUtils::readFileContent(dir.filePath("a/none")).isNull());
        // Despite its name, the function takes the full path of the file. The new text is shorter
        // than the old one, so the comparison below would find leftover bytes if the file were not
        // cut first.
        QVERIFY(KivFileUtils::saveToDirectory(dir.filePath("a/b.txt"), "bye"));
        QCOMPARE(contentOf(dir.filePath("a/b.txt")), QByteArray("bye"));
    }

    // A folder exists but has no bytes to read, so it is answered like a missing file, with a null
    // block.
    void folderIsNoBlockSource() {
        QTemporaryDir dir;
        QVERIFY(KivFileUtils::getFileBlock(dir.path(), 0, 10).isNull());
    }

    void folders() {
        QTemporaryDir dir;
        const QString file = dir.filePath("file");
        writeFile(file, "x");
        // Something stands there: nothing is created.
        QVERIFY(KivFileUtils::createDirectoryWithPath(file));
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(KivFileUtils::createDirectoryWithPath(dir.filePath("n/e/w")));
        QVERIFY(QFileInfo(dir.filePath("n/e/w")).isDir());

        LogCapture log;
        // Removing something that is missing counts as success and is only logged. The next call
        // shows that a folder goes with all its contents, as "n" still holds "e/w".
        QVERIFY(KivFileUtils::removeFileAtPath(dir.filePath("missing")));
        QVERIFY(KivFileUtils::removeFileAtPath(dir.filePath("n")));
        QVERIFY(!QFileInfo::exists(dir.filePath("n")));
        QVERIFY(log.lines().join('\n').contains(QString::fromUtf8("要删除的文件不存在：") +
                                                dir.filePath("missing")));

        // Despite their names, the copy and move calls also take single files. The one file passes
        // through copy, move and rename, and its content is checked at the end.
        QVERIFY(KivFileUtils::copyDir(file, dir.filePath("copy")));
        QVERIFY(KivFileUtils::moveDir(dir.filePath("copy"), dir.filePath("moved")));
        QVERIFY(KivFileUtils::renameFileName(dir.filePath("moved"), dir.filePath("renamed")));
        QCOMPARE(contentOf(dir.filePath("renamed")), QByteArray("x"));
        // "copy" was moved away above, so there is nothing left to move and the answer is false.
        QVERIFY(!KivFileUtils::moveDir(dir.filePath("copy"), dir.filePath("x")));
    }

    void listingsAndSizes() {
        QTemporaryDir dir;
        writeFile(dir.filePath("b.txt"), QByteArray(10, 'b'));
        writeFile(dir.filePath(".hidden"), QByteArray(100, 'h'));
        writeFile(dir.filePath("sub/c.txt"), QByteArray(20, 'c'));
        writeFile(dir.filePath(".dot/d.txt"), QByteArray(40, 'd'));
        QVERIFY(QFile::link(dir.filePath("b.txt"), dir.filePath("link")));

        // Counted are b.txt, sub/c.txt and .dot/d.txt: 10 + 20 + 40 = 70. The hidden file at the
        // top is left out, although a hidden folder's contents count, and following the link would
        // add another 10.
        QCOMPARE(KivFileUtils::getDirSize(dir.path()), quint64(70));

        // These listings return an optional, so a missing folder (no value) can be told from an
        // empty one. The order comes from the system, hence the sorting.
        QStringList dirs = KivFileUtils::getDirSubDir(dir.path()).value();
        dirs.sort();
        QCOMPARE(dirs, QStringList({".dot", "sub"}));
        QStringList files = KivFileUtils::getDirSubFiles(dir.path()).value();
        files.sort();
        // The hidden file is listed here even though it is not part of the folder's size; the link
        // is in neither listing.
        QCOMPARE(files, QStringList({".hidden", "b.txt"}));

        const QStringList all = KivFileUtils::subPathOfDirrectory(dir.path());
        QCOMPARE(all.size(), 4);
        // Folders first, then files, each as a full path.
        QVERIFY(QFileInfo(all.at(0)).isDir() && QFileInfo(all.at(1)).isDir());
        QVERIFY(QFileInfo(all.at(2)).isFile() && QFileInfo(all.at(3)).isFile());
        QVERIFY(all.contains(dir.filePath("sub")));

        QVERIFY(!KivFileUtils::getDirSubDir(dir.filePath("missing")).has_value());
        // Unlike the two listings above, this one gives an empty list for a missing folder, so its
        // callers cannot tell the two cases apart.
        QVERIFY(KivFileUtils::subPathOfDirrectory(dir.filePath("missing")).isEmpty());
    }

    // The clean-up goes by age. A folder with contents and a single file, both just written, must
    // survive it, and the answer must be empty.
    void freshEntriesSurviveTheCleanUp() {
        QTemporaryDir dir;
        writeFile(dir.filePath("new/x"), "x");
        writeFile(dir.filePath("y"), "y");
        QVERIFY(KivFileUtils::removeBeforeAtPath(dir.path()).isEmpty());
        QVERIFY(QFileInfo::exists(dir.filePath("new/x")));
        QVERIFY(QFileInfo::exists(dir.filePath("y")));
    }

    void documentsFolder() {
        QCOMPARE(KivFileUtils::getExecuteDocumentsPath(), platform::AppPaths::documents());
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it;
// without that, the slots would not be found.
VUZ_TEST_MAIN(TestKivFileUtils)
#include "tst_KivFileUtils.moc"
