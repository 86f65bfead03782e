#pragma once

#include "api/records/KivWiFiSettingReq.h"

#include <QString>

// The Wi-Fi name and password rules shared by the Wi-Fi screen and the setup
// wizard, and the Wi-Fi screen's other decisions, free of widgets. Lengths
// count UTF-16 code units, as the router does.
class KivWiFiRules {
public:
    KivWiFiRules() = delete;

    static constexpr int kMaxNameLength = 28;
    static constexpr int kMinPasswordLength = 8;
    static constexpr int kMaxPasswordLength = 32;

    // The key of the first test the name fails; null when it is accepted.
    static QString nameRejection(const QString& name);
    // The key of the first test the password fails; null when it is accepted.
    // The Wi-Fi screen takes an empty password (the router keeps its own);
    // the wizard needs one (emptyRefused).
    static QString passwordRejection(const QString& password, bool emptyRefused = false);

    // The 5 GHz network's name: always derived from the 2.4 GHz one.
    static QString name5gFor(const QString& name24g);
    // Save is possible with a name, or with a password long enough.
    static bool saveEnabled(const QString& name24g, const QString& password);

    // What the router last said about its Wi-Fi.
    struct Info {
        QString name24g;
        QString name5g;
        QString password24g;
        friend bool operator==(const Info&, const Info&) = default;
    };
    // A "wifi_info" answer; anything but a JSON object gives empty values.
    static Info parseInfo(const QString& answer);
    static bool isUnchanged(const Info& router, const QString& name24g, const QString& name5g,
                            const QString& password);
    // The "wifi_config" request: names when a name is given, the password for
    // both bands when one is given, nothing else.
    static KivWiFiSettingReq settingRequest(const QString& name24g, const QString& password);
};
