#pragma once

#include <QString>
#include <QVariantMap>

// Start, stop or uninstall one router app; the body of "app_control".
class KivAppControlReq {
public:
    QString appId;
    QString limitUpload;
    QString limitDownload;
    QString control; // "start", "stop" or "uninstall"

    KivAppControlReq();

    // Body keys for the fields that hold a non-empty text.
    static QVariantMap createKivAppControlReqDict(const KivAppControlReq& req);
};
