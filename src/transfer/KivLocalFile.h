#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// A file or folder with a place on the phone: a finished transfer in the
// record store's finished lists, or an entry of the local-file picker (which
// sets only the name, the phone path and the mark). Plain values; its owner
// decides which thread touches it.
class KivLocalFile {
public:
    QString fileRouterPath;                     // absent for a picker entry
    QString filePhonePath = QStringLiteral(""); // relative to the root folder, or an asset URL
    QString fileShortName = QStringLiteral("");
    QString startTime = QStringLiteral("");
    QString endTime = QStringLiteral("");
    quint64 fileSize = 0;
    bool isSelect = false;
    qint32 isDir = -1; // -1 not known, 0 a file, 1 a folder
    QString resid;     // the transfer record it came from

    // The root folder joined with filePhonePath, whatever that begins with.
    QString fullPathInPhone() const;
};

using KivLocalFilePtr = std::shared_ptr<KivLocalFile>;
