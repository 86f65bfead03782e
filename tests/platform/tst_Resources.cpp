/*
 * Checks how texts and pictures are looked up, how images are cached on disk, and whether the
 * source tree agrees with its bundled string tables. The lookup tests read a temporary resource
 * folder that initTestCase fills and announces through VUZ_RESOURCES, so they depend on that slot
 * having run. The later tests ignore that folder and read the real tables and sources below
 * VUZ_SOURCE_DIR, searching the code as text with regular expressions. Those scans gather what
 * they find and report it in one message at the end.
 */
#include "support/TestMain.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace platform;

// Strings and pictures come from a resource folder made here, so the lookup
// rules are checked against known tables.
class TestResources : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the others. Each key or file made here stands for one
    // lookup case: present in both languages, in one only, a value that is not text, or a table
    // that does not parse.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        write("strings/en/Localizable.json", R"({"both": "Both EN", "enOnly": "Only EN"})");
        write("strings/zh-Hans/Localizable.json", R"({"both": "两者", "zhOnly": "仅中文"})");
        write("strings/en/ErrorCodes.json", R"({"31220": "Code sent too often", "n": 5})");
        write("strings/zh-Hans/ErrorCodes.json", "not json");
        // The plain picture is red at 10 by 10 and the @2x one blue at 20 by 20, so size and
        // colour tell which file was loaded.
        QImage one(10, 10, QImage::Format_ARGB32);
        one.fill(Qt::red);
        QDir().mkpath(m_dir.path() + "/images");
        QVERIFY(one.save(m_dir.path() + "/images/plain.png"));
        QVERIFY(one.save(m_dir.path() + "/images/both.png"));
        QImage two(20, 20, QImage::Format_ARGB32);
        two.fill(Qt::blue);
        QVERIFY(two.save(m_dir.path() + "/images/both@2x.png"));
        // A JPEG behind a PNG name.
        QVERIFY(two.save(m_dir.path() + "/images/misnamed.png", "JPG"));
        write("secret.json", "{}"); // outside strings/
        qputenv("VUZ_RESOURCES", m_dir.path().toUtf8());
    }

    void lookupFallsBack_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("table");
        // A null string means no default was given and the key itself comes back; an empty but
        // non-null one is a default like any other.
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << true << "both"
                                 << "Localizable" << QString() << "Both EN";
        QTest::newRow("chinese") << false << "both"
                                 << "Localizable" << QString() << "两者";
        // The Chinese table is tried first and the English one second. The next row shows that it
        // does not work the other way round.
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
        // The Chinese table exists but does not parse, and that is treated like a missing key: the
        // English text is used.
        QTest::newRow("broken chinese table") << false << "31220"
                                              << "ErrorCodes" << QString() << "Code sent too often";
        // The value is the number 5; since it is no string, the lookup goes on as if the key were
        // absent and gives the key back.
        QTest::newRow("non-text value") << true << "n"
                                        << "ErrorCodes" << QString() << "n";
        QTest::newRow("missing table") << true << "both"
                                       << "NoSuchTable" << QString() << "both";
        QTest::newRow("table name leaving the folder") << true << "x"
                                                       << "../secret"
                                                       << "kept"
                                                       << "kept";
        // An empty table name stands for Localizable.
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
        // QString treats null and empty as equal, so the comparison above cannot tell an empty
        // default from a null result.
        QCOMPARE(text.isNull(), expected.isNull());
        // The language is a setting shared by all lookups, so it is put back to English for what
        // runs next.
        setLanguageEnglish(true);
    }

    void resourcePathsStayInside() {
        QVERIFY(!resourcePath("strings/en/Localizable.json").isEmpty());
        QVERIFY(resourcePath("../etc/passwd").isEmpty());
        // This file exists and lies inside the resource folder, but a path that climbs with ".."
        // is refused all the same.
        QVERIFY(resourcePath("strings/../secret.json").isEmpty());
        QVERIFY(resourcePath("/etc/passwd").isEmpty());
        // A well-formed path to a missing file also gives an empty result, so callers can test for
        // emptiness alone.
        QVERIFY(resourcePath("strings/nothing.json").isEmpty());
    }

    void imagesByName() {
        const QImage plain = imageNamed("plain");
        QCOMPARE(plain.deviceIndependentSize(), QSizeF(10, 10));
        // The name works with its extension as well as without it.
        const QImage both = imageNamed("both.png");
        QCOMPARE(both.devicePixelRatio(), 2.0); // the @2x file wins
        // 20 pixels at a ratio of 2 give a size of 10, the same as the plain file would have.
        QCOMPARE(both.deviceIndependentSize(), QSizeF(10, 10));
        QCOMPARE(both.pixelColor(0, 0), QColor(Qt::blue));
        // The file holds JPEG data under a .png name, so the format has to be taken from the
        // content and not from the name.
        QCOMPARE(imageNamed("misnamed").deviceIndependentSize(), QSizeF(20, 20));
        QVERIFY(imageNamed("missing").isNull());
        // The path would lead back to a picture that exists, yet it is refused.
        QVERIFY(imageNamed("../images/plain").isNull());
    }

    // Keys come from peers: on disk they are only ever MD5 names in the cache folder.
    void imageCacheNamesFilesByDigest() {
        QTemporaryDir dir;
        ImageCache cache(dir.path() + "/ImageCache");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // Used as a path, this key would climb out of the cache folder.
        const QString key = "../../portrait/1234";
        QVERIFY(cache.storeImage(picture, key));
        const QString md5 = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
        QCOMPARE(cache.cachePath(key), dir.path() + "/ImageCache/" + md5);
        // Walks the whole temporary folder, not just the cache, so a file written to some other
        // place in it would show up too.
        QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        QStringList written;
        while (files.hasNext())
            written << files.next();
        QCOMPARE(written, QStringList{dir.path() + "/ImageCache/" + md5});

        // Emptied so that the following read has to come from the disk; that read then puts the
        // image back into memory.
        cache.clearMemory();
        QVERIFY(cache.imageFromMemoryCache(key).isNull());
        QCOMPARE(cache.imageFromDiskCache(key).pixelColor(1, 1), QColor(Qt::green));
        QVERIFY(!cache.imageFromMemoryCache(key).isNull()); // read back into memory

        // Original bytes are kept as given.
        const QByteArray bytes("\x89PNG not really");
        // When the original bytes are passed along they are what gets written, not a new encoding
        // of the picture. They need not even be a valid image.
        cache.storeImage(picture, "raw", bytes);
        QFile raw(cache.cachePath("raw"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), bytes);

        // Removes the copy in memory as well as the one on disk.
        cache.removeImage(key);
        QVERIFY(cache.imageFromDiskCache(key).isNull());
        QVERIFY(!cache.diskImageExists(key));
    }

    void sharedCacheLivesUnderTheAppHome() {
        // The base folder comes from the VUZ_HOME variable, which must already be set when this
        // runs.
        QCOMPARE(ImageCache::cachesDirectory(),
                 qEnvironmentVariable("VUZ_HOME") + "/Library/Caches");
        QVERIFY(ImageCache::shared().directory().startsWith(ImageCache::cachesDirectory()));
    }

    // The bundled tables: valid JSON objects of texts, the same keys in both languages.
    void bundledTablesMatch() {
        const QString root = QStringLiteral(VUZ_SOURCE_DIR) + "/resources/strings";
        for (const QString table :
             {"Localizable", "ErrorCodes", "SettingTitles", "Message", "commonlib"}) {
            // Index 0 holds the English keys and index 1 the Chinese ones, following the order of
            // the inner loop.
            QStringList keys[2];
            int i = 0;
            for (const QString lang : {"en", "zh-Hans"}) {
                QFile file(root + "/" + lang + "/" + table + ".json");
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
                // Broken JSON gives a null document, so this one check catches parse errors as
                // well as a top-level array.
                QVERIFY2(doc.isObject(), qPrintable(file.fileName() + ": " + error.errorString()));
                const QJsonObject object = doc.object();
                for (auto it = object.begin(); it != object.end(); ++it)
                    QVERIFY2(it.value().isString(), qPrintable(table + ": " + it.key()));
                // QJsonObject returns its keys sorted, so the order of entries in the two files
                // makes no difference.
                keys[i++] = object.keys();
            }
            QCOMPARE(keys[1], keys[0]);
        }
    }

    // Every key the app's code names is in the bundled tables of both languages,
    // in the table it is looked up in (a missing one shows as the raw key).
    // Keys built at run time are not seen here.
    void everyKeyTheCodeNamesIsBundled() {
        const QString root = QStringLiteral(VUZ_SOURCE_DIR);
        const QStringList langs{"en", "zh-Hans"};
        QHash<QString, QHash<QString, QSet<QString>>> bundled; // lang -> table -> keys
        for (const QString& lang : langs) {
            QDirIterator tables(root + "/resources/strings/" + lang, {"*.json"}, QDir::Files);
            while (tables.hasNext()) {
                QFile file(tables.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QStringList keys = QJsonDocument::fromJson(file.readAll()).object().keys();
                // The file name without its extension is the table name, as in ErrorCodes for
                // ErrorCodes.json.
                bundled[lang][QFileInfo(file).baseName()] = QSet<QString>(keys.begin(), keys.end());
            }
        }
        auto has = [&](const QString& lang, const QString& table, const QString& key) {
            // An empty table name means the code passed a name whose value could not be found. The
            // key then counts as present if any table of that language has it.
            if (!table.isEmpty())
                return bundled[lang][table].contains(key);
            for (const QSet<QString>& keys : bundled[lang])
                if (keys.contains(key))
                    return true;
            return false;
        };

        // localized("key" or ARRAY[i], optional table as a literal or a name).
        static const QRegularExpression call(
            "localized\\(\\s*(?:QStringLiteral|QLatin1String)\\(\\s*(?:\"([^\"]*)\"|(\\w+)\\[[^\\]]"
            "*\\])\\s*\\)\\s*(?:,\\s*(?:QStringLiteral\\(\\s*\"([^\"]*)\"\\s*\\)|(\\w+)))?");
        static const QRegularExpression quoted("\"([^\"]*)\"");
        QStringList missing;
        // Counts the keys found, so the test fails if the expressions below stop matching
        // anything, where an empty list of missing keys would look like success.
        int named = 0;
        QDirIterator sources(root + "/src", {"*.cpp", "*.h"}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            const QString path = sources.next();
            // Passes over the source and header of the lookup functions themselves.
            if (path.contains("/platform/ui/Localized."))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(file.readAll());
            // The value a name was given in this file ("" when none is found).
            auto valueOf = [&](const QString& name, const QString& shape) {
                // The name consists of word characters only, so it can go into the expression
                // unescaped. The shape must have one capture group, which is what comes back,
                // empty when nothing matches.
                const QRegularExpression definition("\\b" + name + shape);
                return definition.match(code).captured(1);
            };
            // Group 1 is a literal key, group 2 the name of an array indexed for the key, group 3
            // a literal table and group 4 a name that holds the table. For
            // localized(QStringLiteral("a"), QStringLiteral("Message")) group 1 is "a" and group 3
            // is "Message".
            for (const auto& m : call.globalMatch(code)) {
                QStringList keys{m.captured(1)};
                if (!m.captured(2).isEmpty()) {
                    keys.clear();
                    // The index is not known here, so every quoted text between the array's braces
                    // is taken as a key that may be looked up.
                    const QString list = valueOf(m.captured(2), "\\[\\]\\s*=\\s*\\{([^}]*)\\}");
                    for (const auto& k : quoted.globalMatch(list))
                        keys << k.captured(1);
                }
                // A literal table is used as it stands, a named one is replaced by the value it is
                // given in the same file, and with neither the table is Localizable.
                QString table = m.captured(3);
                if (!m.captured(4).isEmpty())
                    table = valueOf(m.captured(4),
                                    "\\s*=\\s*(?:QStringLiteral\\(|QLatin1String\\()?\"([^\"]*)\"");
                else if (m.captured(3).isEmpty())
                    table = "Localizable";
                // Each language is checked on its own, so a key that both lack is listed twice.
                for (const QString& key : keys) {
                    ++named;
                    for (const QString& lang : langs)
                        if (!has(lang, table, key))
                            missing << QFileInfo(path).fileName() + ": " + key + " (" + lang + ")";
                }
            }
            // The default table's keys named bare: localized("key").
            static const QRegularExpression bare("localized\\(\\s*\"([^\"]*)\"\\s*\\)");
            // Whole-line comments are cut out before the search for bare keys, so an example call
            // in a comment is not taken for a real one.
            static const QRegularExpression commentLine("^\\s*//[^\\n]*",
                                                        QRegularExpression::MultilineOption);
            // Works on a copy, because remove() changes the string it is called on and code is
            // still the file's text.
            for (const auto& m : bare.globalMatch(QString(code).remove(commentLine))) {
                ++named;
                for (const QString& lang : langs)
                    if (!has(lang, "Localizable", m.captured(1)))
                        missing << QFileInfo(path).fileName() + ": " + m.captured(1) + " (" + lang +
                                       ")";
            }
        }
        QVERIFY(named > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // What a person reads comes from the tables: the code's Chinese literals
    // are picture names, log lines and values compared with the system only.
    void noTextInTheCodeIsChinese() {
        // Neither texts nor pictures: the system's names for no network and
        // for the Chinese language, the log line for no network, the front
        // of the check box pictures' names, and a sample that measures a
        // line's height.
        const QSet<QString> notShown{"无网络", "中文", "无法连接到网络", "选择（", "分享示例"};
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal.
        static const QRegularExpression literal("\"((?:[^\"\\\\]|\\\\.)*)\"");
        // Covers ideographs as well as Chinese punctuation and full-width forms, so a literal with
        // nothing but a full-width bracket is caught too.
        static const QRegularExpression han(
            "[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]");
        // Needs white space before the slashes and no quote after them, so the "//" inside an
        // address literal is left alone. A comment that contains quotes stays, and its quoted text
        // is examined like any other.
        static const QRegularExpression trailingComment("\\s//[^\"]*$");
        static const QRegularExpression logOrPicture("WELOG|writeSystemLog|imageNamed");
        QStringList shown;
        QDirIterator sources(QStringLiteral(VUZ_SOURCE_DIR) + "/src", {"*.cpp", "*.h"}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QString line = lines.at(i).trimmed();
                // A log call's text may stand on the line after the call.
                const QString before = i > 0 ? lines.at(i - 1).trimmed() : QString();
                // Skips comment lines, lines that log or name a picture, and a line whose
                // predecessor opens such a call. Only one line back is looked at, so text further
                // down a long call is still examined.
                if (line.startsWith("//") || line.startsWith("*") ||
                    logOrPicture.match(line).hasMatch() ||
                    (before.endsWith('(') && logOrPicture.match(before).hasMatch()))
                    continue;
                // remove() shortens line in place, which is fine only because the checks above
                // have already seen it whole.
                for (const auto& m : literal.globalMatch(line.remove(trailingComment))) {
                    const QString text = m.captured(1);
                    // Entries of notShown must match the whole literal; a longer text that merely
                    // contains one of them is still reported.
                    if (han.match(text).hasMatch() && !text.endsWith(".png") &&
                        !notShown.contains(text))
                        shown << QFileInfo(file).fileName() + ":" + QString::number(i + 1) + " " +
                                     text;
                }
            }
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join("\n")));
    }

private:
    // Creates the parent folders as needed, so a table can be written by its relative path alone.
    // A failed check returns only from this helper: it marks the test as failed, but the caller
    // goes on.
    void write(const QString& relative, const QByteArray& content) {
        const QString path = m_dir.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // A member and not a local, because the folder is deleted along with this object and the
    // lookup slots need it for the whole run.
    QTemporaryDir m_dir;
};

VUZ_TEST_MAIN(TestResources)
#include "tst_Resources.moc"
