/*
 * Jobs share Qt's global thread pool, so the wait also covers work queued there by other code.
 */
#include "platform/system/Background.h"

#include <QThreadPool>

namespace platform {

void runInBackground(std::function<void()> job) {
    if (job)
        QThreadPool::globalInstance()->start(std::move(job));
}

void waitForBackgroundJobs() {
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace platform
