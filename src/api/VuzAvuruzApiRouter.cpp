// The router's own commands: the administrator's session, discovery, status,
// system actions, firmware, Wi-Fi, WAN, first-time setup, Wi-Fi health,
// connected devices and router apps.

#include "api/VuzAvuruzApi.h"

#include "api/records/KivAppControlReq.h"
#include "api/records/KivAppListResp.h"
#include "api/records/KivRouterInitSetReq.h"
#include "api/records/KivStaticipSetReq.h"
#include "api/records/KivTerminalSetReq.h"
#include "api/records/KivWiFiSettingReq.h"
#include "core/Env.h"
#include "core/XolUtils.h"

#include <initializer_list>
#include <utility>

namespace {

const QString kMethod = QStringLiteral("method");

// A command body from key and value pairs; a value that is null (no value,
// as opposed to "") leaves its key out.
QVariantMap bodyOf(std::initializer_list<std::pair<const char*, QString>> pairs) {
    QVariantMap body;
    for (const auto& [key, value] : pairs) {
        if (!value.isNull())
            body.insert(QString::fromLatin1(key), value);
    }
    return body;
}

QString phoneLanguage() {
    return Env::isEnglish() ? QStringLiteral("EN") : QStringLiteral("CN");
}

} // namespace

// ---- the administrator's session and discovery ----

bool VuzAvuruzApi::adminUserLoginWithPwd(const QString& pwd, const QString& deviceId,
                                         const QString& mac) {
    // The router reads all three keys: one without a value goes as "" (no MAC
    // is known before discovery has answered).
    auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    const QVariantMap body{{QStringLiteral("mac"), text(mac)},
                           {QStringLiteral("password"), text(pwd)},
                           {QStringLiteral("deviceid"), text(deviceId)}};
    return post(urlNotRemoteUser(), body, QVariantMap{{kMethod, QStringLiteral("login_p")}}, 2000,
                requestUserInfo());
}

bool VuzAvuruzApi::adminUserLogout() {
    return localGetWithUrl(urlNotRemoteUser(), QStringLiteral("logout"), 2052);
}

bool VuzAvuruzApi::adminUserToBindWithAccount(const QString& account, const QString& adminPwd) {
    // Without an account there is nothing to bind: the body stays empty.
    const QVariantMap body = account.isNull()
                                 ? QVariantMap()
                                 : bodyOf({{"account", account}, {"admin_password", adminPwd}});
    return localPostWithUrl(urlNotRemoteUser(), QStringLiteral("bind"), body, 2001);
}

bool VuzAvuruzApi::AdminUserchangePwdWithOldPwd(const QString& oldPwd, const QString& newPwd) {
    const QVariantMap body = bodyOf({{"old_password", XolUtils::calcMD5forString(oldPwd)},
                                     {"new_password", XolUtils::calcMD5forString(newPwd)}});
    return userPostWithMethod(QStringLiteral("admin_passwd_change"), body, 2002, 3052);
}

bool VuzAvuruzApi::discoveryRouter() {
    return discoveryGetWithMethod(QStringLiteral("discovery"), 2003);
}

// ---- status, system actions, speed test, firmware, name and lamp ----

bool VuzAvuruzApi::getRouterState() {
    return ctrlGetWithMethod(QStringLiteral("router_status"), 2005, 3003);
}

bool VuzAvuruzApi::getRouterBaseInfo() {
    return ctrlGetWithMethod(QStringLiteral("router_base_info"), 2049, 3004);
}

bool VuzAvuruzApi::formatRouterDisk() {
    return ctrlGetWithMethod(QStringLiteral("format_router_disk"), 2050, 3005);
}

bool VuzAvuruzApi::restartRouter() {
    return ctrlGetWithMethod(QStringLiteral("restart"), 2006, 3006);
}

bool VuzAvuruzApi::shutdownRouter() {
    return ctrlGetWithMethod(QStringLiteral("shutdown"), 2008, 3008);
}

bool VuzAvuruzApi::restoreRouter() {
    return ctrlGetWithMethod(QStringLiteral("restore"), 2010, 3010);
}

bool VuzAvuruzApi::routerWakeUp() {
    return ctrlGetWithMethod(QStringLiteral("router_wake"), 2045, 3022);
}

