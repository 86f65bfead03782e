#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class QDataStream;

// One file or folder of a listing answer. Numbers the router sends as JSON
// numbers are kept as their decimal text; a key the answer lacks leaves its
// field null.
class KivFileListResp {
public:
    QString path; // full router path; the last component is the name
    QString ctime;
    QString mtime;
    QString size;          // bytes
    QString isdir;         // leading whole number 1 for a folder
    QString file_number;   // entries of a folder
    bool isSelect = false; // the browser's multi-select mark, local only

    // Every text "".
    KivFileListResp();
    explicit KivFileListResp(const QVariantMap& dic);
    explicit KivFileListResp(const QJsonObject& dic);
    // Rebuilds an entry written by encodeWithCoder(). Damaged or foreign data
    // (a value that is not plain data, more than an entry holds) gives an entry
    // without values and leaves the stream's status other than Ok.
    explicit KivFileListResp(QDataStream& coder);

    // "path,ctime,mtime,size,isdir,file_number,isSelect(0/1)".
    QString description() const;

    // Writes the entry as a keyed record: the six texts under their names and
    // isSelect as 0 or 1 under "isSelect".
    void encodeWithCoder(QDataStream& coder) const;
};
