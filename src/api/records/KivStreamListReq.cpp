/*
 * Builds the stream list body from four texts, leaving out the key of an empty one; a fresh record
 * therefore gives an empty map.
 */
#include "api/records/KivStreamListReq.h"

#include "api/records/RecordValue.h"

KivStreamListReq::KivStreamListReq()
    : type("")
    , start("")
    , limit("")
    , task_id("") {}

QVariantMap KivStreamListReq::createKivStreamListReqDict(const KivStreamListReq& req) {
    QVariantMap body;
    records::putIfNotEmpty(body, "type", req.type);
    records::putIfNotEmpty(body, "start", req.start);
    records::putIfNotEmpty(body, "limit", req.limit);
    records::putIfNotEmpty(body, "task_id", req.task_id);
    return body;
}
