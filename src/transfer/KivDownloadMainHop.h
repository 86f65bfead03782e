#pragma once

#include "transfer/KivDownloadFileDelegate.h"

#include <QPointer>
#include <functional>

// A download task's result handed to a screen: the task's worker waits while
// the screen handles it on the main thread. The screen is held by a guarded
// pointer, so a result that arrives after it has gone reaches nothing.
class KivDownloadMainHop : public KivDownloadFileDelegate {
public:
    using Handler = std::function<void(const QString&)>;

    KivDownloadMainHop(QObject* receiver, Handler onSuccess, Handler onFail);

    void KivFileDownloadSuccess(const QString& fullPathInPhone) override;
    void KivFileDownloadFail(const QString& pathInRouter) override;

private:
    void hop(const Handler& handler, const QString& path);

    QPointer<QObject> m_receiver;
    Handler m_onSuccess;
    Handler m_onFail;
};
