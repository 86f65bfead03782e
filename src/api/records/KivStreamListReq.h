#pragma once

#include <QString>
#include <QVariantMap>

// The media stream list of the file service; the body of "streamlist".
class KivStreamListReq {
public:
    QString type;
    QString start;
    QString limit;
    QString task_id;

    KivStreamListReq();

    // Body keys for the fields that hold a non-empty text.
    static QVariantMap createKivStreamListReqDict(const KivStreamListReq& req);
};
