/*
 * Fills the login record from the answer map through plainTextAt(), which turns numbers and
 * booleans into text. A "router_online" sent as true is kept as "1", and one sent as null leaves
 * the field null.
 */
#include "api/records/KivloginResp.h"

#include "api/records/RecordValue.h"

KivloginResp::KivloginResp()
    : accessToken("")
    , secretKey("")
    , ttl("")
    , routerMac("")
    , routerName("")
    , routerOnline("")
    , portraitId("") {}

KivloginResp::KivloginResp(const QVariantMap& dic)
    : accessToken(records::plainTextAt(dic, "access_token"))
    , secretKey(records::plainTextAt(dic, "secret_key"))
    , ttl(records::plainTextAt(dic, "ttl"))
    , routerMac(records::plainTextAt(dic, "router_mac"))
    , routerName(records::plainTextAt(dic, "router_name"))
    , routerOnline(records::plainTextAt(dic, "router_online"))
    , portraitId(records::plainTextAt(dic, "portrait_id")) {}
