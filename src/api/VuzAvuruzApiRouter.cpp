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

// Builds the commands for the router itself, from the administrator's login to settings, firmware,
// connected devices and router apps. Each method names a router command, adds a body if the
// command takes values, and leaves the sending to a helper chosen by the service concerned. Bodies
// come from bodyOf() for loose strings, from a record's own create function for larger requests,
// or straight from the caller's map. The login, network detection and first-time setup differ: the
// login posts directly, and the other two choose between relay and local network themselves.
const QString kMethod = QStringLiteral("method");

// A command body from key and value pairs; a value that is null (no value,
// as opposed to "") leaves its key out.
QVariantMap bodyOf(std::initializer_list<std::pair<const char*, QString>> pairs) {
    // With mac null and enable "1" the result holds just enable; with mac "" it holds both keys.
    // Callers rely on this to leave out optional values. If a key is listed twice, the later
    // non-null value replaces the earlier one.
    QVariantMap body;
    for (const auto& [key, value] : pairs) {
        if (!value.isNull())
            body.insert(QString::fromLatin1(key), value);
    }
    return body;
}

// Never returns null, so bodyOf() always keeps a key filled from here.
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
    // Built by hand because bodyOf() would drop the null values that have to be sent as "". The
    // password goes in just as it was passed, whereas AdminUserchangePwdWithOldPwd() does its own
    // hashing.
    const QVariantMap body{{QStringLiteral("mac"), text(mac)},
                           {QStringLiteral("password"), text(pwd)},
                           {QStringLiteral("deviceid"), text(deviceId)}};
    // The header names only the command; no access token is added at this point.
    return post(urlNotRemoteUser(), body, QVariantMap{{kMethod, QStringLiteral("login_p")}},
                RequestTag::kAdminLogin, requestUserInfo());
}

bool VuzAvuruzApi::adminUserLogout() {
    return localGetWithUrl(urlNotRemoteUser(), QStringLiteral("logout"), RequestTag::kAdminLogout);
}

// Only a null account empties the body. An account of "" still counts as a value and is sent, and
// a null adminPwd drops just its own key.
bool VuzAvuruzApi::adminUserToBindWithAccount(const QString& account, const QString& adminPwd) {
    // Without an account there is nothing to bind: the body stays empty.
    const QVariantMap body = account.isNull()
                                 ? QVariantMap()
                                 : bodyOf({{"account", account}, {"admin_password", adminPwd}});
    return localPostWithUrl(urlNotRemoteUser(), QStringLiteral("bind"), body,
                            RequestTag::kAdminBind);
}

bool VuzAvuruzApi::AdminUserchangePwdWithOldPwd(const QString& oldPwd, const QString& newPwd) {
    // Both passwords are hashed here, so callers pass them as typed; passing a hash would send the
    // hash of a hash.
    const QVariantMap body = bodyOf({{"old_password", XolUtils::calcMD5forString(oldPwd)},
                                     {"new_password", XolUtils::calcMD5forString(newPwd)}});
    return userPostWithMethod(QStringLiteral("admin_passwd_change"), body,
                              RequestTag::kAdminPassword);
}

bool VuzAvuruzApi::discoveryRouter() {
    return discoveryGetWithMethod(QStringLiteral("discovery"), RequestTag::kDiscovery);
}

// ---- status, system actions, speed test, firmware, name and lamp ----

bool VuzAvuruzApi::getRouterState() {
    // A command without parameters: the method name says everything, and a GET is enough. The
    // other ctrlGetWithMethod() calls follow the same pattern.
    return ctrlGetWithMethod(QStringLiteral("router_status"), RequestTag::kRouterStatus);
}

bool VuzAvuruzApi::getRouterBaseInfo() {
    return ctrlGetWithMethod(QStringLiteral("router_base_info"), RequestTag::kRouterBaseInfo);
}

// Takes no arguments and checks nothing before sending, so any question to the user has to be
// asked by the caller. The same holds for restart, shutdown and restore below.
bool VuzAvuruzApi::formatRouterDisk() {
    return ctrlGetWithMethod(QStringLiteral("format_router_disk"), RequestTag::kFormatDisk);
}

