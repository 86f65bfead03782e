/*
 * Seeds the shared session store with an earlier account and its bound router, hands a login
 * answer to the session code and reads back which router is bound. The access token decides
 * whether the answer is stored at all.
 */
#include "support/TestMain.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "platform/data/SecureStore.h"
#include "shell/KivLoginSession.h"

// What a cloud login answer leaves in the session store.
class TestLoginSession : public QObject {
    Q_OBJECT

    static QString storedText(const QString& key) {
        // A missing value comes back as an empty text, so no separate check for presence is
        // needed.
        return Env::sharedEnv().getValueForKey(key).toString();
    }

private slots:
    // Runs once before the rows, so that no secret reaches the real store of the machine.
    void initTestCase() { platform::SecureStore::useInMemoryBackend(true); }

    void boundRouterFollowsTheAnswer_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("boundMac");
        QTest::newRow("bound router given")
            << QVariantMap{{"access_token", "t1"}, {"router_mac", "AA:BB:CC:00:00:02"}} << true
            << "AA:BB:CC:00:00:02";
        // The router of the earlier account must be cleared, not kept, when the answer names none.
        QTest::newRow("no bound router: the earlier account's is not inherited")
            << QVariantMap{{"access_token", "t1"}} << true << QString();
        // Without a token even the router in the answer is ignored, and the seeded one stays.
        QTest::newRow("no token: nothing changes")
            << QVariantMap{{"router_mac", "AA:BB:CC:00:00:03"}} << false << "AA:BB:CC:00:00:01";
    }
    void boundRouterFollowsTheAnswer() {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, stored);
        QFETCH(QString, boundMac);
        Env& env = Env::sharedEnv();
        env.updateObject(QStringLiteral("friend@example.com"), SettingsKeys::kCurrentLoginAccount);
        env.updateObject(QStringLiteral("AA:BB:CC:00:00:01"), SettingsKeys::kRidIrurBindRouterMac);

        QCOMPARE(KivLoginSession::storeCloudSession(answer).stored, stored);
        // A null expected text equals an empty stored one here, so the row with the cleared router
        // passes.
        QCOMPARE(storedText(SettingsKeys::kRidIrurBindRouterMac), boundMac);
        QCOMPARE(storedText(SettingsKeys::kRidIrurBindRouterMac).isEmpty(), boundMac.isEmpty());
    }
};

VUZ_TEST_MAIN(TestLoginSession)
#include "tst_LoginSession.moc"
