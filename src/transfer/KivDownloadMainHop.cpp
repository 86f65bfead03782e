/*
 * Turns a download task's success or failure into a blocking main-thread call of the matching
 * handler.
 */
#include "transfer/KivDownloadMainHop.h"

#include "platform/system/Timing.h"

KivDownloadMainHop::KivDownloadMainHop(QObject* receiver, Handler onSuccess, Handler onFail)
    : m_receiver(receiver)
    , m_onSuccess(std::move(onSuccess))
    , m_onFail(std::move(onFail)) {}

void KivDownloadMainHop::KivFileDownloadSuccess(const QString& fullPathInPhone) {
    hop(m_onSuccess, fullPathInPhone);
}

void KivDownloadMainHop::KivFileDownloadFail(const QString& pathInRouter) {
    hop(m_onFail, pathInRouter);
}

// The handler is captured by reference, which holds only because this call waits for the lambda to
// finish.
void KivDownloadMainHop::hop(const Handler& handler, const QString& path) {
    // The pointer is read on the main thread: the receiver dies there.
    platform::runOnMainAndWait([this, &handler, path] {
        // Calling an empty std::function would throw, so a missing handler is skipped.
        if (m_receiver && handler)
            handler(path);
    });
}
