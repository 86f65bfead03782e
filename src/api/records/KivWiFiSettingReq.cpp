/*
 * Builds the Wi-Fi body from the fields that hold a text, so it can carry one network alone: with
 * only name24g and pwd24g set, it holds "name24g" and "password24g" and no other key.
 */
#include "api/records/KivWiFiSettingReq.h"

#include "api/records/RecordValue.h"

KivWiFiSettingReq::KivWiFiSettingReq()
    : name24g("")
    , pwd24g("")
    , name5g("")
    , pwd5g("")
    , enableWiFi24("")
    , enableWiFi5("") {}

QVariantMap KivWiFiSettingReq::createWiFiSettingDict(const KivWiFiSettingReq& req) {
    QVariantMap body;
    records::putIfNotEmpty(body, "name24g", req.name24g);
    records::putIfNotEmpty(body, "password24g", req.pwd24g);
    records::putIfNotEmpty(body, "name5g", req.name5g);
    records::putIfNotEmpty(body, "password5g", req.pwd5g);
    records::putIfNotEmpty(body, "enable_wifi_24", req.enableWiFi24);
    records::putIfNotEmpty(body, "enable_wifi_5", req.enableWiFi5);
    return body;
}
