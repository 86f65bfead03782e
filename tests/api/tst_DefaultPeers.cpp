/*
 * Runs one session from end to end: a simulator is started with a default configuration, an app
 * logs in to its cloud, and the login answer then supplies the token, session key and router MAC
 * for a relayed router query. The shared Env carries these values from the first request to the
 * second, so the steps of the test depend on their order.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "api/VuzAvuruzApi.h"
#include "api/records/KivLoginRequest.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"

#include <QJsonDocument>

using apitest::RecordingDelegate;

// An app and a simulator that are given no cipher values at all must still
// seal and open each other's messages: both take them from one definition.
class TestDefaultPeers : public QObject {
    Q_OBJECT

    sim::Simulator sim_;

private slots:
    void initTestCase() {
        // Values inherited from the calling shell would otherwise stand in for the defaults this
        // test is about.
        qunsetenv("VUZ_CIPHER_KEY");
        qunsetenv("VUZ_CIPHER_IV");
        platform::SecureStore::useInMemoryBackend(true);
        QVERIFY2(sim_.start(sim::SimConfig{}), qPrintable(sim_.error()));
        // Only the addresses: nothing about the cipher.
        for (const auto& [name, value] : sim_.environment())
            qputenv(name.toUtf8().constData(), value.toUtf8());
        platform::HttpClient::setExtraCaFile(sim_.caFile());
        sim::SimCloud::Account account;
        account.password = QStringLiteral("pw");
        // The binding lets the login answer name a router, which the relay step below needs as
        // router_mac.
        account.boundMac = sim_.router().mac;
        sim_.cloud().addAccount(QStringLiteral("a@example.com"), account);
        Env::sharedEnv().clearEnv();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
    }

    void loginAndARelayedCommandGoThrough() {
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        KivLoginRequest req;
        req.account = QStringLiteral("a@example.com");
        req.password = XolUtils::xolPasswordEnc(QStringLiteral("pw"));
        QVERIFY(api.loginWith(req));
        QTRY_COMPARE(delegate.finished(), 1);
        QCOMPARE(delegate.answers.size(), 1);
        QCOMPARE(delegate.answers[0].statusCode, 200);
        const QVariantMap login =
            QJsonDocument::fromJson(
                AESCrypt::decrypt(delegate.answers[0].responseString()).toUtf8())
                .toVariant()
                .toMap();
        // A wrong key would give text that does not parse, and the map would then be empty, so a
        // filled token shows that the answer was opened.
        QVERIFY(!login.value("access_token").toString().isEmpty());

        // The session key the login handed out seals the relay in both directions.
        Env& env = Env::sharedEnv();
        // isRemoteMode() is checked right after these four writes. Without them the query below
        // would not have the account, token, key and router of this login to work with.
        env.updateObject(req.account, SettingsKeys::kCurrentLoginAccount);
        env.updateObject(login.value("access_token"), SettingsKeys::kRidIrurAccessToken);
        env.updateObject(login.value("secret_key").toString().toUtf8(), SettingsKeys::kSecretKey);
        env.updateObject(login.value("router_mac"), SettingsKeys::kRidIrurBindRouterMac);
        QVERIFY(env.isRemoteMode());
        QVERIFY(
            api.ctrlGetWithMethod(QStringLiteral("router_base_info"), RequestTag::kRouterBaseInfo));
        QTRY_COMPARE(delegate.finished(), 2);
        QCOMPARE(delegate.answers.size(), 2);
        const QVariantMap base =
            QJsonDocument::fromJson(XolUtils::handleResponseString(delegate.answers[1]).toUtf8())
                .toVariant()
                .toMap();
        QCOMPARE(base.value("error_code").toString(), QStringLiteral("0"));
        // Reading the model out of the answer shows that the way back through the relay was opened
        // too, not just the request.
        QCOMPARE(base.value("model").toString(), QStringLiteral("ZT1"));
    }
};

VUZ_TEST_MAIN(TestDefaultPeers)
#include "tst_DefaultPeers.moc"
