#pragma once

#include "platform/media/PhotoLibrary.h"
#include "transfer/RecordFields.h"
#include "transfer/TransferState.h"

#include <QMap>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <optional>

// One upload from the phone to the router's disks: a single file, a local
// folder or a photo album. Shared by the upload queue, the task that moves
// the bytes, the record store and the transfer list; every accessor reads or
// writes its field whole, from any thread, and monitor() keeps a block and a
// refresh by the store apart.
//
// A folder or album upload also keeps, per sub-file, how far the file has gone:
// the sub-file map, key the lower-case MD5 of the sub-file's phone path, value
// "<bytes accepted>+<the sub-file's resid>". Beside it, the sub-files begun
// and not yet confirmed by the router (open sub-files): the size each was
// begun with, the router's name for its partial file and whether a block of
// it may be at the router unanswered. Both maps have one lock of their own,
// held only while their entries are touched and never with another lock.
class KivFileUploadRecord {
public:
    struct Fields {
        QString resid = QStringLiteral("");
        // A path relative to the root folder beginning with "/", a
        // photo-library asset URL, or an album's name.
        QString pathInPhone = QStringLiteral("");
        QString pathInRouter = QStringLiteral("");
        // The router's name for the file while it is being received.
        QString tempPathInRouter = QStringLiteral("");
        quint64 fileSize = 0;
        quint64 uploadedSize = 0;
        QString beginDate = QStringLiteral("");
        QString endDate = QStringLiteral("");
        qint32 fileStatus = 0;
        QString format = QStringLiteral("");
        QString createTime = QStringLiteral("");
        qint32 isDir = 0;
        qint32 sqNum = 0;
        qint32 sqMax = 0;
        qint32 isRemoteMode = -1;
        QString fileShortName = QStringLiteral("");
        QString albumFolderName = QStringLiteral("");
        qint32 currentUploadIndex = 0;
        qint32 totalUploadNum = 0;
        QString macAddress = QStringLiteral("");
        QString upload_ip; // none until the relay's data server is known
        // A local block beyond uploadedSize may have reached the router
        // without its answer: the router is asked before anything is sent.
        bool blockInDoubt = false;
        bool isSelect = false;
        bool isAlbum = false;
        platform::AssetsGroupPtr group; // never stored
    };
    using SubFileMap = QMap<QString, QString>;
    struct OpenSubFile {
        quint64 fileSize = 0; // the size its blocks were sent for
        QString part;         // the router's name for its partial file; "" when none is known
        bool blockInDoubt = false;
        bool operator==(const OpenSubFile&) const = default;
    };
    using OpenSubFileMap = QMap<QString, OpenSubFile>;

    KivFileUploadRecord() = default;
    KivFileUploadRecord(const KivFileUploadRecord&) = delete;
    KivFileUploadRecord& operator=(const KivFileUploadRecord&) = delete;

    // Takes the other's values and a copy of its sub-file maps; keeps this
    // record's tempPathInRouter, isSelect, isAlbum and group.
    void updateValues(const KivFileUploadRecord& other);
    // A new record with the values updateValues() takes and a map of its own.
    std::shared_ptr<KivFileUploadRecord> copy() const;

    // The root folder joined with pathInPhone when that begins with "/";
    // otherwise (an asset URL, an album name) pathInPhone itself.
    QString fullPathInPhone() const;

    // The map as text: "key:value" entries joined by ","; empty without entries.
    QString getSubFilesDicStr() const;
    // Merges a text form into the map: entries that split into exactly two
    // parts at ":" replace their key, every other piece is skipped.
    void setSubFilesDicStr(const QString& text);
    // Stores the sub-file's uploadedSize and resid under its key.
    void setSubFileOffsetAndResid(const KivFileUploadRecord& subFile);
    // Gives the sub-file its stored uploadedSize and resid, or 0 and a new
    // resid when none is stored or the value is malformed.
    void getSubFileOffsetAndResid(KivFileUploadRecord& subFile) const;
    // Null when no map was made yet.
    std::optional<SubFileMap> subFilesDic() const;

