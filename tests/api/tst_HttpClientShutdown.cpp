#include "support/TestMain.h"

#include "platform/network/HttpClient.h"
#include "sim/Simulator.h"
#include "support/SimulatorStart.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <cstdio>

using platform::HttpClient;
using platform::HttpRequest;

namespace {

// The whole life of an app that makes one HTTPS call: start, call, end.
// Whatever Qt prints on the way goes to stderr for the test to read.
int runOneHttpsCall(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HttpClient::setExtraCaFile(qEnvironmentVariable("VUZ_PROBE_CA"));
    HttpRequest request;
    request.url = QUrl(qEnvironmentVariable("VUZ_PROBE_URL"));
    QEventLoop loop;
    int status = -1;
    auto done = [&](const HttpRequest& r) {
        status = r.statusCode;
        loop.quit();
    };
    if (!HttpClient::start(request, done, done))
        return 2;
    loop.exec();
    std::printf("status %d\n", status);
    return 0;
}

} // namespace

class TestHttpClientShutdown : public QObject {
    Q_OBJECT

    sim::Simulator sim_;

private slots:
    void initTestCase() { QVERIFY2(vuztest::startSimulatorForApp(sim_), qPrintable(sim_.error())); }
    void cleanupTestCase() { sim_.stop(); }

    // The HTTP client's connections end while the application object is
    // still whole, so ending the app after an HTTPS call warns of nothing.
    void endingTheAppAfterAnHttpsCallIsQuiet() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VUZ_PROBE_URL", QStringLiteral("https://%1:%2/ucloud/https/encrypt/x")
                                        .arg(sim_.host())
                                        .arg(sim_.cloudHttpsPort()));
        env.insert("VUZ_PROBE_CA", sim_.caFile());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString err = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(out.startsWith("status ") && !out.startsWith("status 0"), qPrintable(out));
        QVERIFY2(!err.contains("QObject::connect"), qPrintable(err));
        QVERIFY2(!err.contains("nullptr"), qPrintable(err));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("VUZ_PROBE_URL"))
        return runOneHttpsCall(argc, argv);
    vuztest::prepareEnvironment();
    QApplication app(argc, argv);
    TestHttpClientShutdown tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_HttpClientShutdown.moc"
