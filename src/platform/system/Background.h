#pragma once

#include <functional>

namespace platform {

// The platform's pool of background workers for short jobs (sorting lists,
// restarting transfers). Jobs run in no guaranteed order; results go back to
// the main thread through runOnMain.
void runInBackground(std::function<void()> job);

// Blocks until every job handed to runInBackground so far has run. For tests
// and shutdown; never from a background job.
void waitForBackgroundJobs();

} // namespace platform
