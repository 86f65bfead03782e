#include "support/TestMain.h"

#include "platform/data/AppPaths.h"
#include "platform/data/UserDefaults.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <climits>
#include <limits>
#include <thread>
#include <vector>

using platform::UserDefaults;
using vuztest::writeFile;

class TestUserDefaults : public QObject {
    Q_OBJECT
private slots:
    void standardStoreLivesUnderTheHome() {
        QVERIFY(UserDefaults::standard().filePath().startsWith(platform::AppPaths::home() + '/'));
        QVERIFY(platform::AppPaths::documents().endsWith(QStringLiteral("/Documents")));
        QVERIFY(platform::AppPaths::caches().endsWith(QStringLiteral("/Library/Caches")));
    }

    // Every write reaches the file at once, with its type: a second store over
    // the same file (a restart) reads what the first wrote.
    void writesSurviveARestartWithTheirTypes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub/defaults.dat");
        {
            UserDefaults store(path);
            QVERIFY(store.setValue("text", QStringLiteral("\u4e2d")));
            QVERIFY(store.setValue("flag", true));
            QVERIFY(store.setValue("float", 1.5f));
            QVERIFY(store.setValue("list", QStringList{"a", "b"}));
            QVERIFY(store.setValue("map", QVariantMap{{"k", 1}}));
            QVERIFY(store.setValue("gone", 1));
            QVERIFY(store.remove("gone"));
            QVERIFY(store.setValue("also gone", 1));
            QVERIFY(store.setValue("also gone", QVariant()));
            QVERIFY(store.setValues({{"m1", "x"}, {"text2", QVariant::fromValue(nullptr)}}));
        }
        UserDefaults again(path);
        QCOMPARE(again.value("text"), QVariant(QStringLiteral("\u4e2d")));
        QCOMPARE(again.value("flag").metaType().id(), QMetaType::Bool);
        QCOMPARE(again.value("float").metaType().id(), QMetaType::Float);
        QCOMPARE(again.value("list").toStringList(), QStringList({"a", "b"}));
        QCOMPARE(again.value("map").toMap().value("k").toInt(), 1);
        QCOMPARE(again.value("m1").toString(), QStringLiteral("x"));
        QVERIFY(!again.contains("gone"));
        QVERIFY(!again.contains("also gone"));
        QVERIFY(!again.contains("text2"));
        QVERIFY(!again.value("gone").isValid());

