/*
 * Builds the device command from the fields that hold a text. Only an empty text is left out: a
 * switch set to "0" is sent and turns up in the body, while "" leaves that switch unmentioned.
 */
#include "api/records/KivTerminalSetReq.h"

#include "api/records/RecordValue.h"

KivTerminalSetReq::KivTerminalSetReq()
    : name("")
    , mac("")
    , limit_upload("")
    , limit_downl("")
    , can_internet("")
    , can_store_public("")
    , can_store_private("") {}

QVariantMap KivTerminalSetReq::createTerminalSetReqDict(const KivTerminalSetReq& req) {
    QVariantMap body;
    records::putIfNotEmpty(body, "name", req.name);
    records::putIfNotEmpty(body, "mac", req.mac);
    records::putIfNotEmpty(body, "limit_upload", req.limit_upload);
    // The key is spelled in full, unlike the field limit_downl.
    records::putIfNotEmpty(body, "limit_download", req.limit_downl);
    records::putIfNotEmpty(body, "can_internet", req.can_internet);
    records::putIfNotEmpty(body, "can_store_private", req.can_store_private);
    records::putIfNotEmpty(body, "can_store_public", req.can_store_public);
    return body;
}
