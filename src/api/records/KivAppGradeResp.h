#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

// The newest version of the phone application, from the store lookup and the
// cloud's version file. Fields without a value are null.
class KivAppGradeResp {
public:
    QString version;
    QString url;
    QString level;        // upgrade level from the version file
    QString levelVersion; // the version file's version, set by the settings screens
    QString size;
    QString time;
    QString desc;

    KivAppGradeResp() = default;
    // "version", "url", "level", "size", "time", "desc" as the dictionary holds them.
    explicit KivAppGradeResp(const QVariantMap& dic);

    // "[version,url,level,size,time,desc]".
    QString description() const;

    // Reads the version file: the root's children "version", "url", "level",
    // "size", "time" and "desc" set the fields of the same name (a later one
    // wins); other children are skipped. None for absent or empty bytes and for
    // a document that is not well-formed XML or has no root element.
    static std::optional<KivAppGradeResp> parseXml(const QByteArray& data);
};
