/*
 * Builds the login body as a fixed map, so no key depends on its value. The constructor starts
 * each text at "", and orEmpty() covers a field set to null afterwards, which would otherwise
 * enter the map as a null text.
 */
#include "api/records/KivLoginRequest.h"

KivLoginRequest::KivLoginRequest()
    : account("")
    , password("")
    , ttype("")
    , ostype("")
    , osversion("")
    , t_company("")
    , deviceId("")
    , mac("") {}

namespace {
QString orEmpty(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

QVariantMap KivLoginRequest::createLoginReqDict(const KivLoginRequest& req) {
    return {
        {"account", orEmpty(req.account)},     {"password", orEmpty(req.password)},
        {"ttype", orEmpty(req.ttype)},         {"ostype", orEmpty(req.ostype)},
        {"osversion", orEmpty(req.osversion)}, {"t_company", orEmpty(req.t_company)},
        {"deviceid", orEmpty(req.deviceId)},   {"mac", orEmpty(req.mac)},
    };
}
