/*
 * Turns a snapshot of sign-in and router state into what the menu does, without touching a widget.
 * GateState::current() takes the snapshot from Env, gate() reduces it to one outcome, and select()
 * combines that with the row key into an Action for the caller to carry out. The remaining
 * functions are pure conversions for titles, badges, the lamp and the unread answer.
 */
#include "settings/KivSettingMenuRules.h"

#include "api/records/RecordValue.h"
#include "core/CFormat.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

QList<QStringList> KivSettingMenuRules::sections(bool hasWan) {
    QStringList network{QLatin1String(kWifi)};
    if (hasWan)
        network << QLatin1String(kInternet);
    return {network,
            {QLatin1String(kAccount), QLatin1String(kAdminPassword)},
            {QLatin1String(kFirmware), QLatin1String(kFeedback), QLatin1String(kClearCache),
             QLatin1String(kAbout)}};
}

KivSettingMenuRules::GateState KivSettingMenuRules::GateState::current() {
    Env& env = Env::sharedEnv();
    GateState state;
    state.logined = env.isLogined();
    state.statusCode = env.routerStatusCode();
    state.isAdmin = env.isAdmin();
    // Only the presence of a value counts here; its content is not looked at.
    state.hasBoundRouter = env.getValueForKey(SettingsKeys::kRidIrurBindRouterMac).isValid();
    return state;
}

// The order decides what the user meets first: signed in, status 5, not admin and nothing bound
// gives SleepAction, and Bind comes up only once the status is neither 5 nor 6.
KivSettingMenuRules::Gate KivSettingMenuRules::gate(const GateState& state) {
    if (!state.logined)
        return Gate::Login;
    if (state.statusCode == kRouterAsleep)
        return Gate::SleepAction;
    if (state.statusCode == kRouterUnreachable)
        return Gate::Unreachable;
    if (!state.isAdmin && !state.hasBoundRouter)
        return Gate::Bind;
    return Gate::Pass;
}

KivSettingMenuRules::Action KivSettingMenuRules::select(const QString& key,
                                                        const GateState& state) {
    if (key == QLatin1String(kWifi) || key == QLatin1String(kInternet) ||
        key == QLatin1String(kAdminPassword) || key == QLatin1String(kFirmware))
        return actionFor(gate(state));
    // The account row skips the router status, so it opens even while the router is asleep or
    // unreachable.
    if (key == QLatin1String(kAccount)) {
        if (!state.logined)
            return Action::Login;
        return !state.isAdmin && !state.hasBoundRouter ? Action::Bind : Action::OpenScreen;
    }
    if (key == QLatin1String(kFeedback))
        return state.logined ? Action::OpenScreen : Action::Login;
    if (key == QLatin1String(kClearCache))
        return Action::ClearCache;
    if (key == QLatin1String(kAbout))
        return Action::OpenScreen;
    return Action::Nothing;
}

KivSettingMenuRules::Action KivSettingMenuRules::actionFor(Gate gate) {
    switch (gate) {
    case Gate::Pass:
        return Action::OpenScreen;
    case Gate::Login:
        return Action::Login;
    case Gate::SleepAction:
        return Action::SleepAction;
    case Gate::Unreachable:
        return Action::Unreachable;
    case Gate::Bind:
        return Action::Bind;
    }
    return Action::Nothing;
}

// 512 stays 512 in the kilobyte format, while 1536 is divided to 1.5 for the megabyte format;
// exactly 1024 already counts as 1 megabyte.
QString KivSettingMenuRules::cacheTitle(double kilobytes, const QString& kbFormat,
                                        const QString& mbFormat) {
    if (kilobytes >= 1024)
        return core::withFloat(mbFormat, kilobytes / 1024);
    return core::withFloat(kbFormat, kilobytes);
}

bool KivSettingMenuRules::firmwareIsNew(const QString& newVersion, const QString& oldVersion) {
    // The argument order matters: with the new version first, -1 is the result taken as "newer".
    return Env::upgradeCompare(newVersion, oldVersion) == -1;
}

bool KivSettingMenuRules::showsUnreadCount(const QString& count) {
    // Text that is not a number converts to 0 and so shows no badge.
    return !count.isNull() && count.toDouble() > 0;
}

std::optional<QString> KivSettingMenuRules::unreadCountFromAnswer(int httpStatus,
                                                                  const QByteArray& answer) {
    if (httpStatus != 200)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    // A null string differs from nullopt: it replaces the caller's old count and so clears the
    // badge.
    if (!doc.isObject())
        return QString();
    return records::plainTextAt(doc.object().toVariantMap(), QStringLiteral("noFirstReadNum"));
}

QString KivSettingMenuRules::lampValueForTag(int tag) {
    if (tag == kLampOnTag)
        return QStringLiteral("0");
    if (tag == kLampOffTag)
        return QStringLiteral("1");
    return QString();
}
