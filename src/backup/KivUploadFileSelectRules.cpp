/*
 * Works out the picker's choices from the strings it is given and keeps no state between calls.
 * Both path functions first cut the path into the folders below the download folder; a path
 * outside it yields no bar parts and comes back unchanged as a destination. The caller says
 * whether an entry is a folder, and that answer outranks the name's ending.
 */
#include "backup/KivUploadFileSelectRules.h"

#include "core/Env.h"

#include <QFileInfo>
#include <optional>

namespace {

// The folders of path below the download folder; nullopt outside it.
std::optional<QStringList> partsBelow(const QString& path, const QString& downloadFolder) {
    if (path.isEmpty() || downloadFolder.isEmpty())
        return std::nullopt;
    if (path == downloadFolder)
        return QStringList();
    // The closing slash keeps a sibling out: with /a/download as the folder, /a/download2/x does
    // not match.
    const QString prefix = downloadFolder.endsWith(u'/') ? downloadFolder : downloadFolder + u'/';
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
}

} // namespace

QStringList KivUploadFileSelectRules::handleFilePath(const QString& path,
                                                     const QString& downloadFolder) {
    const auto parts = partsBelow(path, downloadFolder);
    if (!parts)
        return {};
    return QStringList{kRootPart} + *parts;
}

QString KivUploadFileSelectRules::pathForTag(const QString& path, const QString& downloadFolder,
                                             int tag) {
    const auto parts = partsBelow(path, downloadFolder);
    if (!parts || parts->isEmpty())
        return path;
    // For /d/a/b under /d, tag 1000 gives /d, 1001 gives /d/a and 1002 the whole path, while 1003
    // lies past the two parts and returns path.
    const int depth = tag - kPartTagBase;
    if (depth < 0 || depth > parts->size())
        return path;
    QString out = downloadFolder;
    for (int i = 0; i < depth; ++i)
        out += u'/' + parts->at(i);
    return out;
}

KivUploadFileSelectRules::Opening
KivUploadFileSelectRules::openingFor(bool isFolder, const QString& fileShortName) {
    if (isFolder)
        return Opening::Folder;
    if (Env::isPictureFilePath(fileShortName) || Env::isDocumentFilePath(fileShortName))
        return Opening::Preview;
    if (Env::isVideoFilePath(fileShortName) || Env::isAudioFilePath(fileShortName))
        return Opening::Player;
    return Opening::Nothing;
}

platform::MediaPlayerOptions KivUploadFileSelectRules::playerOptions(const QString& fullPath,
                                                                     bool isPhone) {
    platform::MediaPlayerOptions options;
    if (QFileInfo(fullPath).suffix() == u"wmv")
        options.minBufferedSeconds = kMinBufferedSecondsWmv;
    if (isPhone)
        options.deinterlace = false;
    return options;
}
