#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One connected device: an entry of the "list" of "terminal_status" and of
// "get_blacklist". A key the answer lacks leaves its field without a value
// (a null QString), not "".
class KivTerminalStatusResp {
public:
    QString name;
    QString time;      // connected for, in whole minutes
    QVariant transfer; // traffic in MB, a number as the router sent it; invalid when absent
    QString upload_speed;
    QString download_speed;
    QString limit_upload;
    QString limit_download;
    QString ctype; // "LAN" wired, anything else wireless
    QString ip;
    QString mac;
    QString can_internet;
    QString can_store_public;
    QString can_store_private;
    QString signal_value;
    QString logo_path;
    QString limit_enable;
    QString priority; // "1" high, "2" speed-limited, else ordinary

    // Every text "", no transfer.
    KivTerminalStatusResp();
    explicit KivTerminalStatusResp(const QVariantMap& dic);

    bool operator==(const KivTerminalStatusResp&) const = default;
};
