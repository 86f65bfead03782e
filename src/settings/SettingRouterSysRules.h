#pragma once

#include "core/RequestTag.h"

#include <QList>
#include <QString>
#include <optional>

// The system-action screen's decisions, free of widgets: which row an action
// code shows (the sleep or wake choice read from the status code), which
// command an alert or an answer stands for, what a successful answer does,
// and the remote status poll that waits for the router to take the new state.
class SettingRouterSysRules {
public:
    SettingRouterSysRules() = delete;

    // The action codes the openers pass.
    static constexpr int kShutDown = 0;
    static constexpr int kFactoryReset = 1;
    static constexpr int kRestart = 2;
    static constexpr int kSleepOrWake = 3;
    static constexpr int kFormat = 5;
    // The status code of a sleeping router, and of one that is not configured.
    static constexpr int kAsleepCode = 5;
    static constexpr int kUnconfiguredCode = 7;

    enum class Action { ShutDown, FactoryReset, Wake, Sleep, Restart, Format };

    // The explanatory panels a row shows.
    enum Panel {
        PanelSleep = 1,
        PanelWake = 2,
        PanelRestart = 4,
        PanelReset = 8,
        PanelTurnOff = 16,
        PanelFormat = 32
    };

    struct Row {
        Action action;
        // Title and button title: the key in its table.
        const char* titleKey;
        const char* titleTable;
        const char* picture;
        int panels;
        const char* buttonImage;
        const char* alertTitleKey;
        const char* alertMessageKey;
        int alertTag;
        RequestTag::Pair tags;
        // The success toast: the key in its table.
        const char* toastKey;
        const char* toastTable;
    };

    // The row of an action code; code 3 wakes a router whose status code is
    // 5 and puts any other to sleep. Null for a code no action has.
    static const Row* rowFor(int typeForSetting, int routerStatusCode);
    static const Row* rowForAlertTag(int alertTag);
    // The row of an answer's tag, local or relayed.
    static const Row* rowForAnswerTag(int tag);
    static const Row& rowOf(Action action);
    // Every tag the screen's commands answer with, local then relayed, in
    // the order the screen cancels them.
    static QList<int> answerTags();

    // What an answer without an error code leads to.
    struct Outcome {
        // An HTTP status other than 200: the overlay goes and nothing else.
        bool done = false;
        // A key of the stored router state and its new value (null: none).
        QString envKey;
        QString envValue;
        // The status poll starts instead of going back.
        bool poll = false;
    };
    static Outcome outcomeFor(Action action, int httpStatus, bool remoteMode);

    // The remote status poll of a factory reset, a sleep or a wake.
    struct Poll {
        int intervalMs;
        int limit;
    };
    static std::optional<Poll> pollOf(Action action);
    enum class Turn { Continue, Reached, LimitReached };
    // One turn's verdict from the status code as the home page has it now and
    // the status requests made so far.
    static Turn turnFor(Action action, int routerStatusCode, int requestsMade);
    // The toast at the poll's end: the action's success, or the text that the
    // router has not confirmed it when the limit ended the poll.
    static QString pollEndToast(Action action, Turn end);

    // The localised texts of a row.
    static QString title(const Row& row);
    static QString successToast(const Row& row);
};
