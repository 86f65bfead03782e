#pragma once

#include "sim/SimRouter.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace sim {

class SimCloud;

// The demo router's settings and live data behind its commands. Changes made
// by commands stay for the life of the state, so screens can be driven end to
// end (a new router name shows in the next status, a blocked device leaves the
// device list). The router's identity (names, MAC, firmware version, the
// configured flag) stays in SimRouter. Handlers run under the simulator's
// lock; a test that reads or changes the state takes Simulator::stateLock().
struct SimRouterState {
    SimRouterState();

    // The administrator password as the app sends it (lower-case MD5 hex);
    // none until set up or changed, then SimRouter::adminPassword counts.
    std::optional<QString> adminDigest;
    // Accounts bound through "bind".
    QStringList boundAccounts;

    // Wi-Fi.
    QString name24g;
    QString password24g;
    QString name5g;
    QString password5g;
    QString enableWifi24 = QStringLiteral("1");
    QString enableWifi5 = QStringLiteral("1");
    // The "network_info" answer (WAN).
    QVariantMap network;
    // The "get_guest_wifi" answer.
    QVariantMap guestWifi;

    // Wi-Fi health.
    QString intensity = QStringLiteral("0");
    QString enableSleep = QStringLiteral("1");
    // Items with "id", "enable", "start_h", "start_m", "end_h", "end_m", "repeat_day",
    // answered with their "countdown_m" while enabled.
    QList<QVariantMap> sleepItems;
    // The router's local time, for its countdowns; the machine's while unset.
    std::optional<QDateTime> clock;
    int nextSleepId = 1;

    // Connected devices and the block list, entries as "terminal_status" gives them.
    // A "logo_path" that begins with "/" is a picture of deviceLogos on the
    // router's own address: the answers give it as a full URL there.
    QList<QVariantMap> terminals;
    QList<QVariantMap> blocked;
    QString canBlacklist = QStringLiteral("1");
    // Device logos by file name (PNG bytes), served by the router under
    // "/logo/" and by the cloud's plain port under "/resources/images/logo/".
    QMap<QString, QByteArray> deviceLogos;

    // Installed apps, entries as "app_info" gives them.
    QList<QVariantMap> apps;
    // One app being downloaded or set up, by app id. A test may set any stage.
    struct AppJob {
        QString version;
        QString pkgPath;
        int stage = 0; // 0 download, 1 installation
        int percent = 0;
        bool setupAsked = false;
        int heldPolls = 0;
    };
    QMap<QString, AppJob> appJobs;
    // Polls a finished download keeps reporting stage 0 at 100 percent after
    // its setup was asked for, before the installation starts.
    int appSetupDelayPolls = 0;

    // Firmware: the newest version the router can fetch and the download's
    // progress (-1: none running).
    QString latestFirmware = QStringLiteral("1.1.0");
    int firmwarePercent = -1;
    // Scripted "percent" values of the download's progress answers, one per
    // answer, the last one repeated: a text, a number, or an invalid value
    // for an answer without "percent". Empty: the download's own progress.
    QVariantList firmwareProgressScript;

    // Speed test: polls answered since the start (-1: none running), and the
    // polls after the start that the measurement takes (0: the start's own
    // answer reports the end).
    int speedPolls = -1;
    int speedPollsToEnd = 3;

    QString ledClosed = QStringLiteral("0");
    QString sleepStatus = QStringLiteral("0");
    // What "router_status" reports of sleep and setup, scripted per status
    // request: each answer takes the first report (the last one stays for
    // every later answer), whatever the commands did. Empty: the live state.
    struct StatusReport {
        QString sleepStatus;
        bool configured = true;
    };
    QList<StatusReport> statusScript;
    // The WAN and storage as "router_status" reports them: "network_status"
    // (non-zero: online), "wan_link" (read while offline: 0 cable unplugged,
    // 2 WAN settings wrong), "store_status" (0 broken, 2 recovering, 4 error,
    // 10 external disk write-protected, 11 external disk broken).
    QString networkStatus = QStringLiteral("1");
    QString wanLink = QStringLiteral("1");
    QString storeStatus = QStringLiteral("1");
    QDateTime bootTime;

    // System actions the router was asked for.
    int restarts = 0;
    int shutdowns = 0;
    int factoryResets = 0;
    int diskFormats = 0;
    int upgrades = 0;

    // Progress steps of the simulated jobs, in percent per poll.
    static constexpr int kFirmwareStep = 25;
    static constexpr int kAppStep = 50;
};

// Installs the router's own commands (administrator session, status, system
// actions, firmware, Wi-Fi, WAN, setup, guest Wi-Fi, Wi-Fi health, devices,
// apps) on the router, bound to a fresh demo state that it returns. With a
// cloud, binding an account on the router binds it in the cloud as well.
// Calling it again replaces the commands and starts from a fresh state.
std::shared_ptr<SimRouterState> installRouterCommands(SimRouter& router, SimCloud* cloud = nullptr);

} // namespace sim
