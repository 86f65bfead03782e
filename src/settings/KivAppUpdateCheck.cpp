/*
 * Builds an update record from two answers and derives the alert from it. fromStoreAnswer makes
 * the record, applyVersionFile then adds the level, and alertFor weighs both against the installed
 * version. The order matters, since the level can only be added to an existing record.
 * takeOptionalAlert alone keeps state between calls.
 */
#include "settings/KivAppUpdateCheck.h"

#include "api/records/RecordValue.h"
#include "core/CFormat.h"
#include "core/Env.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

std::optional<KivAppGradeResp> KivAppUpdateCheck::fromStoreAnswer(int httpStatus,
                                                                  const QByteArray& answer) {
    if (httpStatus != 200)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue results = doc.object().value(QLatin1String("results"));
    if (!results.isArray() || results.toArray().isEmpty() || !results.toArray().first().isObject())
        return std::nullopt;
    // Further results are ignored, even when the first lacks a version.
    const QVariantMap first = results.toArray().first().toObject().toVariantMap();
    KivAppGradeResp grade;
    grade.version = records::plainTextAt(first, QStringLiteral("version"));
    grade.size = records::plainTextAt(first, QStringLiteral("fileSizeBytes"));
    // Presence decides, not content: empty release notes are kept and do not fall back to the
    // description.
    grade.desc = first.contains(QStringLiteral("releaseNotes"))
                     ? records::plainTextAt(first, QStringLiteral("releaseNotes"))
                     : records::plainTextAt(first, QStringLiteral("description"));
    return grade;
}

void KivAppUpdateCheck::applyVersionFile(KivAppGradeResp& grade, int httpStatus,
                                         const QByteArray& data) {
    if (httpStatus != 200)
        return;
    const std::optional<KivAppGradeResp> file = KivAppGradeResp::parseXml(data);
    // An unreadable file clears both values, so a level from an earlier file cannot keep an update
    // compulsory.
    grade.level = file ? file->level : QString();
    grade.levelVersion = file ? file->version : QString();
}

QString KivAppUpdateCheck::installedVersion() {
    return QCoreApplication::applicationVersion();
}

bool KivAppUpdateCheck::needUpAppVer(const std::optional<KivAppGradeResp>& grade,
                                     const QString& installed) {
    // A result of -1 means the first version is the newer one.
    return grade && Env::upgradeCompare(grade->version, installed) == -1;
}

KivAppUpdateCheck::Alert KivAppUpdateCheck::alertFor(const std::optional<KivAppGradeResp>& grade,
                                                     const QString& installed) {
    if (!needUpAppVer(grade, installed))
        return Alert::None;
    // A result of 1 means the file is older than the store. With store 2.1.0 and file 2.0.0, level
    // "0" speaks of an earlier release, so the alert stays optional.
    const bool fileNotOlder = Env::upgradeCompare(grade->levelVersion, grade->version) != 1;
    return fileNotOlder && grade->level == QLatin1String(kCompulsoryLevel) ? Alert::Compulsory
                                                                           : Alert::Optional;
}

bool KivAppUpdateCheck::takeOptionalAlert(const QString& version, const QObject* run) {
    // Main thread only, as every menu is.
    static QPointer<const QObject> shownIn;
    static QSet<QString> shown;
    // Without a run there is nothing to tie the memory to: the alert is due and nothing is
    // recorded.
    if (!run)
        return true;
    // A different run starts with an empty set. The QPointer is null once the old run is
    // destroyed, so a new object at the same address still counts as new.
    if (shownIn != run) {
        shownIn = run;
        shown.clear();
    }
    if (shown.contains(version))
        return false;
    shown.insert(version);
    return true;
}

QString KivAppUpdateCheck::sizeText(const QString& bytes) {
    // 1048576 is 1024 * 1024, so 15728640 bytes give "15.0MB".
    const float megabytes = float(records::leadingDouble(bytes)) / 1048576.0f;
    return core::cformat("%0.1f", double(megabytes)) + QStringLiteral("MB");
}
