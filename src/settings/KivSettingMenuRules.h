#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The settings menu's decisions, free of widgets: which rows it lists, the
// feature gate in front of most of them, what a selected row leads to, the
// texts and badges of its rows, and how it reads the unread-feedback answer.
class KivSettingMenuRules {
public:
    KivSettingMenuRules() = delete;

    // Row keys: each names the row's icon and its title in "SettingTitles".
    static constexpr const char* kWifi = "router_set_wifi";
    static constexpr const char* kInternet = "router_set_internet";
    static constexpr const char* kAccount = "router_set_account";
    static constexpr const char* kAdminPassword = "router_set_modify_adminpwd";
    static constexpr const char* kFirmware = "router_set_sys_upgrade";
    static constexpr const char* kFeedback = "router_set_feeback";
    static constexpr const char* kClearCache = "router_set_clear_cache";
    static constexpr const char* kAbout = "router_set_about";

    // Where a badge stands after its row's title text.
    static constexpr double kBadgeGap = 50.0;
    static constexpr double kBadgeTop = 12.0;
    static constexpr double kNewBadgeSide = 20.0;
    static constexpr double kCountBadgeSide = 18.0;
    // The router status codes the gate reads.
    static constexpr int kRouterAsleep = 5;
    static constexpr int kRouterUnreachable = 6;
    // The system-action type that puts the router to sleep or wakes it.
    static constexpr int kSleepOrWakeAction = 3;
    // Lamp buttons, told apart by tag.
    static constexpr int kLampOnTag = 10003;
    static constexpr int kLampOffTag = 10004;

    // The rows, section by section; the WAN row only for a router with a WAN port.
    static QList<QStringList> sections(bool hasWan);

    // What the gate and the row checks read of the sign-in and the router.
    struct GateState {
        bool logined = false;
        int statusCode = 0;
        bool isAdmin = false;
        bool hasBoundRouter = false;
        // The state as Env holds it now.
        static GateState current();
    };

    // The gate's outcome; the first step that applies ends it.
    enum class Gate { Pass, Login, SleepAction, Unreachable, Bind };
    static Gate gate(const GateState& state);

    // What choosing a row leads to.
    enum class Action {
        Nothing,
        Login,       // the login screen
        SleepAction, // the system-action screen, sleep or wake
        Unreachable, // the toast "error_router_unreachable"
        Bind,        // binding the account to the router
        OpenScreen,  // the row's own screen
        ClearCache,  // the cache clearing (confirmation or toast)
    };
    static Action select(const QString& key, const GateState& state);
    // What a gate outcome leads to (Pass: the row's own screen).
    static Action actionFor(Gate gate);

    // The cache row's title from the two translated formats ("%.1f"): kilobytes
    // below 1024, else megabytes.
    static QString cacheTitle(double kilobytes, const QString& kbFormat, const QString& mbFormat);
    // The firmware row's "new" badge: the router's newest firmware is newer
    // than the installed one.
    static bool firmwareIsNew(const QString& newVersion, const QString& oldVersion);
    // The feedback row's count badge shows this count.
    static bool showsUnreadCount(const QString& count);
    // The unread count an answer gives: none (change nothing) unless the HTTP
    // status is 200; then the text of "noFirstReadNum", null when the key is
    // missing or the answer is not a JSON object.
    static std::optional<QString> unreadCountFromAnswer(int httpStatus, const QByteArray& answer);
    // The lamp value a button sends ("0" on, "1" off); null for other tags.
    static QString lampValueForTag(int tag);
};
