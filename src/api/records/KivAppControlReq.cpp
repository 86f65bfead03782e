/*
 * Turns an app control request into its body; all fields start empty and an empty field adds no
 * key, so callers fill in only what they want sent.
 */
#include "api/records/KivAppControlReq.h"

#include "api/records/RecordValue.h"

KivAppControlReq::KivAppControlReq()
    : appId("")
    , limitUpload("")
    , limitDownload("")
    , control("") {}

QVariantMap KivAppControlReq::createKivAppControlReqDict(const KivAppControlReq& req) {
    QVariantMap body;
    records::putIfNotEmpty(body, "app_id", req.appId);
    records::putIfNotEmpty(body, "limit_upload", req.limitUpload);
    records::putIfNotEmpty(body, "limit_download", req.limitDownload);
    records::putIfNotEmpty(body, "control", req.control);
    return body;
}
