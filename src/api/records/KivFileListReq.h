#pragma once

#include <QString>
#include <QVariantMap>

// One page of a router folder listing; the body of "filelist".
class KivFileListReq {
public:
    QString path;
    QString by;    // sort key, "name"
    QString order; // "desc"
    QString limit; // decimal text, "" for no limit
    QString offset;

    KivFileListReq();

    // Body keys for the fields that hold a non-empty text.
    static QVariantMap createFileListReqDict(const KivFileListReq& req);
};
