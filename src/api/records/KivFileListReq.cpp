/*
 * Builds the listing body from five texts. An empty or null text leaves its key out, so a freshly
 * constructed record gives an empty map.
 */
#include "api/records/KivFileListReq.h"

#include "api/records/RecordValue.h"

KivFileListReq::KivFileListReq()
    : path("")
    , by("")
    , order("")
    , limit("")
    , offset("") {}

QVariantMap KivFileListReq::createFileListReqDict(const KivFileListReq& req) {
    QVariantMap body;
    records::putIfNotEmpty(body, "path", req.path);
    records::putIfNotEmpty(body, "by", req.by);
    records::putIfNotEmpty(body, "order", req.order);
    records::putIfNotEmpty(body, "limit", req.limit);
    records::putIfNotEmpty(body, "offset", req.offset);
    return body;
}
