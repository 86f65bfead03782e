#pragma once

#include "sim/SimRandom.h"
#include "sim/SimTypes.h"

#include <QMap>
#include <QSet>
#include <mutex>
#include <optional>

namespace sim {

// A router's identity, state and command table. Commands are keyed by the
// service and the command name (the "method" header); the relay looks a name
// up in the router, file and user services, in that order. Every call runs
// under the simulator's lock.
class SimRouter {
public:
    using Handler = std::function<SimAnswer(const SimCall&)>;

    SimRouter(std::recursive_mutex& lock, SimRandom& random);

    // Adds or replaces a command. A command of the router's wire rules
    // (SimWire) is held to them before its handler runs; any other refuses
    // calls without a live session token when needsToken says so.
    void setCommand(RouterService service, const QString& name, Handler handler,
                    bool needsToken = true);
    void removeCommand(RouterService service, const QString& name);
    bool hasCommand(RouterService service, const QString& name) const;
    // The command's handler and whether it needs a token, so that a test can
    // put back what it replaced; an empty handler when there is none.
    Handler commandHandler(RouterService service, const QString& name) const;
    bool commandNeedsToken(RouterService service, const QString& name) const;

    // Runs a command as the router would answer it.
    SimAnswer run(RouterService service, const SimCall& call);

    // ---- identity and state ----
    QString name = QStringLiteral("VuzRouter");
    QString routerName = QStringLiteral("Demo router");
    QString mac = QStringLiteral("AA:BB:CC:00:11:22");
    QString routerId = QStringLiteral("R0001");
    QString terminalMac = QStringLiteral("02:00:00:00:00:01");
    QString adminPassword = QStringLiteral("admin123");
    QString model = QStringLiteral("ZT1");
    QString firmwareVersion = QStringLiteral("1.0.0");
    bool hasConfig = true;
    bool hasWan = true;
    bool has5g = true;
    // What "nettype_detect" reports: "dhcp", "disconnect" or any other text;
    // null leaves "netType" out of the answer.
    QString netType = QStringLiteral("dhcp");
    // After a setup ("router_init_config"), how many status answers still
    // report the router not configured; -1: it never says it is.
    int unconfiguredStatusAnswers = 0;
    // Where discovery tells the app to find the services (host:port).
    QString sysentry;
    QString fileEntry;
    // Live administrator tokens.
    QSet<QString> adminTokens;
    // Decides whether a token from elsewhere (a cloud session) is accepted.
    std::function<bool(const QString&)> acceptsForeignToken;

    bool isLiveToken(const QString& token) const;
    QString newAdminToken();

    // The setup was taken: configured at once, or after the status answers
    // that unconfiguredStatusAnswers asks for.
    void noteSetup();
    // The configured flag of the next status answer.
    bool configuredForStatus();

private:
    struct Command {
        Handler handler;
        bool needsToken = true;
    };
    void addDefaultCommands();

    std::recursive_mutex& lock_;
    SimRandom& random_;
    int pendingUnconfigured_ = 0;
    QMap<QPair<int, QString>, Command> commands_;
};

} // namespace sim
