/*
 * Builds the static address body with its five keys fixed. orEmpty() turns a null field into "",
 * so a cleared field still sends its key with an empty text.
 */
#include "api/records/KivStaticipSetReq.h"

KivStaticipSetReq::KivStaticipSetReq()
    : ipAddress("")
    , subnetMask("")
    , defGateway("")
    , dns("")
    , dns_b("") {}

namespace {
QString orEmpty(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

QVariantMap KivStaticipSetReq::createStaticipSetReqDict(const KivStaticipSetReq& req) {
    return {
        {"ip_address", orEmpty(req.ipAddress)},
        {"subnet_mask", orEmpty(req.subnetMask)},
        {"default_gateway", orEmpty(req.defGateway)},
        {"dns", orEmpty(req.dns)},
        {"dns_b", orEmpty(req.dns_b)},
    };
}