bool VuzAvuruzApi::routerSleep() {
    return ctrlGetWithMethod(QStringLiteral("router_sleep"), 2046, 3023);
}

bool VuzAvuruzApi::checkRouterSpeed(const QString& startNewCheck) {
    return ctrlPostWithMethod(QStringLiteral("check_speed"),
                              bodyOf({{"start_new_check", startNewCheck}}), 2007, 3007);
}

bool VuzAvuruzApi::getUpgradeInfo() {
    return ctrlPostWithMethod(QStringLiteral("get_firmware_info"),
                              bodyOf({{"phone_language", phoneLanguage()}}), 2059, 3053);
}

bool VuzAvuruzApi::romDownload() {
    return ctrlGetWithMethod(QStringLiteral("fw_download"), 2071, 3067);
}

bool VuzAvuruzApi::romDownloadCancel() {
    return ctrlGetWithMethod(QStringLiteral("cancel_fw_download"), 2072, 3068);
}

bool VuzAvuruzApi::romDownloadProgress(const QString& version) {
    return ctrlPostWithMethod(QStringLiteral("fw_download_progress"),
                              bodyOf({{"version", version}}), 2073, 3069);
}

bool VuzAvuruzApi::upgradeRouterWithVer(const QString& version) {
    return ctrlPostWithMethod(QStringLiteral("upgrade"), bodyOf({{"new_version", version}}), 2009,
                              3009);
}

bool VuzAvuruzApi::modifyRouterName(const QString& routerName) {
    return ctrlPostWithMethod(QStringLiteral("update_router_name"),
                              bodyOf({{"router_name", routerName}}), 2060, 3054);
}

bool VuzAvuruzApi::indicatingLampControl(const QString& closeLed) {
    // The caller reads the value back from the answer's user info to choose
    // its message.
    userInfoDic().insert(QStringLiteral("close_led"), closeLed);
    return ctrlPostWithMethod(QStringLiteral("led_control"), bodyOf({{"close_led", closeLed}}),
                              2062, 3055);
}

// ---- Wi-Fi, WAN, first-time setup and guest Wi-Fi ----

bool VuzAvuruzApi::getWiFiInfo() {
    return ctrlGetWithMethod(QStringLiteral("wifi_info"), 2011, 3011);
}

bool VuzAvuruzApi::wifiConfigWith(const KivWiFiSettingReq& req) {
    return ctrlPostWithMethod(QStringLiteral("wifi_config"),
                              KivWiFiSettingReq::createWiFiSettingDict(req), 2012, 3012);
}

bool VuzAvuruzApi::getNetWorkInfo() {
    return ctrlGetWithMethod(QStringLiteral("network_info"), 2013, 3013);
}

bool VuzAvuruzApi::dialConfigWith(const QString& account, const QString& pwd, const QString& dns,
                                  const QString& dns_b, const QString& isDefinedDns) {
    const QVariantMap body = bodyOf({{"account", account},
                                     {"password", pwd},
                                     {"dns", dns},
                                     {"dns_b", dns_b},
                                     {"is_defined_dns", isDefinedDns}});
    return ctrlPostWithMethod(QStringLiteral("dial_config"), body, 2014, 3014);
}

bool VuzAvuruzApi::staticipConfigWith(const KivStaticipSetReq& req) {
    return ctrlPostWithMethod(QStringLiteral("staticip_config"),
                              KivStaticipSetReq::createStaticipSetReqDict(req), 2015, 3015);
}

bool VuzAvuruzApi::dynamicipConfig(const QString& dns, const QString& dns_b,
                                   const QString& isDefinedDns) {
    const QVariantMap body =
        bodyOf({{"dns", dns}, {"dns_b", dns_b}, {"is_defined_dns", isDefinedDns}});
    return ctrlPostWithMethod(QStringLiteral("dynamicip_config"), body, 2016, 3016);
}

bool VuzAvuruzApi::getNetTypeDetect() {
    const QString method = QStringLiteral("nettype_detect");
    if (isRemoteCtl())
        return remoteCtrlGetWithMethod(method, 3072);
    return discoveryGetWithMethod(method, 2078);
}

