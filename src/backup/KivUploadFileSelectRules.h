#pragma once

#include "platform/media/MediaPlayerOptions.h"

#include <QString>
#include <QStringList>

// The local-file picker's decisions: the path bar's parts and where each of
// them leads, what a press on a row opens, and how the player is set up.
// Every path stays within the account's download folder.
class KivUploadFileSelectRules {
public:
    KivUploadFileSelectRules() = delete;

    static inline const QString kRootPart = QStringLiteral("download");
    static constexpr int kPartTagBase = 1000;
    static constexpr double kMinBufferedSecondsWmv = 5.0;

    // "download" and the folders below the download folder down to path; empty
    // for an empty path or one outside the download folder.
    static QStringList handleFilePath(const QString& path, const QString& downloadFolder);
    // The folder the path-bar button with that tag leads to: the download
    // folder and the first tag - 1000 folders of path below it. Outside the
    // download folder, at the folder itself, or for a tag past the parts: path.
    static QString pathForTag(const QString& path, const QString& downloadFolder, int tag);

    enum class Opening { Folder, Preview, Player, Nothing };
    // A folder is entered; pictures and documents are previewed; audio and
    // video are played; anything else does nothing. Kinds go by the name's ending.
    static Opening openingFor(bool isFolder, const QString& fileShortName);

    // A 5-second minimum buffer for a ".wmv" file (lower case only);
    // deinterlacing off on a phone.
    static platform::MediaPlayerOptions playerOptions(const QString& fullPath, bool isPhone);
};
