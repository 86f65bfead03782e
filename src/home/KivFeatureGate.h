#pragma once

#include <QString>

// The checks before a feature screen opens, for the home page and the tools
// page: the first step that applies names the screen or notice that repairs
// the state instead. Deciding is plain (decide*); perform() carries a step
// out through the navigation facade.
class KivFeatureGate {
public:
    enum class Step {
        Pass,        // the entry goes on
        SetupGuide,  // router not configured: the setup welcome screen
        Login,       // not signed in: the login screen
        SleepWake,   // router asleep: the system-action screen for sleep or wake
        Unreachable, // router unreachable: a toast
        Bind,        // a cloud user without a bound router: the binding screen
    };

    struct Input {
        int code = 0;
        bool logined = false;
        bool admin = false;
        // A bound router's MAC is stored (an empty text counts as stored).
        bool hasBoundRouter = false;

        static Input fromEnv(int code);
    };

    // The home page's gate.
    static Step decideHome(const Input& in);
    // The tools page's gate: no step for an unconfigured router.
    static Step decideTools(const Input& in);
    // The tools page's sleep tile: it opens the sleep or wake screen itself
    // once the other checks pass.
    static Step decideSleepTile(const Input& in);

    // Opens the screen or shows the notice of the step; false for Pass.
    static bool perform(Step step);

    // The system-action type of sleep or wake.
    static constexpr int kSleepWakeAction = 3;
};
