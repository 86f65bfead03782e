#pragma once

#include "core/crypto/BuiltinCipher.h"
#include "sim/RequestLog.h"
#include "sim/SimCipher.h"
#include "sim/SimCloud.h"
#include "sim/SimRouter.h"
#include "sim/SimRouterCommands.h"

#include <QSet>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>

class QTemporaryDir;

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace sim {

struct SimConfig {
    QString host = QStringLiteral("127.0.0.1");
    // 0 picks a free port.
    int discoveryPort = 0;
    int routerPort = 0;
    int cloudHttpsPort = 0;
    int cloudHttpPort = 0;
    // Where the test authority and the server certificate go; empty: a
    // temporary folder removed with the simulator.
    QString certFolder;
    // The transport cipher's values shared with the app; by default the app's
    // built-in ones.
    QByteArray cipherKeyString = builtin_cipher::kKeyString;
    QByteArray cipherIv = builtin_cipher::kIv;
};

// The simulated router and cloud: real HTTP(S) servers on loopback, each on its
// own threads. Discovery and the router's user, router and file services speak
// plain HTTP; the cloud's account service and command relay speak HTTPS with a
// certificate from a test authority made at start; the cloud's plain services
// speak HTTP. Tests script answers through the command tables, inject faults
// and read the requests received.
class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool start(const SimConfig& config);
    void stop();
    bool isRunning() const { return running_; }
    QString error() const { return error_; }

    int discoveryPort() const { return discoveryPort_; }
    int routerPort() const { return routerPort_; }
    int cloudHttpsPort() const { return cloudHttpsPort_; }
    int cloudHttpPort() const { return cloudHttpPort_; }
    QString host() const { return config_.host; }
    // The PEM file of the test authority the app must trust.
    QString caFile() const;
    // The settings the app needs to reach this simulator, as NAME=value pairs.
    QList<QPair<QString, QString>> environment() const;

    SimRouter& router() { return router_; }
    // The demo router's settings and live data (change them under stateLock()).
    SimRouterState& routerState() { return *routerState_; }
    SimCloud& cloud() { return cloud_; }
    const SimCipher& cipher() const { return *cipher_; }
    RequestLog& log() { return log_; }
    FaultTable& faults() { return faults_; }
    // The simulator's state lock, for tests that change several values at once.
    std::recursive_mutex& stateLock() { return stateLock_; }

    // Relayed commands whose answers come in the compressed, unsealed form
    // (header "X-encrypt: false"). "filelist" by default.
    void setCompressedRelayCommands(const QSet<QString>& commands);
    // The header that marks a compressed answer, as written on the wire
    // ("X-encrypt: false" by default); tests spell it otherwise.
    void setCompressedHeader(const QByteArray& name, const QByteArray& value);

private:
    struct Listener;
    void installRouterRoutes(httplib::Server& server, Service service);
    void installCloudHttpsRoutes(httplib::Server& server);
    void installCloudHttpRoutes(httplib::Server& server);

    void handleLocal(Service service, const httplib::Request& req, httplib::Response& res);
    void handleRelay(const httplib::Request& req, httplib::Response& res);
    void handleAccount(const httplib::Request& req, httplib::Response& res);
    // The cloud's unsealed calls; the app catalogue's list comes over HTTPS.
    void handlePlainCloud(const httplib::Request& req, httplib::Response& res,
                          Service service = Service::CloudHttp);

    // Applies delay and drop; true when the request must not be answered.
    bool applyFaultBeforeAnswer(const std::optional<Fault>& fault, httplib::Response& res);
    bool waitUnlessStopping(int ms);

    SimConfig config_;
    std::recursive_mutex stateLock_;
    SimRouter router_;
    std::shared_ptr<SimRouterState> routerState_;
    SimCloud cloud_;
    std::unique_ptr<SimCipher> cipher_;
    RequestLog log_;
    FaultTable faults_;
    QSet<QString> compressedRelayCommands_;
    QPair<QByteArray, QByteArray> compressedHeader_{"X-encrypt", "false"};
    std::unique_ptr<QTemporaryDir> tempCertDir_;
    QString caFile_;
    QString error_;
    bool running_ = false;

    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;

    std::unique_ptr<Listener> discovery_;
    std::unique_ptr<Listener> routerHttp_;
    std::unique_ptr<Listener> cloudHttps_;
    std::unique_ptr<Listener> cloudHttp_;
    int discoveryPort_ = 0;
    int routerPort_ = 0;
    int cloudHttpsPort_ = 0;
    int cloudHttpPort_ = 0;
};

} // namespace sim
