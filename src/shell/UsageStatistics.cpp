/*
 * Counts launches in the user-defaults store: the first start in a process adds one to the stored
 * number and logs the channel and policy.
 */
#include "shell/UsageStatistics.h"

#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/data/UserDefaults.h"

#include <atomic>

namespace {
std::atomic<bool> g_started{false};
} // namespace

void UsageStatistics::startWithAppkey(const QString& appKey, int reportPolicy,
                                      const QString& channelId) {
    // exchange() sets the flag and returns its old value in one step, so of several callers, even
    // on different threads, one alone adds to the count.
    if (g_started.exchange(true))
        return;
    (void)appKey;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setValue(SettingsKeys::kUsageLaunchCount, launchCount() + 1);
    WeLog::output(__FILE__, __LINE__, QStringLiteral("usage statistics: channel %1 policy %2"),
                  channelId, reportPolicy);
}

bool UsageStatistics::isStarted() {
    return g_started.load();
}

int UsageStatistics::launchCount() {
    return platform::UserDefaults::standard().value(SettingsKeys::kUsageLaunchCount).toInt();
}
