/*
 * Finds bundled files and the texts stored in them. localized picks the language tables to try and
 * loadTable fetches each one, reading it through resourcePath and parseStringTable on first use
 * and from a cache after that. The language flag is atomic and the cache is locked, so lookups may
 * run on several threads while the language changes.
 */
#include "platform/ui/Localized.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <atomic>
#include <memory>

namespace platform {

namespace {
std::atomic<bool> g_english{true};

using Table = QHash<QString, QString>;

// Accepts a path of plain names joined by single slashes. "a//b", "a/" and "a/../b" are refused
// because a part is empty or a dot name, which also keeps the joined path inside the folder it is
// appended to.
bool safeRelative(const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) ||
        relative.contains(QLatin1Char('\\')) || relative.contains(QChar(0)))
        return false;
    const auto parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

// The lock is held through reading and parsing, so two threads asking for the same table load it
// once. Callers get a shared pointer to a constant table and can search it after the lock is
// released.
std::shared_ptr<const Table> loadTable(const QString& language, const QString& table) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Table>> tables;
    static const QRegularExpression tableName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // The name becomes part of a file path and of the cache key, so other characters give an empty
    // table that is not cached.
    if (!tableName.match(table).hasMatch())
        return std::make_shared<const Table>();
    const QString id = language + QLatin1Char('/') + table;
    QMutexLocker lock(&mutex);
    auto it = tables.constFind(id);
    if (it != tables.constEnd())
        return *it;
    Table loaded;
    const QString path = resourcePath(QStringLiteral("strings/") + id + QStringLiteral(".json"));
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        loaded = parseStringTable(file.readAll());
    auto shared = std::make_shared<const Table>(std::move(loaded));
    // A file that is absent or unreadable is cached as an empty table as well, so it is not looked
    // for again in this run.
    tables.insert(id, shared);
    return shared;
}
} // namespace

QHash<QString, QString> parseStringTable(const QByteArray& json) {
    QHash<QString, QString> texts;
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry)
        if (entry.value().isString())
            texts.insert(entry.key(), entry.value().toString());
    return texts;
}

void setLanguageEnglish(bool english) {
    g_english = english;
}

bool isLanguageEnglish() {
    return g_english;
}

QString localized(const QString& key, const QString& table, const QString& defaultValue) {
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    if (!g_english) {
        const auto zh = loadTable(QStringLiteral("zh-Hans"), name);
        auto it = zh->constFind(key);
        // A key that is present with an empty text counts as found and does not fall through to
        // English.
        if (it != zh->constEnd())
            return *it;
    }
    const auto en = loadTable(QStringLiteral("en"), name);
    auto it = en->constFind(key);
    if (it != en->constEnd())
        return *it;
    // isNull rather than isEmpty: a caller passing "" gets "" back, while leaving the argument out
    // gives the key.
    return defaultValue.isNull() ? key : defaultValue;
}

QStringList localizedInEveryLanguage(const QString& key, const QString& table) {
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    QStringList texts;
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh-Hans")}) {
        const auto loaded = loadTable(language, name);
        auto it = loaded->constFind(key);
        if (it != loaded->constEnd() && !texts.contains(*it))
            texts.append(*it);
    }
    return texts;
}

QString resourcePath(const QString& relative) {
    if (!safeRelative(relative))
        return {};
    const QString fromEnv = qEnvironmentVariable("VUZ_RESOURCES");
    if (!fromEnv.isEmpty()) {
        const QString p = fromEnv + QLatin1Char('/') + relative;
        // Existence is tested per file, so the folder from the environment may hold just a few
        // replacements and the rest come from the later places.
        if (QFileInfo::exists(p))
            return p;
    }
    // applicationDirPath needs an application object; before there is one, this place is skipped.
    if (QCoreApplication::instance()) {
        const QString p =
            QCoreApplication::applicationDirPath() + QStringLiteral("/resources/") + relative;
        if (QFileInfo::exists(p))
            return p;
    }
    const QString p = QStringLiteral(":/") + relative;
    if (QFileInfo::exists(p))
        return p;
    return {};
}

} // namespace platform
