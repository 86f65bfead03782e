#pragma once

#include <QString>
#include <QVariantMap>

// A static WAN address; the body of "staticip_config".
class KivStaticipSetReq {
public:
    QString ipAddress;
    QString subnetMask;
    QString defGateway;
    QString dns;
    QString dns_b;

    KivStaticipSetReq();

    // All five keys every time; a field without a value goes as "".
    static QVariantMap createStaticipSetReqDict(const KivStaticipSetReq& req);
};
