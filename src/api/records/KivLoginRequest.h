#pragma once

#include <QString>
#include <QVariantMap>

// The body of the cloud login. Every key goes every time.
class KivLoginRequest {
public:
    QString account;
    QString password; // already passed through the password encoding, never the typed text
    QString ttype;
    QString ostype;
    QString osversion;
    QString t_company;
    QString deviceId;
    QString mac;

    KivLoginRequest();

    // All eight keys, a field without a value as ""; deviceId goes as "deviceid".
    static QVariantMap createLoginReqDict(const KivLoginRequest& req);
};
