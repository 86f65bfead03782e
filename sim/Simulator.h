#pragma once

#include "core/crypto/BuiltinCipher.h"
#include "sim/RequestLog.h"
#include "sim/SimBlockService.h"
#include "sim/SimCipher.h"
#include "sim/SimCloud.h"
#include "sim/SimRouter.h"
#include "sim/SimRouterCommands.h"
#include "sim/SimUploadService.h"

#include <QSet>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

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
    // The file relay's data server (plain HTTP).
    int dataPort = 0;
    // Where the test authority and the server certificate go; empty: a
    // temporary folder removed with the simulator.
    QString certFolder;
    // The transport cipher's values shared with the app; by default the app's
    // built-in ones.
    QByteArray cipherKeyString = builtin_cipher::kKeyString;
    QByteArray cipherIv = builtin_cipher::kIv;
    // Seeds what the simulator makes up (tokens, session keys, verification
    // codes); none: a seed of its own at each start.
    std::optional<quint32> randomSeed;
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
    int dataPort() const { return dataPort_; }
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

    // Lets one answer kept back go (a held fault, or a block that stands still
    // until released): one held now, or else the next one to be held. Any thread.
    void releaseHeld();
    // Lets every answer held now go and leaves no release over for later ones
    // (between tests).
    void releaseAllHeld();
    // Answers (or requests) kept back now, waiting for a release.
    int heldCount();

    // Relayed commands whose answers come in the compressed, unsealed form
    // (header "X-encrypt: false"). "filelist" by default.
    void setCompressedRelayCommands(const QSet<QString>& commands);
    // The header that marks a compressed answer, as written on the wire
    // ("X-encrypt: false" by default); tests spell it otherwise.
    void setCompressedHeader(const QByteArray& name, const QByteArray& value);

    // The block downloads of the router and the relay (block length, lookup
    // answer, faults per block).
    SimBlockService& blocks() { return *blocks_; }
    // The block uploads of the router and the relay (partial files, faults per block).
    SimUploadService& uploads() { return *uploads_; }

    // The link between the phone and the router or the relay's data server,
    // as a limit on the bytes of streamed answers per second (block answers
    // and the plain file GET alike, all connections sharing it); 0: none.
    void setLinkBytesPerSecond(qint64 bytesPerSecond);

    // Path of the plain GET that serves a router file whole (query "path"),
    // on the router's listener and the data server, for peer tools.
    // A PUT there writes its body whole as that router file.
    static constexpr const char* kPlainFilePath = "/sim/file";

private:
    struct Listener;
    void installRouterRoutes(httplib::Server& server, Service service);
    void installCloudHttpsRoutes(httplib::Server& server);
    void installCloudHttpRoutes(httplib::Server& server);
    void installDataRoutes(httplib::Server& server);

    void handleLocal(Service service, const httplib::Request& req, httplib::Response& res);
    void handleRelay(const httplib::Request& req, httplib::Response& res);
    void handleAccount(const httplib::Request& req, httplib::Response& res);
    void handleLookup(const httplib::Request& req, httplib::Response& res);
    void handleData(const httplib::Request& req, httplib::Response& res);
    // A plain GET of a whole file; false when the request is none.
    bool servePlainFile(Service service, const httplib::Request& req, httplib::Response& res);
    void writeAnswer(httplib::Response& res, const SimAnswer& answer);
    using LinkTime = std::optional<std::chrono::steady_clock::time_point>;
    // Waits until the link has carried bytes more (returns at once without a
    // limit); lastDue: when the link was done with the same stream's last piece.
    LinkTime pace(qint64 bytes, const LinkTime& lastDue);
    // When the link will have carried bytes more that arrived just now; the
    // receiver works meanwhile and waits for it with waitForLink(). lastDue
    // as for pace().
    LinkTime reserveLink(qint64 bytes, const LinkTime& lastDue = std::nullopt);
    void waitForLink(const LinkTime& due);
    // The cloud's unsealed calls; the app catalogue's list comes over HTTPS.
    void handlePlainCloud(const httplib::Request& req, httplib::Response& res,
                          Service service = Service::CloudHttp);

    // A device logo by file name (the path's rest, as sent), on the router
    // and on the cloud's plain port alike.
    SimAnswer deviceLogo(const ReceivedRequest& r, const QString& name);
    void serveStream(const ReceivedRequest& r, httplib::Response& res);

    // Applies delay, hold and drop; true when the request must not be answered.
    bool applyFaultBeforeAnswer(const std::optional<Fault>& fault, httplib::Response& res);
    // Keeps the handler's answer back (holdAnswer); true when the simulator
    // stopped meanwhile and the answer must not be written.
    bool holdAnswerOf(const std::optional<Fault>& fault, httplib::Response& res);
    bool waitUnlessStopping(int ms);
    // Waits for a release; false when the simulator stops first.
    bool waitForRelease();

    SimConfig config_;
    std::recursive_mutex stateLock_;
    SimRandom random_;
    SimRouter router_;
    std::shared_ptr<SimRouterState> routerState_;
    SimCloud cloud_;
    std::unique_ptr<SimCipher> cipher_;
    RequestLog log_;
    FaultTable faults_;
    QSet<QString> compressedRelayCommands_;
    std::shared_ptr<SimBlockService> blocks_;
    std::shared_ptr<SimUploadService> uploads_;
    std::mutex linkMutex_;
    qint64 linkBytesPerSecond_ = 0;
    std::chrono::steady_clock::time_point linkFree_{};
    QPair<QByteArray, QByteArray> compressedHeader_{"X-encrypt", "false"};
    std::unique_ptr<QTemporaryDir> tempCertDir_;
    QString caFile_;
    QString error_;
    bool running_ = false;

    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    // Held answers now waiting; guarded by stopMutex_ like releases_.
    int holding_ = 0;
    int releases_ = 0;

    std::unique_ptr<Listener> discovery_;
    std::unique_ptr<Listener> routerHttp_;
    std::unique_ptr<Listener> cloudHttps_;
    std::unique_ptr<Listener> cloudHttp_;
    std::unique_ptr<Listener> data_;
    int discoveryPort_ = 0;
    int routerPort_ = 0;
    int cloudHttpsPort_ = 0;
    int cloudHttpPort_ = 0;
    int dataPort_ = 0;
};

} // namespace sim
