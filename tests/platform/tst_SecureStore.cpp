#include "support/TestMain.h"

#include "platform/data/SecureStore.h"

#include <QUuid>
#include <thread>

using platform::SecureStore;

// The real rows talk to the Secret Service of the session bus; run them with
// dbus-run-session -- scripts/with-keyring ctest ... They are skipped without one.
class TestSecureStore : public QObject {
    Q_OBJECT
private:
    static bool haveKeyring() { return !qEnvironmentVariableIsEmpty("GNOME_KEYRING_CONTROL"); }

    void roundTrip() {
        const QString key =
            QStringLiteral("vuz-test-") + QUuid::createUuid().toString(QUuid::Id128);
        QVERIFY(SecureStore::value(key).isNull());
        QVERIFY(SecureStore::setValue(key, QStringLiteral("p\u00e4ss|w\u4e2d")));
        QCOMPARE(SecureStore::value(key), QStringLiteral("p\u00e4ss|w\u4e2d"));
        QVERIFY(SecureStore::setValue(key, QStringLiteral("second")));
        QCOMPARE(SecureStore::value(key), QStringLiteral("second"));
        QVERIFY(SecureStore::remove(key));
        QVERIFY(SecureStore::value(key).isNull());
        QVERIFY(SecureStore::remove(key)); // already gone is fine

        // A read started ahead answers the next read; a write or removal in
        // between is not undone by it.
        SecureStore::readAhead(key);
        QVERIFY(SecureStore::value(key).isNull());
        QVERIFY(SecureStore::setValue(key, QStringLiteral("ahead")));
        SecureStore::readAhead(key);
        QCOMPARE(SecureStore::value(key), QStringLiteral("ahead"));
        SecureStore::readAhead(key);
        QVERIFY(SecureStore::setValue(key, QStringLiteral("newer")));
        QCOMPARE(SecureStore::value(key), QStringLiteral("newer"));
        SecureStore::readAhead(key);
        QVERIFY(SecureStore::remove(key));
        QVERIFY(SecureStore::value(key).isNull());
    }

private slots:
    void backends_data() {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("in memory") << true;
        QTest::newRow("secret service") << false;
    }
    void backends() {
        QFETCH(bool, inMemory);
        if (!inMemory && !haveKeyring())
            QSKIP("no Secret Service on this session bus");
        SecureStore::useInMemoryBackend(inMemory);

        // From the main thread, which is not running its event loop here.
        roundTrip();
        if (QTest::currentTestFailed())
            return;

        // From a plain worker thread without any event loop.
        bool ok = false;
        std::thread worker([&ok] {
            const QString key = QStringLiteral("vuz-test-worker");
            ok = SecureStore::setValue(key, QStringLiteral("w")) &&
                 SecureStore::value(key) == QStringLiteral("w") && SecureStore::remove(key) &&
                 SecureStore::value(key).isNull();
        });
        worker.join();
        QVERIFY(ok);
    }
};

VUZ_TEST_MAIN(TestSecureStore)
#include "tst_SecureStore.moc"
