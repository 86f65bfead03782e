#include "support/TestMain.h"

#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <vector>

using platform::UserDefaults;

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

    void damagedFileStartsEmpty() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a defaults file");
        f.close();
        UserDefaults store(path);
        QVERIFY(store.keys().isEmpty());
        QVERIFY(store.setValue("k", 1));
        QCOMPARE(UserDefaults(path).value("k").toInt(), 1);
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
