#pragma once

#include <QString>
#include <QVariantMap>

// One connected device's name, speed limits and access switches; the body of
// "privilege". Screens reuse one record, so values set for an earlier command
// stay and go again unless cleared.
class KivTerminalSetReq {
public:
    QString name;
    QString mac; // names the device the command acts on
    QString limit_upload;
    QString limit_downl;
    QString can_internet;      // "1" / "0"
    QString can_store_public;  // "1" / "0"
    QString can_store_private; // "1" / "0"

    KivTerminalSetReq();

    // Body keys for the fields that hold a non-empty text.
    static QVariantMap createTerminalSetReqDict(const KivTerminalSetReq& req);
};