bool VuzAvuruzApi::restartRouter() {
    return ctrlGetWithMethod(QStringLiteral("restart"), RequestTag::kRestart);
}

bool VuzAvuruzApi::shutdownRouter() {
    return ctrlGetWithMethod(QStringLiteral("shutdown"), RequestTag::kShutdown);
}

bool VuzAvuruzApi::restoreRouter() {
    return ctrlGetWithMethod(QStringLiteral("restore"), RequestTag::kFactoryReset);
}

bool VuzAvuruzApi::routerWakeUp() {
    return ctrlGetWithMethod(QStringLiteral("router_wake"), RequestTag::kWake);
}

bool VuzAvuruzApi::routerSleep() {
    return ctrlGetWithMethod(QStringLiteral("router_sleep"), RequestTag::kSleep);
}

// A null startNewCheck gives an empty body, while "" sends the key with an empty value; the two
// are different requests.
bool VuzAvuruzApi::checkRouterSpeed(const QString& startNewCheck) {
    return ctrlPostWithMethod(QStringLiteral("check_speed"),
                              bodyOf({{"start_new_check", startNewCheck}}),
                              RequestTag::kSpeedCheck);
}

// A POST, although it only reads, because the language has to travel in the body.
bool VuzAvuruzApi::getUpgradeInfo() {
    return ctrlPostWithMethod(QStringLiteral("get_firmware_info"),
                              bodyOf({{"phone_language", phoneLanguage()}}),
                              RequestTag::kFirmwareInfo);
}

// The download names no version. The progress query and the upgrade do, under different keys:
// "version" for the former and "new_version" for the latter.
bool VuzAvuruzApi::romDownload() {
    return ctrlGetWithMethod(QStringLiteral("fw_download"), RequestTag::kFirmwareDownload);
}

bool VuzAvuruzApi::romDownloadCancel() {
    return ctrlGetWithMethod(QStringLiteral("cancel_fw_download"),
                             RequestTag::kFirmwareDownloadCancel);
}

bool VuzAvuruzApi::romDownloadProgress(const QString& version) {
    return ctrlPostWithMethod(QStringLiteral("fw_download_progress"),
                              bodyOf({{"version", version}}),
                              RequestTag::kFirmwareDownloadProgress);
}

bool VuzAvuruzApi::upgradeRouterWithVer(const QString& version) {
    return ctrlPostWithMethod(QStringLiteral("upgrade"), bodyOf({{"new_version", version}}),
                              RequestTag::kUpgrade);
}

bool VuzAvuruzApi::modifyRouterName(const QString& routerName) {
    return ctrlPostWithMethod(QStringLiteral("update_router_name"),
                              bodyOf({{"router_name", routerName}}), RequestTag::kRouterName);
}

bool VuzAvuruzApi::indicatingLampControl(const QString& closeLed) {
    // The caller reads the value back from the answer's user info to choose
    // its message.
    userInfoDic().insert(QStringLiteral("close_led"), closeLed);
    return ctrlPostWithMethod(QStringLiteral("led_control"), bodyOf({{"close_led", closeLed}}),
                              RequestTag::kLamp);
}

// ---- Wi-Fi, WAN, first-time setup and guest Wi-Fi ----

bool VuzAvuruzApi::getWiFiInfo() {
    return ctrlGetWithMethod(QStringLiteral("wifi_info"), RequestTag::kWiFiInfo);
}

// The record decides which keys are sent, so a new Wi-Fi setting is added in
// createWiFiSettingDict() and not here.
bool VuzAvuruzApi::wifiConfigWith(const KivWiFiSettingReq& req) {
    return ctrlPostWithMethod(QStringLiteral("wifi_config"),
                              KivWiFiSettingReq::createWiFiSettingDict(req),
                              RequestTag::kWiFiConfig);
}

bool VuzAvuruzApi::getNetWorkInfo() {
    return ctrlGetWithMethod(QStringLiteral("network_info"), RequestTag::kNetworkInfo);
}

