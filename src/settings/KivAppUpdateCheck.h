#pragma once

#include "api/records/KivAppGradeResp.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

// Whether a newer phone application is published, from the store's lookup
// answer and the cloud's version file, and how insistently to say so. Plain
// functions shared by the settings menu and the update screen.
class KivAppUpdateCheck {
public:
    KivAppUpdateCheck() = delete;

    // The level of the version file that makes an update compulsory.
    static constexpr const char* kCompulsoryLevel = "0";

    // A fresh record from the store's answer: only an HTTP 200 JSON object
    // whose "results" is a non-empty array with an object first. version from
    // "version", size from "fileSizeBytes", desc from "releaseNotes" or, when
    // that is absent, "description". None for anything else.
    static std::optional<KivAppGradeResp> fromStoreAnswer(int httpStatus, const QByteArray& answer);

    // The version file's answer completes the record: with HTTP 200, level and
    // levelVersion from the file (both none when it cannot be read); any other
    // status leaves them.
    static void applyVersionFile(KivAppGradeResp& grade, int httpStatus, const QByteArray& data);

    // The installed application's version.
    static QString installedVersion();
    // The store's version is newer than the installed one.
    static bool needUpAppVer(const std::optional<KivAppGradeResp>& grade, const QString& installed);

    enum class Alert { None, Optional, Compulsory };
    // None without a newer version; compulsory when the version file's level
    // is "0" and its version is not older than the store's; else optional.
    static Alert alertFor(const std::optional<KivAppGradeResp>& grade, const QString& installed);

    // Whether the optional alert for this store version is still due in this
    // run of the app (the life of its delegate, run): once it has shown, every
    // later menu of the run checks again but leaves the alert out. Marks it shown.
    static bool takeOptionalAlert(const QString& version, const QObject* run);

    // The package size in megabytes with one decimal and the unit ("15.0MB");
    // an absent or non-numeric size reads as 0.
    static QString sizeText(const QString& bytes);
};
