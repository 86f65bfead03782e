/*
 * Builds both thumbnail bodies from one record type. The two share quality, height and width; the
 * single form adds the path and the batch form adds the list, each ignoring the other's field.
 */
#include "api/records/KivBigImgReq.h"

#include "api/records/RecordValue.h"

KivBigImgReq::KivBigImgReq()
    : path("")
    , quality("")
    , height("")
    , width("") {}

QVariantMap KivBigImgReq::createKivBigImgReqDict(const KivBigImgReq& req) {
    QVariantMap body;
    records::putIfNotEmpty(body, "path", req.path);
    records::putIfNotEmpty(body, "quality", req.quality);
    records::putIfNotEmpty(body, "height", req.height);
    records::putIfNotEmpty(body, "width", req.width);
    return body;
}

QVariantMap KivBigImgReq::createKivBigImgListReqDict(const KivBigImgReq& req) {
    QVariantMap body;
    // An empty batch leaves "list" out instead of sending an empty array, in line with how
    // putIfNotEmpty() treats texts.
    if (!req.listArray.isEmpty())
        body.insert("list", req.listArray);
    records::putIfNotEmpty(body, "quality", req.quality);
    records::putIfNotEmpty(body, "height", req.height);
    records::putIfNotEmpty(body, "width", req.width);
    return body;
}
