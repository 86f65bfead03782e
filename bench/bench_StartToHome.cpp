// The start a returning administrator waits through: from starting the
// program until the home page shows the router's state (a status answer's
// devices, run time and speeds on the page, painted), with the administrator's
// account remembered: the settings of a phone that signed in before (account
// "admin", the guide dismissed) and its password in the keychain. The app is
// started as scripts/run starts it, against the simulated router on loopback,
// and reports that frame itself (VUZ_FIRST_FRAME_REPORT=home).
//
// Beside it, in the same run and turn about, curl makes the requests the app
// needs for it, one process each, as a script would: discovery, the
// administrator's login and the first status. Target: the app within twice
// their time plus one frame of a 60 Hz display. No wait of the app's own lies
// on this road: the login's answer ends the launch screen at once (the 6.0 s
// limit only stands in for a missing answer) and the page asks for the status
// as it appears, not at its 5.0 s tick; its status scene takes the answer up
// at the next 2.0 s tick, which is not counted.

#include "BenchSummary.h"
#include "StartKit.h"
#include "api/VuzAvuruzApi.h"
#include "core/BuiltinSettings.h"
#include "platform/data/SecureStore.h"
#include "platform/data/UserDefaults.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <cstdio>

namespace {

using startkit::median;

constexpr int kRuns = 9;
constexpr double kFrameMs = 1000.0 / 60.0;
const char* const kFigure = "start to the home page with the router's state, admin remembered";
const QString kPasswordKey = QStringLiteral("current_login_password");

void fail(const char* why) {
    benchsummary::failed(kFigure, why);
    std::fprintf(stderr, "bench_StartToHome: %s\n", why);
}

// A home as a phone keeps it after an administrator's sign-in (account
// "admin", the guide dismissed), copied into each start's own.
class RememberedHome {
public:
    bool make() {
        // The bench's own settings store lives in the template home.
        qputenv("VUZ_HOME", m_template.path().toUtf8());
        return platform::UserDefaults::standard().setValues(
            {{QStringLiteral("current_login_account"), QStringLiteral("admin")},
             {QStringLiteral("isIgnoreFirstGuide"), true},
             // An empty version seen last: no guide once it was dismissed.
             {QStringLiteral("preAPPVersion"), QStringLiteral("")}});
    }
    void copyTo(const QString& home) const {
        const QDir from(m_template.path());
        QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = home + QLatin1Char('/') + from.relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    }

private:
    QTemporaryDir m_template;
};

// One curl request; its answer as a JSON object, empty when it failed.
QJsonObject curlJson(const QStringList& arguments) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sf")} + arguments);
    if (!curl.waitForFinished(startkit::kTimeoutMs) || curl.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(curl.readAllStandardOutput()).object();
}

QString url(const QString& hostPort, const char* path) {
    return QStringLiteral("http://") + hostPort + QLatin1String(path);
}

// Milliseconds curl takes for discovery, the administrator's login and the
// first status, as the app sends them; -1 when one fails.
double curlRoad(sim::Simulator& simulator) {
    QElapsedTimer timer;
    timer.start();
    const QString discoveryAt = BuiltinSettings::discoveryHost() + QLatin1Char(':') +
                                QString::number(BuiltinSettings::discoveryPort());
    const QJsonObject router = curlJson({QStringLiteral("-H"), QStringLiteral("method: discovery"),
                                         url(discoveryAt, VuzAvuruzApi::kDiscoveryPath)});
    const QString sysentry = router.value(QStringLiteral("sysentry")).toString();
    if (sysentry.isEmpty())
        return -1;
    const QByteArray password =
        QCryptographicHash::hash(simulator.router().adminPassword.toUtf8(), QCryptographicHash::Md5)
            .toHex();
    const QJsonObject body{
        {QStringLiteral("mac"), router.value(QStringLiteral("terminal_mac")).toString()},
        {QStringLiteral("password"), QString::fromLatin1(password)},
        {QStringLiteral("deviceid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    const QJsonObject login =
        curlJson({QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-H"),
                  QStringLiteral("method: login_p"), QStringLiteral("-H"),
                  QStringLiteral("Content-Type:"), QStringLiteral("--data-binary"),
                  QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)),
                  url(sysentry, VuzAvuruzApi::kUserServicePath)});
    const QString token = login.value(QStringLiteral("access_token")).toString();
    if (token.isEmpty())
        return -1;
    const QJsonObject status =
        curlJson({QStringLiteral("-H"), QStringLiteral("method: router_status"),
                  QStringLiteral("-H"), QStringLiteral("access_token: ") + token,
                  url(sysentry, VuzAvuruzApi::kRouterServicePath)});
    if (status.isEmpty())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QString error;
    const QString app =
        startkit::StartEnvironment::program(QStringLiteral("../src/app/vuzavuruz"), &error);
    if (app.isEmpty()) {
        fail(qPrintable(error));
        return 1;
    }
    sim::Simulator simulator;
    startkit::StartEnvironment start;
    if (!start.make(simulator, QStringLiteral("home"), &error)) {
        fail(qPrintable(error));
        return 1;
    }
    // The curl side reads the same settings as the app.
    for (const auto& [name, value] : simulator.environment())
        qputenv(qPrintable(name), value.toUtf8());
    RememberedHome remembered;
    if (!remembered.make()) {
        fail("the remembered account could not be stored");
        return 1;
    }
    // The keychain is the session's, shared with the app's starts.
    const QString keptPassword = platform::SecureStore::value(kPasswordKey);
    if (!platform::SecureStore::setValue(kPasswordKey, simulator.router().adminPassword)) {
        fail("the keychain took no password (bench/run gives the benchmarks one)");
        return 1;
    }

    QList<double> appRuns;
    QList<double> curlRuns;
    QList<double> ratios;
    for (int i = 0; i < kRuns && error.isEmpty(); ++i) {
        const startkit::Start s = startkit::startOnce(
            app, start.env, [&remembered](const QString& home) { remembered.copyTo(home); });
        const double c = curlRoad(simulator);
        if (s.ms < 0)
            error = QStringLiteral("start %1 never showed the router's state").arg(i + 1);
        else if (c < 0)
            error = QStringLiteral("curl's requests failed in turn %1").arg(i + 1);
        else {
            appRuns.append(s.ms);
            curlRuns.append(c);
            ratios.append(s.ms / (2 * c + kFrameMs));
        }
    }
    if (keptPassword.isNull())
        platform::SecureStore::remove(kPasswordKey);
    else
        platform::SecureStore::setValue(kPasswordKey, keptPassword);
    simulator.stop();
    if (!error.isEmpty()) {
        fail(qPrintable(error));
        return 1;
    }

    const double appMs = median(appRuns);
    const double curlMs = median(curlRuns);
    const double ratio = median(ratios);
    std::printf("start to the home page with the router's state: median %.1f ms, best %.1f ms; "
                "curl's discovery, login and status: median %.1f ms, best %.1f ms; app / (2 x "
                "curl + one frame of %.1f ms) %.2f (median of the turns; %d turns)\n",
                appMs, *std::min_element(appRuns.begin(), appRuns.end()), curlMs,
                *std::min_element(curlRuns.begin(), curlRuns.end()), kFrameMs, ratio, kRuns);
    char value[96];
    std::snprintf(value, sizeof value, "%.1f ms (curl %.1f ms)", appMs, curlMs);
    char target[96];
    std::snprintf(target, sizeof target, "<= 2 x curl + %.1f ms (%.1f ms)", kFrameMs,
                  2 * curlMs + kFrameMs);
    benchsummary::figure(kFigure, value, target, ratio <= 1.0, benchsummary::loadNote().c_str());
    return 0;
}
