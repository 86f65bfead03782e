/*
 * Maps the setup record to its command body, one putIfNotEmpty() call for each field. An empty
 * field leaves its key out, so a setup without a dial-up account has no "account" key at all.
 */
#include "api/records/KivRouterInitSetReq.h"

#include "api/records/RecordValue.h"

KivRouterInitSetReq::KivRouterInitSetReq()
    : account("")
    , netWork_pwd("")
    , network_type("")
    , ip_address("")
    , subnet_mask("")
    , def_gateway("")
    , dns("")
    , name24("")
    , pwd24("")
    , name5("")
    , pwd5("")
    , router_name("")
    , admin_pwd("") {}

QVariantMap KivRouterInitSetReq::createRouterInitSetReqDict(const KivRouterInitSetReq& req) {
    // QVariantMap keeps its keys sorted, so the order of the calls below does not shape the body.
    QVariantMap body;
    records::putIfNotEmpty(body, "account", req.account);
    // Two passwords travel under similar keys: the dial-up one here as "i_password", the
    // administrator's below as "a_password".
    records::putIfNotEmpty(body, "i_password", req.netWork_pwd);
    records::putIfNotEmpty(body, "network_type", req.network_type);
    records::putIfNotEmpty(body, "ip_address", req.ip_address);
    records::putIfNotEmpty(body, "subnet_mask", req.subnet_mask);
    records::putIfNotEmpty(body, "default_gateway", req.def_gateway);
    records::putIfNotEmpty(body, "dns", req.dns);
    records::putIfNotEmpty(body, "name24g", req.name24);
    records::putIfNotEmpty(body, "name5g", req.name5);
    records::putIfNotEmpty(body, "password24g", req.pwd24);
    records::putIfNotEmpty(body, "password5g", req.pwd5);
    records::putIfNotEmpty(body, "router_name", req.router_name);
    records::putIfNotEmpty(body, "a_password", req.admin_pwd);
    return body;
}