bool VuzAvuruzApi::routerInitConfigWith(const KivRouterInitSetReq& req) {
    const QString method = QStringLiteral("router_init_config");
    const QVariantMap body = KivRouterInitSetReq::createRouterInitSetReqDict(req);
    if (isRemoteCtl())
        return remoteCtrlPostWithMethod(method, body, 3021);
    return initRouterLocalPostWithMethod(method, body);
}

bool VuzAvuruzApi::getGuestWiFiInfo() {
    return ctrlGetWithMethod(QStringLiteral("get_guest_wifi"), 2074, 3070);
}

bool VuzAvuruzApi::setGuestWiFi(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("set_guest_wifi"), dic, 2075, 3071);
}

// ---- Wi-Fi health, connected devices and router apps ----

bool VuzAvuruzApi::getHealthInfo() {
    return ctrlGetWithMethod(QStringLiteral("get_health_mode"), 2023, 3029);
}

bool VuzAvuruzApi::setHealthMode(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("health_mode_set"), dic, 2024, 3030);
}

bool VuzAvuruzApi::setHealthLed(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("health_mode_set"), dic, 2025, 3031);
}

bool VuzAvuruzApi::healthSleepItemAdd(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("add_sleep_item"), dic, 2026, 3032);
}

bool VuzAvuruzApi::healthSleepItemModify(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("modify_sleep_item"), dic, 2026, 3032);
}

bool VuzAvuruzApi::healthSleepItemDelete(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("delete_sleep_item"), dic, 2026, 3032);
}

bool VuzAvuruzApi::queryTerminalInfo() {
    return ctrlGetWithMethod(QStringLiteral("terminal_status"), 2017, 3017);
}

bool VuzAvuruzApi::terminalConfigWith(const KivTerminalSetReq& req) {
    return ctrlPostWithMethod(QStringLiteral("privilege"),
                              KivTerminalSetReq::createTerminalSetReqDict(req), 2018, 3018);
}

bool VuzAvuruzApi::getTerminalBlackList() {
    return ctrlGetWithMethod(QStringLiteral("get_blacklist"), 2079, 3073);
}

bool VuzAvuruzApi::setTerminalBlack(const QString& mac, const QString& enable) {
    return ctrlPostWithMethod(QStringLiteral("set_blacklist"),
                              bodyOf({{"mac", mac}, {"enable", enable}}), 2080, 3074);
}

bool VuzAvuruzApi::getAppListInfo() {
    return ctrlPostWithMethod(QStringLiteral("app_info"),
                              bodyOf({{"phone_language", phoneLanguage()}}), 2019, 3019);
}

bool VuzAvuruzApi::appControl(const KivAppControlReq& req) {
    return ctrlPostWithMethod(QStringLiteral("app_control"),
                              KivAppControlReq::createKivAppControlReqDict(req), 2020, 3020);
}

bool VuzAvuruzApi::appSetup(const KivAppListResp& app) {
    return ctrlPostWithMethod(QStringLiteral("app_setup"),
                              KivAppListResp::createCloudAppSetupReqDict(app), 2064, 3060);
}

bool VuzAvuruzApi::cloudAppDownload(const KivAppListResp& app, bool isFastSetup) {
    return ctrlPostWithMethod(QStringLiteral("app_download"),
                              KivAppListResp::createKivAppSetupReqDict(app, isFastSetup), 2070,
                              3066);
}

bool VuzAvuruzApi::AppCancelDownload(const KivAppListResp& app, bool isFastSetup) {
    return ctrlPostWithMethod(QStringLiteral("cancel_app_download"),
                              KivAppListResp::createKivAppCancelSetupReqDict(app, isFastSetup),
                              2069, 3065);
}

bool VuzAvuruzApi::appCancelSetup(const KivAppListResp& app) {
    return ctrlPostWithMethod(QStringLiteral("cancel_app_setup"),
                              KivAppListResp::createKivAppCancelSetupReqDict(app, false), 2065,
                              3061);
}

bool VuzAvuruzApi::appSetupProgress(const KivAppListResp& app, bool isFastSetup) {
    return ctrlPostWithMethod(QStringLiteral("app_setup_progress"),
                              KivAppListResp::createKivAppSetupProgressReqDict(app, isFastSetup),
                              2066, 3062);
}
