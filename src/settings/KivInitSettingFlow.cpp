/*
 * Turns the setup wizard's inputs into decisions without keeping any state: the caller passes in
 * what is known and stores what comes back. The set functions fill separate parts of one request,
 * settingAnswer judges the reply, and check is called repeatedly with its own previous count and
 * configured flag.
 */
#include "settings/KivInitSettingFlow.h"

#include "api/records/RecordValue.h"
#include "core/XolUtils.h"

#include <QJsonDocument>
#include <QJsonObject>

KivInitSettingFlow::Prefill KivInitSettingFlow::prefill(bool remote, const QVariant& routerName,
                                                        bool storedHasWan,
                                                        const QVariant& discoveryName,
                                                        const QVariant& discoveryHasWan) {
    Prefill out;
    if (remote) {
        out.name = records::plainText(routerName);
        out.hasWan = storedHasWan;
        return out;
    }
    out.name = records::plainText(discoveryName);
    // Without a stored flag, the default of true from Prefill stands.
    if (discoveryHasWan.isValid() && !discoveryHasWan.isNull())
        out.hasWan = records::plainText(discoveryHasWan) == QLatin1String("1");
    return out;
}

namespace {

// The answer's "error_code" as a text; null when there is none.
QString codeOf(const QJsonObject& object) {
    return records::plainTextAt(object, QStringLiteral("error_code"));
}

// A missing code and "0" both mean no failure.
bool isFailureCode(const QString& code) {
    return !code.isEmpty() && records::leadingInt(code) != 0;
}

} // namespace

// Text that is no JSON object reads as an empty one, has no netType and so ends as Manual, like
// every unknown type.
KivInitSettingFlow::Detection KivInitSettingFlow::detection(const QString& answer) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    const QJsonObject object = doc.object();
    if (isFailureCode(codeOf(object)))
        return Detection::Ignored;
    const QString type = records::plainTextAt(object, QStringLiteral("netType"));
    if (type == QLatin1String("dhcp"))
        return Detection::Dhcp;
    if (type == QLatin1String("disconnect"))
        return Detection::Disconnected;
    return Detection::Manual;
}

KivInitSettingFlow::Judgement KivInitSettingFlow::settingAnswer(int httpStatus,
                                                                const QString& answer) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    const QString code = doc.isObject() ? codeOf(doc.object()) : QString();
    // Tested before the HTTP status, so a router's own error code is reported even when it comes
    // with a status such as 500.
    if (isFailureCode(code))
        return {Outcome::ErrorCode, code};
    // A router that took the setting says so in JSON; anything else (a
    // server error page, a cut answer) proves nothing.
    if (httpStatus != 200 || !doc.isObject())
        return {Outcome::Failed, QString()};
    return {Outcome::Success, QString()};
}

void KivInitSettingFlow::setDialUp(KivRouterInitSetReq& req, const QString& account,
                                   const QString& password) {
    req.account = account;
    req.netWork_pwd = password;
    req.network_type = QStringLiteral("0");
}

// Clears the account too, so a dial-up choice made earlier on the same request leaves no
// credentials behind.
void KivInitSettingFlow::setDynamicIp(KivRouterInitSetReq& req) {
    req.account.clear();
    req.netWork_pwd.clear();
    req.network_type = QStringLiteral("1");
}

// The name "Home" gives "Home" for 2.4 GHz and the router, and "Home_5G" for 5 GHz. Only admin_pwd
// is a digest; both band passwords stay plain.
void KivInitSettingFlow::setWifi(KivRouterInitSetReq& req, const QString& name,
                                 const QString& password) {
    req.name24 = name;
    req.name5 = name + QStringLiteral("_5G");
    req.pwd24 = password;
    req.pwd5 = password;
    req.router_name = name;
    req.admin_pwd = XolUtils::calcMD5forString(password);
}

// While the status stays 7, counts 0 to 9 each ask again and the eleventh call, with count 10,
// ends the wait. Any other status at count 3 returns 11 and still asks once more, so the next call
// ends it. configured never falls back to false as long as the caller passes the last value in.
KivInitSettingFlow::Check KivInitSettingFlow::check(int count, int statusCode,
                                                    bool configuredBefore) {
    Check out;
    out.configured = configuredBefore || statusCode != kNotConfigured;
    if (count >= kMaxStatusRequests) {
        out.count = count;
        out.end = true;
        return out;
    }
    out.count = (statusCode != kNotConfigured ? kMaxStatusRequests : count) + 1;
    out.askStatus = true;
    return out;
}
