#include "support/TestMain.h"

#include "core/Env.h"
#include "platform/data/SecureStore.h"
#include "shell/KivLoginSession.h"

// What a cloud login answer leaves in the session store.
class TestLoginSession : public QObject {
    Q_OBJECT

    static QString storedText(const char* key) {
        return Env::sharedEnv().getValueForKey(QLatin1String(key)).toString();
    }

private slots:
    void initTestCase() { platform::SecureStore::useInMemoryBackend(true); }

    void boundRouterFollowsTheAnswer_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("boundMac");
        QTest::newRow("bound router given")
            << QVariantMap{{"access_token", "t1"}, {"router_mac", "AA:BB:CC:00:00:02"}} << true
            << "AA:BB:CC:00:00:02";
        QTest::newRow("no bound router: the earlier account's is not inherited")
            << QVariantMap{{"access_token", "t1"}} << true << QString();
        QTest::newRow("no token: nothing changes")
            << QVariantMap{{"router_mac", "AA:BB:CC:00:00:03"}} << false << "AA:BB:CC:00:00:01";
    }
    void boundRouterFollowsTheAnswer() {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, stored);
        QFETCH(QString, boundMac);
        Env& env = Env::sharedEnv();
        env.updateObject(QStringLiteral("friend@example.com"), "current_login_account");
        env.updateObject(QStringLiteral("AA:BB:CC:00:00:01"), "ridIrur_bind_router_mac_address");

        QCOMPARE(KivLoginSession::storeCloudSession(answer).stored, stored);
        QCOMPARE(storedText("ridIrur_bind_router_mac_address"), boundMac);
        QCOMPARE(storedText("ridIrur_bind_router_mac_address").isEmpty(), boundMac.isEmpty());
    }
};

VUZ_TEST_MAIN(TestLoginSession)
#include "tst_LoginSession.moc"
