#include "transfer/TransferPaths.h"

#include "core/Env.h"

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
