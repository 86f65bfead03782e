/*
 * Builds the router path for one uploaded item, checking the name before it is joined so that it
 * cannot lead out of the target folder.
 */
#include "backup/KivUploadTargetPath.h"

#include "core/WeLog.h"
#include "platform/ui/Localized.h"
#include "shell/KivRazAvIvUIOps.h"

bool KivUploadTargetPath::isSafeName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(u'\0'));
}

QString KivUploadTargetPath::join(const QString& target, const QString& name) {
    if (!isSafeName(name)) {
        WELOG("upload skipped, unsafe name: %1", name);
        return QString();
    }
    // Both "/a" and "/a/" with "b.mp4" give "/a/b.mp4".
    if (target.endsWith(u'/'))
        return target + name;
    return target + u'/' + name;
}

void KivUploadTargetPath::tellNamesRefused() {
    KivRazAvIvUIOps::showToastMessage(
        platform::localized(QStringLiteral("file_upload_names_refused")));
}
