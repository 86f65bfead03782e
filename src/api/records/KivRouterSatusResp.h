#pragma once

#include <QString>
#include <QVariantMap>

// Router status as one record. The screens read the status answer directly;
// this type stands for that answer. A missing key leaves its field null.
class KivRouterSatusResp {
public:
    QString name;
    QString model;
    QString version;
    QString store;
    QString free;
    QString run_time;
    QString connect_terminal;
    QString network_status;
    QString upload_speed;
    QString download_speed;
    QString total_download;
    QString total_upload;
    QString lan_ip;
    QString wan_ip;
    QString has_5g;
    QString has_disk;
    QString has_wan;

    // Every field "".
    KivRouterSatusResp();
    explicit KivRouterSatusResp(const QVariantMap& dic);
};
