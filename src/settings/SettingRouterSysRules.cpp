/*
 * Holds one table row per system action and answers the screen's questions from it. An action code
 * selects a row, the row's alert tag leads back to it once the user confirms, and its request tags
 * lead back to it when the router answers. outcomeFor() then decides between a stored value, a
 * status poll or neither, and pollOf() and turnFor() govern that poll. Everything is static and
 * keeps no state, so the caller passes in the status code, the mode and the request count.
 */
#include "settings/SettingRouterSysRules.h"

#include "core/SettingsKeys.h"
#include "platform/ui/Localized.h"

#include <QList>

namespace {

using Rules = SettingRouterSysRules;
using Action = Rules::Action;

// A row names the string table of its title and of its toast separately: the same row can take its
// title from one and its toast from the other.
constexpr const char* kTitles = "SettingTitles";
constexpr const char* kDefault = "Localizable";

// The picture names are the bundle's own: two without their suffix.
const Rules::Row kRows[] = {
    {Action::ShutDown, "router_set_turnOff", kTitles, "set_big_shutdown", Rules::PanelTurnOff,
     "按钮1.png", "prompt_close_router", "prompt_close_router_text", 1000, RequestTag::kShutdown,
     "response_shutdown_router_success", kDefault},
    {Action::FactoryReset, "router_set_reset", kTitles, "set_big_reset", Rules::PanelReset,
     "按钮1.png", "prompt_warm_text", "prompt_restore_factory_settings", 1001,
     RequestTag::kFactoryReset, "response_Restore_factory_settings_success", kDefault},
    {Action::Wake, "status_router_wake", kDefault, "set_big_wakeup.png", Rules::PanelWake,
     "按钮2.png", "prompt_warm_text", "prompt_wakeup_operation_text", 1002, RequestTag::kWake,
     "response_router_wakeup_success", kDefault},
    {Action::Sleep, "status_router_sleep", kDefault, "set_big_standby.png", Rules::PanelSleep,
     "按钮2.png", "prompt_warm_text", "prompt_sleep_operation_text", 1003, RequestTag::kSleep,
     "response_router_sleep_success", kDefault},
    {Action::Restart, "router_set_restart", kTitles, "set_big_restart.png", Rules::PanelRestart,
     "按钮1.png", "prompt_warm_text", "prompt_router_reboot_text", 1005, RequestTag::kRestart,
     "response_Reboot_router_success", kDefault},
    {Action::Format, "router_set_format", kTitles, "set_big_format.png",
     Rules::PanelRestart | Rules::PanelFormat, "按钮1.png", "prompt_warm_text",
     "prompt_router_format_text", 1006, RequestTag::kFormatDisk, "31026", "ErrorCodes"},
};

} // namespace

// Each Action value has a row, so the loop finds it; the first row is there because a reference
// must be returned. A new Action without a row would silently act as ShutDown.
const SettingRouterSysRules::Row& SettingRouterSysRules::rowOf(Action action) {
    for (const Row& row : kRows)
        if (row.action == action)
            return row;
    return kRows[0];
}

const SettingRouterSysRules::Row* SettingRouterSysRules::rowFor(int typeForSetting,
                                                                int routerStatusCode) {
    switch (typeForSetting) {
    case kShutDown:
        return &rowOf(Action::ShutDown);
    case kFactoryReset:
        return &rowOf(Action::FactoryReset);
    case kRestart:
        return &rowOf(Action::Restart);
    case kSleepOrWake:
        // With status code 5 the router is asleep and the row is Wake; with 7, or any code but 5,
        // it is Sleep.
        return &rowOf(routerStatusCode == kAsleepCode ? Action::Wake : Action::Sleep);
    case kFormat:
        return &rowOf(Action::Format);
    default:
        return nullptr;
    }
}

// Alert tags must stay unique across the rows, as the first match wins. 1003 gives Sleep, while
// 1004 belongs to no row and gives null.
const SettingRouterSysRules::Row* SettingRouterSysRules::rowForAlertTag(int alertTag) {
    for (const Row& row : kRows)
        if (row.alertTag == alertTag)
            return &row;
    return nullptr;
}

const SettingRouterSysRules::Row* SettingRouterSysRules::rowForAnswerTag(int tag) {
    // Either tag of the pair matches, so the caller need not know which way the request went.
    for (const Row& row : kRows)
        if (row.tags.has(tag))
            return &row;
    return nullptr;
}