    // The open sub-files as text, a JSON object keyed like the sub-file map
    // (sizes as decimal texts); empty without entries.
    QString getOpenSubFilesStr() const;
    // Replaces the open sub-files by those of a text form; entries that do
    // not read whole are skipped.
    void setOpenSubFilesStr(const QString& text);
    // The sub-file's open entry, if it was begun and not confirmed.
    std::optional<OpenSubFile> openSubFile(const KivFileUploadRecord& subFile) const;
    // Records the sub-file as begun: its fileSize, tempPathInRouter and blockInDoubt.
    void setOpenSubFile(const KivFileUploadRecord& subFile);
    // The router confirmed the sub-file whole.
    void closeSubFile(const KivFileUploadRecord& subFile);
    OpenSubFileMap openSubFiles() const;

    // Lower-case hexadecimal MD5 of the UTF-8 text; an absent text digests as "null".
    static QString md5(const QString& text);

    std::recursive_mutex& monitor() const { return m_monitor; }
    Fields values() const { return m_fields.snapshot(); }
    // Replaces every field at once.
    void setValues(Fields values) {
        m_fields.assign(std::move(values), [](Fields&, const Fields&) {});
    }

    VUZ_RECORD_FIELD(QString, resid, setResid)
    VUZ_RECORD_FIELD(QString, pathInPhone, setPathInPhone)
    VUZ_RECORD_FIELD(QString, pathInRouter, setPathInRouter)
    VUZ_RECORD_FIELD(QString, tempPathInRouter, setTempPathInRouter)
    VUZ_RECORD_FIELD(quint64, fileSize, setFileSize)
    VUZ_RECORD_FIELD(quint64, uploadedSize, setUploadedSize)
    VUZ_RECORD_FIELD(QString, beginDate, setBeginDate)
    VUZ_RECORD_FIELD(QString, endDate, setEndDate)
    VUZ_RECORD_FIELD(qint32, fileStatus, setFileStatus)
    VUZ_RECORD_FIELD(QString, format, setFormat)
    VUZ_RECORD_FIELD(QString, createTime, setCreateTime)
    VUZ_RECORD_FIELD(qint32, isDir, setIsDir)
    VUZ_RECORD_FIELD(qint32, sqNum, setSqNum)
    VUZ_RECORD_FIELD(qint32, sqMax, setSqMax)
    VUZ_RECORD_FIELD(qint32, isRemoteMode, setIsRemoteMode)
    VUZ_RECORD_FIELD(QString, fileShortName, setFileShortName)
    VUZ_RECORD_FIELD(QString, albumFolderName, setAlbumFolderName)
    VUZ_RECORD_FIELD(qint32, currentUploadIndex, setCurrentUploadIndex)
    VUZ_RECORD_FIELD(qint32, totalUploadNum, setTotalUploadNum)
    VUZ_RECORD_FIELD(QString, macAddress, setMacAddress)
    VUZ_RECORD_FIELD(QString, upload_ip, setUpload_ip)
    VUZ_RECORD_FIELD(bool, blockInDoubt, setBlockInDoubt)
    VUZ_RECORD_FIELD(bool, isSelect, setIsSelect)
    VUZ_RECORD_FIELD(bool, isAlbum, setIsAlbum)
    VUZ_RECORD_FIELD(platform::AssetsGroupPtr, group, setGroup)

private:
    void setSubFilesDic(std::optional<SubFileMap> map);
    void setOpenSubFiles(OpenSubFileMap map);

    RecordFields<Fields> m_fields;
    mutable std::recursive_mutex m_monitor;
    mutable std::mutex m_mapLock;
    std::optional<SubFileMap> m_subFilesDic;
    OpenSubFileMap m_openSubFiles;
};

using KivFileUploadRecordPtr = std::shared_ptr<KivFileUploadRecord>;
