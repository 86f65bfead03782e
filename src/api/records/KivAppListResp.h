#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One router app: installed on the router (an entry of "app_info"), offered by
// the cloud catalogue, or an installed app merged with its catalogue entry.
// Also builds the bodies of the install commands and names the icon's cache key.
class KivAppListResp {
public:
    QString name;
    QString app_id;
    QString app_version;     // installed version
    QString app_new_version; // catalogue version
    QString run_time;
    QString memory;
    QString cpu;
    QString thread;
    QString publish_date;
    QString package_name; // set only from an entry that names the app by "package_name"
    QString developer;
    QString summary;
    QString desc;
    QString logo_uid;
    QString app_download_uid;
    QString pkgPath; // from the "app_download" answer, sent by "app_setup"
    QString uploadSpeed;
    QString downloadSpeed;
    QString limitUpload;
    QString limitDownload;
    std::optional<double> appSize; // megabytes
    float appLevel = 0.0f;         // star rating
    bool canLimit = false;
    bool canUninstall = false;
    bool canStop = false;
    bool isRunning = false;
    bool hasNew = false; // the catalogue version is newer than the installed one
    bool is_user_ipk = false;
    bool isAppInstall = false; // opened from the installed list; flag of the install commands
    QString has_ios_client;
    QString has_wan;
    QString logo_path;
    QString autoinstall;

    KivAppListResp();

    // The record for a list entry. A key the entry has (any value, "" too) wins;
    // a key it lacks takes the merge record's field, else the initial value.
    // No entry: the merge record as it is (or a fresh record without one).
    // Both arguments are optional (null); neither is kept.
    static KivAppListResp initWithDicAndMergeObject(const QVariantMap* entry,
                                                    const KivAppListResp* merge);

    // A single number for a version text: the parts after the first point are
    // run together behind it (1.10.2 -> 1.102, 5 -> 5, "" -> 0). It does not
    // order versions: 1.10 would rank below 1.9. Use compareVersions() to order.
    static double versionValue(const QString& version);

    // Orders two versions part by part as whole numbers, the shorter one padded
    // with zeros (1.10 > 1.9, 1.2 == 1.2.0). A part counts by its leading digits,
    // 0 without any. Returns <0, 0 or >0 like a three-way comparison.
    static int compareVersions(const QString& a, const QString& b);

    // "app_setup": {"pkgpath"}.
    static QVariantMap createCloudAppSetupReqDict(const KivAppListResp& app);
    // "app_download": {"app_id", "app_download_uid", "version"}.
    static QVariantMap createKivAppSetupReqDict(const KivAppListResp& app, bool isFastSetup);
    // "cancel_app_download" and "cancel_app_setup": {"app_id", "version"}.
    static QVariantMap createKivAppCancelSetupReqDict(const KivAppListResp& app, bool isFastSetup);
    // "app_setup_progress": {"app_id", "version"}.
    static QVariantMap createKivAppSetupProgressReqDict(const KivAppListResp& app,
                                                        bool isFastSetup);

    // Cache key of the app's icon: logo_uid, else app_id + ".png" for an app_id
    // longer than 3 characters, else none (null).
    QString getIconId() const;
};
