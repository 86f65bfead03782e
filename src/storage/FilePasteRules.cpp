/*
 * Turns lists of paths into the JSON text of a paste or delete request. Both builders collect an
 * array of items and leave the outer shape, which depends on the remote flag, to bodyOf.
 */
#include "storage/FilePasteRules.h"
#include "core/SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString bodyOf(const QJsonArray& items, bool remote) {
    const QJsonDocument doc =
        remote ? QJsonDocument(items) : QJsonDocument(QJsonObject{{QStringLiteral("list"), items}});
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

} // namespace

QString FilePasteRules::storedKey(Kind kind) {
    return kind == Move ? SettingsKeys::kBeingMoveFilePath : SettingsKeys::kBeingCopyFilePath;
}

QString FilePasteRules::samePathMessage(Kind kind) {
    return kind == Move ? QStringLiteral("file_move_error_same_path")
                        : QStringLiteral("file_copy_error_same_path");
}

FilePasteRules::Paste FilePasteRules::paste(const QStringList& stored, const QString& folder,
                                            bool remote) {
    Paste result;
    QJsonArray items;
    for (const QString& path : stored) {
        if (path == folder) {
            ++result.samePathToasts;
            // The size of the stored list decides, not what is left of it. A lone "/a" pasted into
            // "/a" ends here with a null body; "/a" and "/b" pasted into "/a" count one toast and
            // send only "/b".
            if (stored.size() < 2) {
                result.refused = true;
                return result;
            }
            continue;
        }
        items.append(QJsonObject{{QStringLiteral("from"), path}, {QStringLiteral("to"), folder}});
    }
    // An empty stored list is not refused: its body carries an empty array.
    result.body = bodyOf(items, remote);
    return result;
}

QString FilePasteRules::deleteBody(const QStringList& paths, bool remote) {
    QJsonArray items;
    for (const QString& path : paths)
        items.append(QJsonObject{{QStringLiteral("path"), path}});
    return bodyOf(items, remote);
}
