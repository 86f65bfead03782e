#pragma once

#include <QString>

// The usage-statistics reporter. It is started once per process with its
// application key, report policy and channel; it keeps a count of launches
// in the user-defaults store and sends nothing anywhere.
class UsageStatistics {
public:
    UsageStatistics() = delete;

    static void startWithAppkey(const QString& appKey, int reportPolicy, const QString& channelId);
    static bool isStarted();
    // Launches recorded so far, this one included once started.
    static int launchCount();
};
