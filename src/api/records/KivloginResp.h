#pragma once

#include <QString>
#include <QVariantMap>

// The cloud login answer as one record. The login screen and the application
// delegate read the answer keys themselves; this type stands for that answer.
class KivloginResp {
public:
    QString accessToken;
    QString secretKey;
    QString ttl;
    QString routerMac;
    QString routerName;
    QString routerOnline;
    QString portraitId;

    // Every field "".
    KivloginResp();
    // A key missing from the answer leaves its field null.
    explicit KivloginResp(const QVariantMap& dic);
};