// Built from the rows, so a changed tag is followed here, but a new Action must be added to the
// order array or its requests are not cancelled. Six actions give twelve tags.
QList<int> SettingRouterSysRules::answerTags() {
    const Action order[] = {Action::FactoryReset, Action::Restart, Action::ShutDown,
                            Action::Wake,         Action::Sleep,   Action::Format};
    QList<int> tags;
    for (Action a : order)
        tags << rowOf(a).tags.local;
    for (Action a : order)
        tags << rowOf(a).tags.relayed;
    return tags;
}

// A default Outcome means "not done", which is what any status but 200 returns. Restart, Format
// and ShutDown come back done with a null envKey, so the caller stores nothing.
SettingRouterSysRules::Outcome SettingRouterSysRules::outcomeFor(Action action, int httpStatus,
                                                                 bool remoteMode) {
    Outcome out;
    if (httpStatus != 200)
        return out;
    out.done = true;
    // These three actions leave the router in a state its status code can show. They must be the
    // same ones that pollOf() gives a value for, because the poll dereferences it.
    const bool polled =
        action == Action::FactoryReset || action == Action::Sleep || action == Action::Wake;
    // In remote mode no value is stored here. Outside it the 200 answer is enough, and the switch
    // below picks the key and value to store.
    if (remoteMode && polled) {
        // The home page's own status answers bring the new state.
        out.poll = true;
        return out;
    }
    switch (action) {
    case Action::FactoryReset:
        out.envKey = SettingsKeys::kConfigError;
        out.envValue = QStringLiteral("0");
        break;
    case Action::Wake:
        out.envKey = SettingsKeys::kBeingSleep;
        out.envValue = QStringLiteral("0");
        break;
    case Action::Sleep:
        out.envKey = SettingsKeys::kBeingSleep;
        out.envValue = QStringLiteral("1");
        break;
    default:
        break;
    }
    return out;
}

// The limit counts requests, and the turn that gives up comes one interval after the last of them.
// A factory reset thus ends after about 9 x 8 = 72 seconds, a sleep after 6 x 4 = 24 and a wake
// after 6 x 3 = 18.
std::optional<SettingRouterSysRules::Poll> SettingRouterSysRules::pollOf(Action action) {
    switch (action) {
    case Action::FactoryReset:
        return Poll{8000, 8};
    case Action::Sleep:
        return Poll{4000, 5};
    case Action::Wake:
        return Poll{3000, 5};
    default:
        return std::nullopt;
    }
}

SettingRouterSysRules::Turn SettingRouterSysRules::turnFor(Action action, int routerStatusCode,
                                                           int requestsMade) {
    bool reached = false;
    switch (action) {
    case Action::FactoryReset:
        reached = routerStatusCode == kUnconfiguredCode;
        break;
    case Action::Sleep:
        reached = routerStatusCode == kAsleepCode;
        break;
    case Action::Wake:
        // Any code other than 5 counts as awake, 7 included.
        reached = routerStatusCode != kAsleepCode;
        break;
    default:
        // Actions without a poll end at once, which also keeps them away from the dereference of
        // pollOf() below.
        return Turn::Reached;
    }
    // The state is tested before the limit, so the answer to the last permitted request still
    // counts. A sleep with 5 requests made is Reached on code 5 and LimitReached on any other.
    if (reached)
        return Turn::Reached;
    const std::optional<Poll> poll = pollOf(action);
    return requestsMade >= poll->limit ? Turn::LimitReached : Turn::Continue;
}

QString SettingRouterSysRules::pollEndToast(Action action, Turn end) {
    // A router that never showed the new state has not confirmed the action:
    // telling the user it succeeded would be a guess.
    if (end == Turn::LimitReached)
        return platform::localized(QStringLiteral("response_router_action_unconfirmed"));
    return successToast(rowOf(action));
}

// Keys and table names are plain ASCII, so QLatin1String is enough; the row's image names are not
// and need UTF-8.
QString SettingRouterSysRules::title(const Row& row) {
    return platform::localized(QLatin1String(row.titleKey), QLatin1String(row.titleTable));
}

QString SettingRouterSysRules::successToast(const Row& row) {
    return platform::localized(QLatin1String(row.toastKey), QLatin1String(row.toastTable));
}
