/*
 * Turns a status code into either a screen to open or a toast to show. Two small builders each
 * fill one side and leave the other at its default, so a toast keeps Screen::None and a screen
 * keeps an empty toastKey.
 */
#include "home/KivRouterPictureAction.h"

#include "api/records/RecordValue.h"
#include "home/KivStatusScene.h"

namespace {

KivRouterPictureAction open(KivRouterPictureAction::Screen screen) {
    KivRouterPictureAction a;
    a.screen = screen;
    return a;
}

KivRouterPictureAction toast(const QString& key,
                             const QString& table = QStringLiteral("Localizable")) {
    KivRouterPictureAction a;
    a.toastKey = key;
    a.toastTable = table;
    return a;
}

} // namespace

KivRouterPictureAction KivRouterPictureAction::decide(int code, const QString& networkError) {
    using S = KivStatusScene;
    switch (code) {
    case S::WanProblem:
        // The stored error decides between notice and screen: "1" and "3" give a toast, while "2"
        // or another number opens the WAN settings.
        switch (records::leadingInt(networkError)) {
        case 1:
            return toast(QStringLiteral("status_router_cable_disconnect"));
        case 3:
            return toast(QStringLiteral("status_router_network_config_error"));
        default:
            return open(Screen::WanSettings);
        }
    case S::NoWifiPassword:
        return open(Screen::WifiSettings);
    case S::WifiAsleep:
        return toast(QStringLiteral("status_health_plan_implementing"));
    case S::StorageBroken:
        return open(Screen::FormatDisk);
    case S::StorageRecovering:
        return toast(QStringLiteral("status_router_store_recover"));
    case S::StorageError:
        return toast(QStringLiteral("31026"), QStringLiteral("ErrorCodes"));
    case S::DiskWriteProtected:
        return toast(QStringLiteral("status_router_external_write_protect"));
    case S::DiskBroken:
        return toast(QStringLiteral("status_router_external_break"));
    // Normal, RouterAsleep, Unreachable, NotConfigured and NotBound end here, as does a code
    // outside the enum.
    default:
        return open(Screen::RouterInfo);
    }
}
