/*
 * Runs one log-out per short-lived object: send() builds it under the application object, and
 * whichever callback gets the answer deletes it.
 */
#include "settings/KivLogOutRequest.h"

#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "platform/system/MainThread.h"
#include "platform/ui/Localized.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QCoreApplication>

KivLogOutRequest::KivLogOutRequest(QObject* parent)
    : QObject(parent)
    , m_api(new VuzAvuruzApi(this)) {
    m_api->setCallBack(this);
}

bool KivLogOutRequest::send() {
    platform::assertMainThread("KivLogOutRequest::send");
    auto* request = new KivLogOutRequest(QCoreApplication::instance());
    const bool sent = request->m_api->userLogOut();
    // With nothing sent, no callback will come to delete the object, so it is released here.
    if (!sent)
        request->deleteLater();
    return sent;
}

void KivLogOutRequest::connectionSucessed(const platform::HttpRequest& request) {
    // Any other tag or status ends without a toast, but the object still goes.
    if (request.tag == RequestTag::kCloudLogout && request.statusCode == 200)
        KivRazAvIvUIOps::showToastForKey("response_account_logout_success");
    deleteLater();
}

void KivLogOutRequest::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    deleteLater();
}
