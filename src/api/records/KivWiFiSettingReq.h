#pragma once

#include <QString>
#include <QVariantMap>

// The two Wi-Fi networks; the body of "wifi_config".
class KivWiFiSettingReq {
public:
    QString name24g;
    QString pwd24g;
    QString name5g;
    QString pwd5g;
    QString enableWiFi24;
    QString enableWiFi5;

    KivWiFiSettingReq();

    // Body keys for the fields that hold a non-empty text.
    static QVariantMap createWiFiSettingDict(const KivWiFiSettingReq& req);
};
