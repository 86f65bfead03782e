/*
 * Copies the stored router state into an Input and turns it into a status code, a look and a text
 * key. evaluate works on its Input alone, so a state can be tried without Env, and it passes each
 * failed check to fail. The order of its blocks is therefore their priority, lowest first: moving
 * a block changes which problem the user sees. The picture methods are read afterwards and depend
 * on the final look or code.
 */
#include "home/KivStatusScene.h"

#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "home/KivHomeAnswers.h"
#include "platform/ui/Localized.h"

namespace {

// A missing or empty value counts as "1" (nothing wrong).
int readOrOne(const QString& text) {
    return text.isEmpty() ? 1 : records::leadingInt(text);
}

} // namespace

// Texts are taken over as stored, because evaluate skips the WAN, storage and sleep checks for a
// null text.
KivStatusScene::Input KivStatusScene::Input::fromEnv() {
    Env& env = Env::sharedEnv();
    Input in;
    in.wifiPassword24 = Env::sharedEnv().getTextForKey(SettingsKeys::kWifiPassword2GError);
    in.wifiPassword5 = Env::sharedEnv().getTextForKey(SettingsKeys::kWifiPassword5GError);
    in.networkError = Env::sharedEnv().getTextForKey(SettingsKeys::kRouterNetworkError);
    in.storeError = Env::sharedEnv().getTextForKey(SettingsKeys::kRouterStoreError);
    in.sleep = Env::sharedEnv().getTextForKey(SettingsKeys::kBeingSleep);
    in.unreachable = env.getBoolForKey(SettingsKeys::kUnreachableError);
    in.remote = env.isRemoteMode();
    in.admin = env.isAdmin();
    in.hasToken = !env.token().isEmpty();
    in.configError = Env::sharedEnv().getTextForKey(SettingsKeys::kConfigError);
    in.hasConfig = Env::sharedEnv().getTextForKey(SettingsKeys::kHasConfig);
    in.discoveredRouter = Env::sharedEnv().getTextForKey(SettingsKeys::kDiscoveryRouter);
    in.boundRouter = Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurBindRouterMac);
    return in;
}

void KivStatusScene::fail(int failedCode, Look failedLook, const QString& key,
                          const QString& table) {
    code = failedCode;
    // The count grows while the other fields are replaced: with both passwords missing and a
    // network error of "1" it ends at 2, and the code is WanProblem.
    ++errorCount;
    look = failedLook;
    textKey = key;
    textTable = table;
}