bool VuzAvuruzApi::dialConfigWith(const QString& account, const QString& pwd, const QString& dns,
                                  const QString& dns_b, const QString& isDefinedDns) {
    // Each value is optional on its own. An account and password with both DNS values null and
    // is_defined_dns "0" give a body of three keys, while DNS values of "" would be sent as empty
    // and make it five.
    const QVariantMap body = bodyOf({{"account", account},
                                     {"password", pwd},
                                     {"dns", dns},
                                     {"dns_b", dns_b},
                                     {"is_defined_dns", isDefinedDns}});
    return ctrlPostWithMethod(QStringLiteral("dial_config"), body, RequestTag::kDialConfig);
}

bool VuzAvuruzApi::staticipConfigWith(const KivStaticipSetReq& req) {
    return ctrlPostWithMethod(QStringLiteral("staticip_config"),
                              KivStaticipSetReq::createStaticipSetReqDict(req),
                              RequestTag::kStaticIpConfig);
}

// Uses the same three DNS keys as dialConfigWith(), with the same rule that null leaves a key out;
// no account is involved.
bool VuzAvuruzApi::dynamicipConfig(const QString& dns, const QString& dns_b,
                                   const QString& isDefinedDns) {
    const QVariantMap body =
        bodyOf({{"dns", dns}, {"dns_b", dns_b}, {"is_defined_dns", isDefinedDns}});
    return ctrlPostWithMethod(QStringLiteral("dynamicip_config"), body,
                              RequestTag::kDynamicIpConfig);
}

// Chooses the route by hand because the local request goes through the discovery helper, not the
// control helper used by the neighbouring commands. Each route has to use its own half of the tag
// pair, relayed or local.
bool VuzAvuruzApi::getNetTypeDetect() {
    const QString method = QStringLiteral("nettype_detect");
    if (isRemoteCtl())
        return remoteCtrlGetWithMethod(method, RequestTag::kNetTypeDetect.relayed);
    return discoveryGetWithMethod(method, RequestTag::kNetTypeDetect.local);
}

bool VuzAvuruzApi::routerInitConfigWith(const KivRouterInitSetReq& req) {
    const QString method = QStringLiteral("router_init_config");
    // Built once before the route is chosen, so the router gets the same settings either way.
    const QVariantMap body = KivRouterInitSetReq::createRouterInitSetReqDict(req);
    if (isRemoteCtl())
        return remoteCtrlPostWithMethod(method, body, RequestTag::kRouterInit.relayed);
    // No tag is passed on the local route; only the relayed half of kRouterInit is used in this
    // method.
    return initRouterLocalPostWithMethod(method, body);
}

bool VuzAvuruzApi::getGuestWiFiInfo() {
    return ctrlGetWithMethod(QStringLiteral("get_guest_wifi"), RequestTag::kGuestWiFiInfo);
}

// The caller's map is passed on unfiltered: the null rule of bodyOf() does not apply, so unwanted
// keys must be left out by the caller. The health and sleep item setters below work the same way.
bool VuzAvuruzApi::setGuestWiFi(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("set_guest_wifi"), dic, RequestTag::kGuestWiFiSet);
}

// ---- Wi-Fi health, connected devices and router apps ----

bool VuzAvuruzApi::getHealthInfo() {
    return ctrlGetWithMethod(QStringLiteral("get_health_mode"), RequestTag::kHealthInfo);
}

bool VuzAvuruzApi::setHealthMode(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("health_mode_set"), dic, RequestTag::kHealthMode);
}

// Sends the same router command as setHealthMode(); what changes depends on the keys in dic. The
// separate tag is the only thing here that lets the answer be recognised as one to a lamp change.
bool VuzAvuruzApi::setHealthLed(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("health_mode_set"), dic, RequestTag::kHealthLed);
}

// Adding, modifying and deleting a sleep item share one tag, so the tag alone does not tell which
// of the three was answered.
bool VuzAvuruzApi::healthSleepItemAdd(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("add_sleep_item"), dic, RequestTag::kSleepItem);
}

