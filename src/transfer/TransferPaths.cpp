/*
 * Builds paths under the app's root folder and uses them to limit a removal to the download
 * folder: the target's parent is resolved first, then compared, and the resolved path is what gets
 * removed.
 */
#include "transfer/TransferPaths.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"

#include <QFileInfo>

QString appFolderJoin(const QString& component) {
    QString root = Env::sharedEnv().getAppFolderPrefix();
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    qsizetype start = 0;
    while (start < component.size() && component.at(start) == u'/')
        ++start;
    if (start == component.size())
        return root;
    return root + u'/' + component.mid(start);
}

bool removeInsideDownloadFolder(const QString& fullPath) {
    const QString component = Env::sharedEnv().getUserDownloadFolderComponent();
    const QString folder =
        component.isEmpty() ? QString() : QFileInfo(appFolderJoin(component)).canonicalFilePath();
    // The last component is not followed: removing a link removes the link.
    const QFileInfo target(fullPath);
    const QString name = target.fileName();
    const QString parent = QFileInfo(target.path()).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a missing folder or parent
    // refuses too. The added slashes keep a folder /a/down from matching a parent /a/downloads.
    if (folder.isEmpty() || parent.isEmpty() || name.isEmpty() || name == u"." || name == u".." ||
        !(parent + u'/').startsWith(folder + u'/')) {
        WELOG("not removed, outside the download folder: %1", fullPath);
        return false;
    }
    return KivFileUtils::removeFileAtPath(parent + u'/' + name);
}