KivStatusScene KivStatusScene::evaluate(const Input& in) {
    KivStatusScene s;

    // Wi-Fi passwords, per band ("0": the band has none).
    const bool no24 = readOrOne(in.wifiPassword24) == 0;
    const bool no5 = readOrOne(in.wifiPassword5) == 0;
    // One chain, so two missing passwords count as a single failure with a text of its own.
    if (no24 && no5)
        s.fail(NoWifiPassword, Look::Warning, QStringLiteral("status_no_wifi_password"));
    else if (no24)
        s.fail(NoWifiPassword, Look::Warning, QStringLiteral("status_no_24g_wifi_password"));
    else if (no5)
        s.fail(NoWifiPassword, Look::Warning, QStringLiteral("status_no_5g_wifi_password"));

    // The WAN side.
    if (!in.networkError.isNull()) {
        // The three failures share one code and differ in their text; another number, 0 included,
        // is no failure.
        switch (records::leadingInt(in.networkError)) {
        case 1:
            s.fail(WanProblem, Look::Warning, QStringLiteral("status_router_cable_disconnect"));
            break;
        case 2:
            s.fail(WanProblem, Look::Warning, QStringLiteral("internet_bug"));
            break;
        case 3:
            s.fail(WanProblem, Look::Warning, QStringLiteral("status_router_network_config_error"));
            break;
        default:
            break;
        }
    }

    // Storage.
    if (!in.storeError.isNull()) {
        // An empty text reads as 1 and matches no case, so the broken state needs a value that
        // really reads as 0.
        switch (readOrOne(in.storeError)) {
        case 0:
            s.fail(StorageBroken, Look::Warning, QStringLiteral("status_router_store_break"));
            break;
        case 2:
            s.fail(StorageRecovering, Look::Warning, QStringLiteral("status_router_store_recover"));
            break;
        case 4:
            s.fail(StorageError, Look::Warning, QStringLiteral("31026"),
                   QStringLiteral("ErrorCodes"));
            break;
        case 10:
            s.fail(DiskWriteProtected, Look::Warning,
                   QStringLiteral("status_router_external_write_protect"));
            break;
        case 11:
            s.fail(DiskBroken, Look::Warning, QStringLiteral("status_router_external_break"));
            break;
        default:
            break;
        }
    }

    // Sleep: the router, or only its Wi-Fi by the sleep schedule.
    if (!in.sleep.isNull()) {
        // Wi-Fi sleep is the one failure with the Sleep look; a later failed check still replaces
        // it with Warning.
        const int sleep = records::leadingInt(in.sleep);
        if (sleep == 1 || sleep == 3)
            s.fail(RouterAsleep, Look::Warning, QStringLiteral("error_router_waitting"));
        else if (sleep == 2)
            s.fail(WifiAsleep, Look::Sleep, QStringLiteral("status_wifi_already_close"));
    }

    // On the local network the flag is ignored.
    if (in.unreachable && in.remote)
        s.fail(Unreachable, Look::Warning, QStringLiteral("error_router_unreachable"));

    // Configuration: the status answer's flag through the relay; on the local
    // network the discovery answer's, while a router was discovered.
    QString config;
    if (in.remote)
        config = in.configError;
    else if (!in.discoveredRouter.isNull())
        config = in.hasConfig;
    // With no source chosen config stays null and reads as 1, so a local router that was not
    // discovered does not count as unconfigured.
    if (readOrOne(config) == 0)
        s.fail(NotConfigured, Look::Warning, QStringLiteral("status_router_no_init"));

    // Applies to a user who is not admin, holds a token and has no bound router. As the last check
    // it outranks the others: a broken disk found in the same pass is counted but not shown.
    if (!in.admin && in.hasToken && in.boundRouter.isEmpty())
        s.fail(NotBound, Look::Warning, QStringLiteral("status_router_no_bind"));

    return s;
}

QString KivStatusScene::text() const {
    return textKey.isEmpty() ? QString() : platform::localized(textKey, textTable);
}

QString KivStatusScene::circlePicture() const {
    switch (look) {
    case Look::Normal:
        return QStringLiteral("main_circle_bg_blue");
    case Look::Sleep:
        return QStringLiteral("main_circle_bg_green");
    // Leaves the switch for the shared return, which also gives a value for a look outside the
    // enum.
    case Look::Warning:
        break;
    }
    return QStringLiteral("main_circle_bg_orange");
}

QString KivStatusScene::iconPicture() const {
    switch (look) {
    case Look::Normal:
        return QString();
    case Look::Sleep:
        return QStringLiteral("main_circle_icon_sleep");
    case Look::Warning:
        break;
    }
    return QStringLiteral("main_circle_icon_error");
}

// Follows the final code, not errorCount: a WAN problem outranked by a broken disk leaves this
// picture green.
QString KivStatusScene::networkPicture() const {
    return code == WanProblem ? QStringLiteral("main_circle_net_orange")
                              : QStringLiteral("main_circle_net_green");
}

// Uses the same test as networkPicture, so the two change colour together.
QString KivStatusScene::linePicture() const {
    return code == WanProblem ? QStringLiteral("main_circle_line_orange.png")
                              : QStringLiteral("main_circle_line.png");
}

// The match is exact and case-sensitive: "zt1" or an empty model gets the general picture.
QString KivStatusScene::routerPicture(const QString& model) {
    return model == QLatin1String("ZT1") ? QStringLiteral("router_ZT1")
                                         : QStringLiteral("main_circle_router");
}
