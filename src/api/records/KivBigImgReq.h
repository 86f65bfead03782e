#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// A thumbnail request: one picture ("generate") or a batch ("generate_list").
class KivBigImgReq {
public:
    QString path;           // the one picture of "generate"
    QVariantList listArray; // the batch: one {"path": router path} per picture
    QString quality;        // decimal texts
    QString height;
    QString width;

    KivBigImgReq();

    // "generate": path, quality, height, width, each when non-empty.
    static QVariantMap createKivBigImgReqDict(const KivBigImgReq& req);
    // "generate_list": the list when it holds entries, then quality, height and
    // width when non-empty; never "path".
    static QVariantMap createKivBigImgListReqDict(const KivBigImgReq& req);
};
