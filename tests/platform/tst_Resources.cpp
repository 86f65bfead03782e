#include "support/TestMain.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace platform;

// Strings and pictures come from a resource folder made here, so the lookup
// rules are checked against known tables.
class TestResources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        write("strings/en/Localizable.json", R"({"both": "Both EN", "enOnly": "Only EN"})");
        write("strings/zh-Hans/Localizable.json", R"({"both": "两者", "zhOnly": "仅中文"})");
        write("strings/en/ErrorCodes.json", R"({"31220": "Code sent too often", "n": 5})");
        write("strings/zh-Hans/ErrorCodes.json", "not json");
        QImage one(10, 10, QImage::Format_ARGB32);
        one.fill(Qt::red);
        QDir().mkpath(m_dir.path() + "/images");
        QVERIFY(one.save(m_dir.path() + "/images/plain.png"));
        QVERIFY(one.save(m_dir.path() + "/images/both.png"));
        QImage two(20, 20, QImage::Format_ARGB32);
        two.fill(Qt::blue);
        QVERIFY(two.save(m_dir.path() + "/images/both@2x.png"));
        write("secret.json", "{}"); // outside strings/
        qputenv("VUZ_RESOURCES", m_dir.path().toUtf8());
    }

    void lookupFallsBack_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << true << "both"
                                 << "Localizable" << QString() << "Both EN";
        QTest::newRow("chinese") << false << "both"
                                 << "Localizable" << QString() << "两者";
        QTest::newRow("chinese missing, english has it") << false << "enOnly"
                                                         << "Localizable" << QString() << "Only EN";
        QTest::newRow("english never reads chinese") << true << "zhOnly"
                                                     << "Localizable" << QString() << "zhOnly";
        QTest::newRow("missing: the key") << false << "nowhere"
                                          << "Localizable" << QString() << "nowhere";
        QTest::newRow("missing: the default") << true << "nowhere"
                                              << "Localizable"
                                              << "Other"
                                              << "Other";
        QTest::newRow("missing: an empty default") << true << "nowhere"
                                                   << "Localizable"
                                                   << ""
                                                   << "";
        QTest::newRow("another table") << true << "31220"
                                       << "ErrorCodes" << QString() << "Code sent too often";
        QTest::newRow("broken chinese table") << false << "31220"
                                              << "ErrorCodes" << QString() << "Code sent too often";
        QTest::newRow("non-text value") << true << "n"
                                        << "ErrorCodes" << QString() << "n";
        QTest::newRow("missing table") << true << "both"
                                       << "NoSuchTable" << QString() << "both";
        QTest::newRow("table name leaving the folder") << true << "x"
                                                       << "../secret"
                                                       << "kept"
                                                       << "kept";
        QTest::newRow("default table") << true << "both"
                                       << "" << QString() << "Both EN";
    }

    void lookupFallsBack() {
        QFETCH(bool, english);
        QFETCH(QString, key);
        QFETCH(QString, table);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        setLanguageEnglish(english);
        const QString text = localized(key, table, fallback);
        QCOMPARE(text, expected);
        QCOMPARE(text.isNull(), expected.isNull());
        setLanguageEnglish(true);
    }

    void resourcePathsStayInside() {
        QVERIFY(!resourcePath("strings/en/Localizable.json").isEmpty());
        QVERIFY(resourcePath("../etc/passwd").isEmpty());
        QVERIFY(resourcePath("strings/../secret.json").isEmpty());
        QVERIFY(resourcePath("/etc/passwd").isEmpty());
        QVERIFY(resourcePath("strings/nothing.json").isEmpty());
    }

    void imagesByName() {
        const QImage plain = imageNamed("plain");
        QCOMPARE(plain.deviceIndependentSize(), QSizeF(10, 10));
        const QImage both = imageNamed("both.png");
        QCOMPARE(both.devicePixelRatio(), 2.0); // the @2x file wins
        QCOMPARE(both.deviceIndependentSize(), QSizeF(10, 10));
        QCOMPARE(both.pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(imageNamed("missing").isNull());
        QVERIFY(imageNamed("../images/plain").isNull());
    }

    // Keys come from peers: on disk they are only ever MD5 names in the cache folder.
    void imageCacheNamesFilesByDigest() {
        QTemporaryDir dir;
        ImageCache cache(dir.path() + "/ImageCache");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const QString key = "../../portrait/1234";
        QVERIFY(cache.storeImage(picture, key));
        const QString md5 = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
        QCOMPARE(cache.cachePath(key), dir.path() + "/ImageCache/" + md5);
        QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        QStringList written;
        while (files.hasNext())
            written << files.next();
        QCOMPARE(written, QStringList{dir.path() + "/ImageCache/" + md5});

        cache.clearMemory();
        QVERIFY(cache.imageFromMemoryCache(key).isNull());
        QCOMPARE(cache.imageFromDiskCache(key).pixelColor(1, 1), QColor(Qt::green));
        QVERIFY(!cache.imageFromMemoryCache(key).isNull()); // read back into memory

        // Original bytes are kept as given.
        const QByteArray bytes("\x89PNG not really");
        cache.storeImage(picture, "raw", bytes);
        QFile raw(cache.cachePath("raw"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), bytes);

        cache.removeImage(key);
        QVERIFY(cache.imageFromDiskCache(key).isNull());
        QVERIFY(!cache.diskImageExists(key));
    }

    void sharedCacheLivesUnderTheAppHome() {
        QCOMPARE(ImageCache::cachesDirectory(),
                 qEnvironmentVariable("VUZ_HOME") + "/Library/Caches");
        QVERIFY(ImageCache::shared().directory().startsWith(ImageCache::cachesDirectory()));
    }

    // The bundled tables: valid JSON objects of texts, the same keys in both languages.
    void bundledTablesMatch() {
        const QString root = QStringLiteral(VUZ_SOURCE_DIR) + "/resources/strings";
        for (const QString table :
             {"Localizable", "ErrorCodes", "SettingTitles", "Message", "commonlib"}) {
            QStringList keys[2];
            int i = 0;
            for (const QString lang : {"en", "zh-Hans"}) {
                QFile file(root + "/" + lang + "/" + table + ".json");
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
                QVERIFY2(doc.isObject(), qPrintable(file.fileName() + ": " + error.errorString()));
                const QJsonObject object = doc.object();
                for (auto it = object.begin(); it != object.end(); ++it)
                    QVERIFY2(it.value().isString(), qPrintable(table + ": " + it.key()));
                keys[i++] = object.keys();
            }
            QCOMPARE(keys[1], keys[0]);
        }
    }

private:
    void write(const QString& relative, const QByteArray& content) {
        const QString path = m_dir.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir m_dir;
};

VUZ_TEST_MAIN(TestResources)
#include "tst_Resources.moc"
