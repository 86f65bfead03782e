#pragma once

#include <QString>
#include <QVariantMap>

// What the user entered in the first-time setup; the body of "router_init_config".
class KivRouterInitSetReq {
public:
    QString account;      // dial-up account, "" without dial-up
    QString netWork_pwd;  // dial-up password
    QString network_type; // "0" dial-up, "1" none
    QString ip_address;
    QString subnet_mask;
    QString def_gateway;
    QString dns;
    QString name24;
    QString pwd24;
    QString name5;
    QString pwd5;
    QString router_name;
    QString admin_pwd; // lower-case hex MD5 of the new administrator password, never the clear text

    KivRouterInitSetReq();

    // Body keys for the fields that hold a non-empty text; values go as they are.
    static QVariantMap createRouterInitSetReqDict(const KivRouterInitSetReq& req);
};
