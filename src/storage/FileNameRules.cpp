/*
 * Tests a new name against four rules in turn and returns the message key of the first one broken.
 */
#include "storage/FileNameRules.h"

namespace {

// Characters the router's file systems refuse in a name.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|`");

} // namespace

QString FileNameRules::violation(const QString& name, qint64 isDir) {
    const bool folder = isDir == 1;
    const auto key = [folder](const char* suffix) {
        return QLatin1String(folder ? "folder_" : "file_") + QLatin1String(suffix);
    };
    if (name.isEmpty())
        return key("name_is_null");
    if (name.startsWith(u'.'))
        return key("name_prefix_is_point");
    // A name of exactly kMaxLength units passes; with 33 it is refused. A character outside the
    // basic plane counts as two.
    if (name.size() > kMaxLength)
        return key("name_more_than_32");
    for (const QChar c : name) {
        if (kForbidden.contains(c))
            return key("name_limit");
    }
    return QString();
}
