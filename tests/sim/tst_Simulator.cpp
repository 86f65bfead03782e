#include "support/TestMain.h"

#include "core/BuiltinSettings.h"
#include "sim/Simulator.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

namespace {

QVariantMap object(const std::string& body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().toVariantMap();
}

} // namespace

// What the simulated router and cloud answer, seen with a client of their own.
class TestSimulator : public QObject {
    Q_OBJECT

    sim::Simulator sim_;

    httplib::Client router() const { return httplib::Client("127.0.0.1", sim_.routerPort()); }

    QVariantMap command(const std::string& service, const std::string& method,
                        const std::string& token = {}, const std::string& body = {},
                        int* status = nullptr) {
        httplib::Client client = router();
        httplib::Headers headers{{"method", method}};
        if (!token.empty())
            headers.emplace("access_token", token);
        auto res = body.empty() ? client.Get(("/fcloud/1.0/" + service).c_str(), headers)
                                : client.Post(("/fcloud/1.0/" + service).c_str(), headers, body,
                                              "text/plain");
        if (!res)
            return {};
        if (status)
            *status = res->status;
        return object(res->body);
    }

private slots:
    void initTestCase() {
        sim::SimConfig config;
        config.cipherKeyString = BuiltinSettings::cipherKeyString();
        config.cipherIv = BuiltinSettings::cipherIv();
        QVERIFY2(sim_.start(config), qPrintable(sim_.error()));
    }
    void init() {
        sim_.log().clear();
        sim_.faults().clear();
    }

    void discoveryPointsAtTheRouterServices() {
        httplib::Client client("127.0.0.1", sim_.discoveryPort());
        auto res = client.Get("/fcloud/1.0/router", {{"method", "discovery"}});
        QVERIFY(res);
        const QVariantMap answer = object(res->body);
        const QString entry = QStringLiteral("127.0.0.1:%1").arg(sim_.routerPort());
        QCOMPARE(answer.value("sysentry").toString(), entry);
        QCOMPARE(answer.value("file_entry").toString(), entry);
        QCOMPARE(answer.value("mac").toString(), sim_.router().mac);
        QCOMPARE(answer.value("error_code").toString(), QStringLiteral("0"));
    }

    void administratorSessionOnTheRouter() {
        const std::string wrong = R"({"mac":"m","password":"00","deviceid":"d"})";
        QCOMPARE(command("user", "login_p", {}, wrong).value("error_code").toString(),
                 QString::fromLatin1(sim::SimRouter::kCodeWrongPassword));

        const QByteArray digest =
            QCryptographicHash::hash(sim_.router().adminPassword.toUtf8(), QCryptographicHash::Md5)
                .toHex();
        const std::string right =
            QJsonDocument(QJsonObject{{"mac", "m"},
                                      {"password", QString::fromLatin1(digest)},
                                      {"deviceid", "d"}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
        const QVariantMap login = command("user", "login_p", {}, right);
        const std::string token = login.value("access_token").toString().toStdString();
        QVERIFY(!token.empty());

        QCOMPARE(command("router", "router_status", token).value("router_name").toString(),
                 sim_.router().routerName);
        QCOMPARE(command("router", "router_status", "stale").value("error_code").toString(),
                 QString::fromLatin1(sim::SimRouter::kCodeBadToken));
        QCOMPARE(command("user", "logout", token).value("error_code").toString(),
                 QStringLiteral("0"));
        QCOMPARE(command("router", "router_status", token).value("error_code").toString(),
                 QString::fromLatin1(sim::SimRouter::kCodeBadToken));
    }

    void faultsAndTheRequestLog() {
        const std::string token = sim_.router().newAdminToken().toStdString();
        sim_.faults().set("router_status", sim::Fault::code("31028").once());
        int status = 0;
        QCOMPARE(
            command("router", "router_status", token, {}, &status).value("error_code").toString(),
            QStringLiteral("31028"));
        QCOMPARE(status, 200);
        sim_.faults().set("update_router_name", sim::Fault::status(503).once());
        command("router", "update_router_name", token, R"({"router_name":"Den"})", &status);
        QCOMPARE(status, 503);
        // Used up: the next call is answered normally.
        QCOMPARE(command("router", "router_status", token).value("error_code").toString(),
                 QStringLiteral("0"));

        const QList<sim::ReceivedRequest> log = sim_.log().all();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[1].verb, QStringLiteral("POST"));
        QCOMPARE(log[1].path, QStringLiteral("/fcloud/1.0/router"));
        QCOMPARE(log[1].command, QStringLiteral("update_router_name"));
        QCOMPARE(log[1].header("access_token").toStdString(), token);
        QCOMPARE(log[1].json().value("router_name").toString(), QStringLiteral("Den"));
    }

    void cloudSpeaksOnlyTls() {
        httplib::Client plain("127.0.0.1", sim_.cloudHttpsPort());
        QVERIFY(!plain.Get("/ucloud/https/encrypt/login/logout.do"));
        httplib::SSLClient tls("127.0.0.1", sim_.cloudHttpsPort());
        tls.set_ca_cert_path(sim_.caFile().toLocal8Bit().constData());
        tls.enable_server_certificate_verification(true);
        auto res = tls.Get("/ucloud/https/encrypt/login/logout.do?ios=1");
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        QCOMPARE(sim_.log().last().queryValue("ios"), QStringLiteral("1"));
    }
};

VUZ_TEST_MAIN(TestSimulator)
#include "tst_Simulator.moc"