        QVERIFY(again.clear());
        QVERIFY(UserDefaults(path).keys().isEmpty());
    }

    // Each start reads what the last one wrote and writes it back: a value
    // must come back exactly, however often that happens.
    void edgeValuesComeBackExactly_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("-1") << QVariant(-1);
        QTest::newRow("-2") << QVariant(-2);
        QTest::newRow("lowest int") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("below the int range") << QVariant(qlonglong(INT_MIN) - 1);
        QTest::newRow("-2^63") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("2^63-1") << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("2^64-1") << QVariant(std::numeric_limits<qulonglong>::max());
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("text of U+FEFF alone") << QVariant(QStringLiteral("\uFEFF"));
        QTest::newRow("text starting with U+FEFF") << QVariant(QStringLiteral("\uFEFFname"));
        QTest::newRow("U+FEFF twice") << QVariant(QStringLiteral("\uFEFF\uFEFFx"));
        QTest::newRow("negatives and U+FEFF inside a map")
            << QVariant(QVariantMap{{QStringLiteral("\uFEFFkey"), -7},
                                    {"list", QVariantList{-1, QStringLiteral("\uFEFF"), 1}}});
    }
    void edgeValuesComeBackExactly() {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        QVERIFY(UserDefaults(path).setValue("v", value));
        for (int start = 0; start < 3; ++start) {
            UserDefaults store(path);
            QCOMPARE(store.value("v"), value);
            QVERIFY(store.setValue("v", store.value("v")));
        }
        QCOMPARE(
            UserDefaults::decodeSettings(UserDefaults::encodeSettings({{"v", value}}))->value("v"),
            value);
    }

    // Files written before negative numbers and a leading U+FEFF were read
    // right hold the values as they were written then; they read as such.
    void filesWrittenEarlierStillRead() {
        const QByteArray v2 = QByteArray::fromHex("565a444600000002");
        // {"n": -1, "t": "\uFEFFa", "m": -2^63}
        const auto values = UserDefaults::decodeSettings(
            v2 + QByteArray::fromHex("a3616e20617464efbbbf61616d3b7fffffffffffffff"));
        QVERIFY(values);
        QCOMPARE(values->value("n"), QVariant(-1));
        QCOMPARE(values->value("t"), QVariant(QStringLiteral("\uFEFFa")));
        QCOMPARE(values->value("m"), QVariant(std::numeric_limits<qlonglong>::min()));
    }

    void onlyPlainDataIsStored() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        UserDefaults store(path);
        QVERIFY(store.setValue("kept", 1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a change"));
        QVERIFY(!store.setValue("point", QPointF(1, 2)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a change"));
        QVERIFY(!store.setValues({{"a", 1}, {"nested", QVariantList{QSize(1, 1)}}}));
        // Its stored text could not be read back at the next start.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a change"));
        QVERIFY(!store.setValue("far", QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)));
        QVERIFY(!store.contains("point") && !store.contains("a"));
        // A refused value leaves the store writable.
        QVERIFY(store.setValue("after", "x"));
        QCOMPARE(UserDefaults(path).keys(), QStringList({"after", "kept"}));
    }

    // The previous builds wrote a QDataStream of a QVariantMap; such a file is
    // read once, through the bounded reader, and rewritten in the current form.
    void olderFormatIsReadOnceAndRewritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        const QDateTime utc = QDateTime::fromString("2015-03-04T05:06:07.123Z", Qt::ISODateWithMs);
        const QDateTime east(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 8 * 3600);
        const QVariantMap values{{"text", QStringLiteral("\u4e2d")},
                                 {"empty", QStringLiteral("")},
                                 {"flag", true},
                                 {"int", 7},
                                 {"long", qlonglong(1) << 40},
                                 {"double", 2.25},
                                 {"float", 1.5f},
                                 {"bytes", QByteArray("\x00\xff", 2)},
                                 {"list", QStringList{"a", "b"}},
                                 {"utc", utc},
                                 {"east", east},
                                 {"map", QVariantMap{{"k", QVariantList{1, "two"}}}}};
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        {
            QDataStream out(&file);
            out.setVersion(QDataStream::Qt_6_4);
            out << quint32(0x565a4446) << quint32(1) << values;
        }
        file.close();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("older format; rewritten"));
        const UserDefaults store(path);
        QFile rewritten(path);
        QVERIFY(rewritten.open(QIODevice::ReadOnly));
        QCOMPARE(rewritten.read(8).toHex(), QByteArray("565a444600000002"));
        rewritten.close();
        const UserDefaults again(path);
        for (const UserDefaults* s : {&store, &again}) {
            QCOMPARE(s->keys(), values.keys());
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                QCOMPARE(s->value(it.key()), it.value());
        }
        QCOMPARE(again.value("float").metaType().id(), QMetaType::Float);
        QVERIFY(!again.value("empty").toString().isNull());
        QCOMPARE(again.value("east").toDateTime().offsetFromUtc(), 8 * 3600);
    }

    void damagedFilesAreSetAsideAndTheStoreStartsEmpty_data() {
        QTest::addColumn<QByteArray>("content");
        const QByteArray v1 = QByteArray::fromHex("565a444600000001");
        const QByteArray v2 = QByteArray::fromHex("565a444600000002");
        // {"k": "v"} in each format.
        const QByteArray goodV1 = v1 + QByteArray::fromHex("000000010000000200"
                                                           "6b0000000a00000000020076");
        const QByteArray goodV2 = v2 + QByteArray::fromHex("a1616b6176");
        QVERIFY(UserDefaults::decodeSettings(goodV1));
        QVERIFY(UserDefaults::decodeSettings(goodV2));

        QTest::newRow("bit array of 2^32-1 bits (crashed the old reader)")
            << QByteArray::fromHex("565a444600000001000700000002006b0000000dffffffffffffffffff");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not a settings file") << QByteArray("not a defaults file");
        QTest::newRow("unknown format") << QByteArray::fromHex("565a444600000003a0");
        QTest::newRow("header only") << v2;
        QTest::newRow("cut short, older format") << goodV1.left(goodV1.size() - 1);
        QTest::newRow("cut short") << goodV2.left(goodV2.size() - 1);
        QTest::newRow("trailing bytes, older format") << goodV1 + "x";
        QTest::newRow("trailing bytes") << goodV2 + "x";
        QTest::newRow("older format, 2^32-1 entries") << v1 + QByteArray::fromHex("ffffffff");
        QTest::newRow("older format, key of 4 GiB")
            << v1 + QByteArray::fromHex("00000001fffffffe00");
        QTest::newRow("older format, list of 2^32-1 texts")
            << v1 + QByteArray::fromHex("000000010000000200"
                                        "6b0000000b00ffffffff");
        QTest::newRow("older format, a point value") << v1 +
                                                            QByteArray::fromHex("000000010000000200"
                                                                                "6b0000001a00") +
                                                            QByteArray(16, 0);
        QTest::newRow("older format, a user type")
            << v1 +
                   QByteArray::fromHex("000000010000000200"
                                       "6b000100000000000004") +
                   "Foo" + QByteArray(1, 0);
        QTest::newRow("older format, date in a named zone")
            << v1 + QByteArray::fromHex("000000010000000200"
                                        "6b0000001000"
                                        "0000000000253d8c000003e803");
        // Values the current format cannot hold: read, they could never be
        // written back, and every later change would be refused.
        QTest::newRow("older format, a date past the year 9999")
            << v1 + QByteArray::fromHex("000000010000000200"
                                        "6b0000001000"
                                        "0000000400258ad30000000001");
        QTest::newRow("older format, a day without a time")
            << v1 + QByteArray::fromHex("000000010000000200"
                                        "6b0000000e00"
                                        "0000000000253d8c");
        QTest::newRow("older format, a value of no type")
            << v1 + QByteArray::fromHex("000000010000000200"
                                        "6b0000000000");
        QTest::newRow("a list, not a map") << v2 + QByteArray::fromHex("8101");
        QTest::newRow("map claiming 2^63 entries")
            << v2 + QByteArray::fromHex("bb7fffffffffffffff");
        QTest::newRow("text claiming 2^63 bytes")
            << v2 + QByteArray::fromHex("a1616b7b7fffffffffffffff");
        QTest::newRow("list claiming 2^63 items")
            << v2 + QByteArray::fromHex("a1616b9b7fffffffffffffff01");
        QTest::newRow("nested beyond any sense") << v2 + QByteArray::fromHex("a1616b") +
                                                        QByteArray(100000, char(0x81)) +
                                                        QByteArray(1, 0x01);
        QTest::newRow("a number as key") << v2 + QByteArray::fromHex("a10101");
        QTest::newRow("an unknown tag") << v2 + QByteArray::fromHex("a1616bd82501");
        QTest::newRow("undefined") << v2 + QByteArray::fromHex("a1616bf7");
        QTest::newRow("a date that is no date") << v2 + QByteArray::fromHex("a1616bc06178");
    }
    void damagedFilesAreSetAsideAndTheStoreStartsEmpty() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        QVERIFY(writeFile(path, content));
        QVERIFY(!UserDefaults::decodeSettings(content));

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("was moved to .*defaults\\.dat\\.damaged-\\d{8}-"
                                                "\\d{6} because .*; starting with empty settings"));
        UserDefaults store(path);
        QVERIFY(store.keys().isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        const QStringList aside = QDir(dir.path()).entryList({"defaults.dat.damaged-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);

        QVERIFY(store.setValue("k", 1));
        QCOMPARE(UserDefaults(path).value("k").toInt(), 1);
    }

    void oversizedFileIsSetAsideUnread() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        QVERIFY(writeFile(path, QByteArray::fromHex("565a444600000002a1616b5a7fffffff")));
        QFile f(path);
        QVERIFY(f.resize(UserDefaults::kMaxFileBytes + 1)); // sparse: costs no disk
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("moved to"));
        UserDefaults store(path);
        QVERIFY(store.keys().isEmpty());
        QCOMPARE(QDir(dir.path()).entryList({"defaults.dat.damaged-*"}).size(), 1);
    }

    // A change that changes nothing leaves the file alone (each write waits
    // for the disk); any other is written, even one of the value's kind only.
    void onlyChangesAreWritten_data() {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<bool>("written");
        QTest::newRow("same text") << QVariant("a") << QVariant("a") << false;
        QTest::newRow("same number") << QVariant(7) << QVariant(7) << false;
        QTest::newRow("number to text") << QVariant(1) << QVariant("1") << true;
        QTest::newRow("flag to number") << QVariant(true) << QVariant(1) << true;
        QTest::newRow("removing what is absent") << QVariant() << QVariant() << false;
        QTest::newRow("removing what is there") << QVariant("a") << QVariant() << true;
    }
    void onlyChangesAreWritten() {
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        UserDefaults store(path);
        QVERIFY(store.setValue("k", first));
        // A key put in the file behind the store's back shows whether it is replaced.
        QVERIFY(UserDefaults(path).setValue("marker", 1));
        QVERIFY(store.setValue("k", second));
        QCOMPARE(UserDefaults(path).contains("marker"), !written);
    }

    // Without a file there is nothing to clear: no file appears until a
    // value does.
    void aStoreWithoutAFileWritesOnlyAValue() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        UserDefaults store(path);
        QVERIFY(store.remove("k"));
        QVERIFY(store.setValue("k", QVariant()));
        QVERIFY(store.setValues({{"k", QVariant()}}));
        QVERIFY(store.clear());
        QVERIFY(!QFile::exists(path));
        QVERIFY(store.setValue("k", 1));
        QCOMPARE(UserDefaults(path).value("k"), QVariant(1));
    }

    void concurrentWritersLoseNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        UserDefaults store(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&store, t] {
                for (int i = 0; i < 50; ++i)
                    store.setValue(QStringLiteral("k%1_%2").arg(t).arg(i), i);
            });
        }
        for (auto& th : threads)
            th.join();
        QCOMPARE(UserDefaults(path).keys().size(), 200);
    }
};

VUZ_TEST_MAIN(TestUserDefaults)
#include "tst_UserDefaults.moc"
