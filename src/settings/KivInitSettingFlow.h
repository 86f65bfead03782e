#pragma once

#include "api/records/KivRouterInitSetReq.h"

#include <QString>
#include <QVariant>

// The setup wizard's decisions, free of widgets: where it starts, what the
// WAN type detection leads to, what the setting request carries, how its
// answer is judged and how the remote wait goes on.
class KivInitSettingFlow {
public:
    KivInitSettingFlow() = delete;

    // The status code of a router that reports itself not configured.
    static constexpr int kNotConfigured = 7;
    // The remote wait: a check every 6 s; the check after the first that
    // finds the router configured ends it, the eleventh at the latest.
    static constexpr int kCheckMs = 6000;
    static constexpr int kMaxStatusRequests = 10;
    // The local network has no status to ask: the router gets this long.
    static constexpr int kLocalWaitMs = 21000;

    // The Wi-Fi name to offer and whether the router has a WAN port. Remote:
    // the stored router name and WAN flag; local: the discovery answer's name
    // and its WAN flag, a WAN port exactly when it is "1" and also when it was
    // never stored.
    struct Prefill {
        QString name;
        bool hasWan = true;
    };
    static Prefill prefill(bool remote, const QVariant& routerName, bool storedHasWan,
                           const QVariant& discoveryName, const QVariant& discoveryHasWan);

    // What a WAN type detection answer leads to; Ignored for an error code.
    enum class Detection { Dhcp, Disconnected, Manual, Ignored };
    static Detection detection(const QString& answer);

    // How a setting answer is judged. Only HTTP 200 with a JSON object whose
    // error code is missing or 0 counts as success.
    enum class Outcome { Success, ErrorCode, Failed };
    struct Judgement {
        Outcome outcome = Outcome::Failed;
        QString code;
    };
    static Judgement settingAnswer(int httpStatus, const QString& answer);

    // The request's dial-up part: "0" with the account, or "1" without one.
    static void setDialUp(KivRouterInitSetReq& req, const QString& account,
                          const QString& password);
    static void setDynamicIp(KivRouterInitSetReq& req);
    // The Wi-Fi part: both bands, the router's name, and the administrator
    // password, which becomes the Wi-Fi password (sent as its digest).
    static void setWifi(KivRouterInitSetReq& req, const QString& name, const QString& password);

    // One check of the remote wait, given the checks made so far and the
    // status code read now.
    struct Check {
        int count = 0;
        bool end = false;        // the wait is over: nothing is asked any more
        bool askStatus = false;  // ask for a fresh status and check again later
        bool configured = false; // the router said it is configured
    };
    static Check check(int count, int statusCode, bool configuredBefore);
};