bool VuzAvuruzApi::healthSleepItemModify(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("modify_sleep_item"), dic, RequestTag::kSleepItem);
}

bool VuzAvuruzApi::healthSleepItemDelete(const QVariantMap& dic) {
    return ctrlPostWithMethod(QStringLiteral("delete_sleep_item"), dic, RequestTag::kSleepItem);
}

bool VuzAvuruzApi::queryTerminalInfo() {
    return ctrlGetWithMethod(QStringLiteral("terminal_status"), RequestTag::kTerminals);
}

bool VuzAvuruzApi::terminalConfigWith(const KivTerminalSetReq& req) {
    return ctrlPostWithMethod(QStringLiteral("privilege"),
                              KivTerminalSetReq::createTerminalSetReqDict(req),
                              RequestTag::kTerminalPrivilege);
}

bool VuzAvuruzApi::getTerminalBlackList() {
    return ctrlGetWithMethod(QStringLiteral("get_blacklist"), RequestTag::kBlockList);
}

// The wanted state travels as text in "enable" beside the address. Either value, if null, is
// silently left out of the body, so callers should supply both.
bool VuzAvuruzApi::setTerminalBlack(const QString& mac, const QString& enable) {
    return ctrlPostWithMethod(QStringLiteral("set_blacklist"),
                              bodyOf({{"mac", mac}, {"enable", enable}}),
                              RequestTag::kBlockListSet);
}

// The language is sent along, which is why this list is fetched with a POST while
// getTerminalBlackList() uses a GET.
bool VuzAvuruzApi::getAppListInfo() {
    return ctrlPostWithMethod(QStringLiteral("app_info"),
                              bodyOf({{"phone_language", phoneLanguage()}}), RequestTag::kAppList);
}

bool VuzAvuruzApi::appControl(const KivAppControlReq& req) {
    return ctrlPostWithMethod(QStringLiteral("app_control"),
                              KivAppControlReq::createKivAppControlReqDict(req),
                              RequestTag::kAppControl);
}

// The body comes from createCloudAppSetupReqDict(), while createKivAppSetupReqDict() serves
// cloudAppDownload(). The names suggest the reverse, so check the caller before changing either
// function.
bool VuzAvuruzApi::appSetup(const KivAppListResp& app) {
    return ctrlPostWithMethod(QStringLiteral("app_setup"),
                              KivAppListResp::createCloudAppSetupReqDict(app),
                              RequestTag::kAppSetup);
}

// isFastSetup is only handed to the record's create function; the command and the tag are the same
// for both values.
bool VuzAvuruzApi::cloudAppDownload(const KivAppListResp& app, bool isFastSetup) {
    return ctrlPostWithMethod(QStringLiteral("app_download"),
                              KivAppListResp::createKivAppSetupReqDict(app, isFastSetup),
                              RequestTag::kAppDownload);
}

bool VuzAvuruzApi::AppCancelDownload(const KivAppListResp& app, bool isFastSetup) {
    return ctrlPostWithMethod(QStringLiteral("cancel_app_download"),
                              KivAppListResp::createKivAppCancelSetupReqDict(app, isFastSetup),
                              RequestTag::kAppDownloadCancel);
}

// Shares its body builder with AppCancelDownload() but fixes the fast setup flag to false. A
// change to that builder affects both cancel commands, which differ otherwise in command name and
// tag.
bool VuzAvuruzApi::appCancelSetup(const KivAppListResp& app) {
    return ctrlPostWithMethod(QStringLiteral("cancel_app_setup"),
                              KivAppListResp::createKivAppCancelSetupReqDict(app, false),
                              RequestTag::kAppSetupCancel);
}

// Asks about one app per call, and the caller supplies the fast setup flag again because nothing
// here remembers it from the download.
bool VuzAvuruzApi::appSetupProgress(const KivAppListResp& app, bool isFastSetup) {
    return ctrlPostWithMethod(QStringLiteral("app_setup_progress"),
                              KivAppListResp::createKivAppSetupProgressReqDict(app, isFastSetup),
                              RequestTag::kAppSetupProgress);
}
