#pragma once

// Shared pieces of the API tests: the simulator with the app pointed at it,
// sign-in states, a recording callback object, a peer that never answers and
// recording fakes of the shell and home page.

#include "api/ConnectionDelegate.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/HomeServices.h"
#include "core/ShellServices.h"
#include "platform/data/SecureStore.h"
#include "platform/network/HttpClient.h"
#include "platform/network/HttpRequest.h"
#include "platform/network/NetworkMonitor.h"
#include "sim/Simulator.h"
#include "support/SignIn.h"
#include "support/SimulatorStart.h"

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace apitest {

// Records every callback.
class RecordingDelegate : public QObject, public ConnectionDelegate {
public:
    void connectionSucessed(const platform::HttpRequest& request) override {
        answers.append(request);
    }
    void connectionFailed(const platform::HttpRequest& request) override {
        failures.append(request);
    }
    void networkNotAvailable() override { ++noNetwork; }

    int finished() const { return int(answers.size() + failures.size()); }
    QList<qint64> answeredTags() const {
        QList<qint64> tags;
        for (const auto& r : answers)
            tags.append(r.tag);
        return tags;
    }
    QList<qint64> failedTags() const {
        QList<qint64> tags;
        for (const auto& r : failures)
            tags.append(r.tag);
        return tags;
    }

    QList<platform::HttpRequest> answers;
    QList<platform::HttpRequest> failures;
    int noNetwork = 0;
};

// Accepts connections and never answers: requests to it stay in flight.
class SilentPeer : public QTcpServer {
public:
    SilentPeer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                socket->setParent(this);
        });
        listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path = QStringLiteral("/fcloud/1.0/router")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
};

// Records the raw bytes of the first request on each connection and answers
// every request with an empty JSON object.
class RawPeer : public QTcpServer {
public:
    RawPeer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received += socket->readAll();
                    const qsizetype end = received.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"
                                  "Connection: close\r\n\r\n{}");
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    // The header lines of what arrived.
    QList<QByteArray> headerLines() const {
        const qsizetype end = received.indexOf("\r\n\r\n");
        return received.left(end < 0 ? received.size() : end).split('\n');
    }

    QByteArray received;
};

// Distinct loopback ports that refuse connections: requests to them fail at
// once, each on a connection of its own.
inline QStringList refusingUrls(int n) {
    QList<QTcpServer*> probes;
    QStringList urls;
    for (int i = 0; i < n; ++i) {
        auto* probe = new QTcpServer;
        probe->listen(QHostAddress::LocalHost);
        urls.append(
            QStringLiteral("http://127.0.0.1:%1/fcloud/1.0/router").arg(probe->serverPort()));
        probes.append(probe);
    }
    qDeleteAll(probes);
    return urls;
}

// The simulator, started with the app's cipher values, and the app's settings
// pointed at it.
class SimHarness {
public:
    bool start() {
        if (!vuztest::startSimulatorForApp(sim))
            return false;
        vuztest::addBoundCloudAccount(sim, cloudAccount(), QStringLiteral("pw"));
        return true;
    }

    static QString cloudAccount() { return QStringLiteral("user@example.com"); }
    QString routerAddress() const { return QStringLiteral("127.0.0.1:%1").arg(sim.routerPort()); }

    // A fresh store: no one signed in, Wi-Fi, the router discovered.
    void resetEnv() {
        vuztest::joinRouterNetwork(sim);
        sim.log().clear();
        sim.faults().clear();
    }

    sim::Simulator sim;
};

// The home page's skippable flag.
class FakeHome : public HomeServices {
public:
    int getRouterStatusCode() const override { return 0; }
    void updateUserStatusMark() override {}
    void setCanSkipMainView(bool canSkip) override { canSkip_ = canSkip; }
    bool getCanSkipMainView() const override { return canSkip_; }
    void updateMainPageInfo() override {}
    void loadRouterStatusInfo() override {}

    bool canSkip_ = false;
};

// Records what the error reactions ask of the shell; registers itself while alive.
class RecordingShell : public ShellServices {
public:
    explicit RecordingShell(bool withHome = true) {
        if (withHome)
            home_ = &home;
        ShellServices::registerImplementation(this);
    }
    ~RecordingShell() override { ShellServices::registerImplementation(nullptr); }

    HomeServices* homePage() override { return home_; }
    void doAutoLogin() override { ++autoLogins; }
    void userLogOut() override { ++logOuts; }
    void showToastMessage(const QString& text) override { toasts.append(text); }
    void pushToLogInView() override { ++loginPushes; }

    FakeHome home;
    QStringList toasts;
    int autoLogins = 0;
    int logOuts = 0;
    int loginPushes = 0;

private:
    HomeServices* home_ = nullptr;
};

} // namespace apitest
