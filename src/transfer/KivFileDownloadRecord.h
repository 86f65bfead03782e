#pragma once

#include "transfer/RecordFields.h"
#include "transfer/TransferState.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>

// One download from the router's disks to the phone: a file, or a folder
// fetched file by file. The same object is shared by the record store, the
// download queue, the task that moves the bytes and the transfer list, so
// every holder sees one progress.
//
// Each accessor reads or writes its field whole, from any thread. A task holds
// monitor() around each block it moves, and the store holds it while it brings
// a listed record up to date, so those two never interleave.
class KivFileDownloadRecord {
public:
    struct Fields {
        QString resid = QStringLiteral("");
        QString pathInRouter = QStringLiteral("");
        quint64 fileSize = 0;
        quint64 downloadedSize = 0;
        QString beginDate = QStringLiteral("");
        QString endDate = QStringLiteral("");
        QString pathInPhone = QStringLiteral("");
        qint32 fileStatus = 0;
        qint32 fileType = 0;
        QString fileFormat = QStringLiteral("");
        qint32 isDir = 0;
        qint32 sqNum = 0;
        qint32 sqMax = 0;
        qint32 currentDownlIndex = 0;
        qint32 totalDownlNum = 0;
        qint32 isRemote = -1;
        QString macAddress = QStringLiteral("");
        QString download_ip; // none until the relay's data server is known
        QString downloadingFilePathInRouter = QStringLiteral("");
        quint64 downloadingFileOffset = 0;
        bool isSelect = false;
        bool isSaveToDb = false;
    };

    KivFileDownloadRecord() = default;
    KivFileDownloadRecord(const KivFileDownloadRecord&) = delete;
    KivFileDownloadRecord& operator=(const KivFileDownloadRecord&) = delete;

    // Takes every value of the other record but sqMax and isSelect.
    void updateValues(const KivFileDownloadRecord& other);
    // A new record with the values updateValues() takes; sqMax 0, isSelect false.
    std::shared_ptr<KivFileDownloadRecord> copy() const;

    // The application's root folder joined with pathInPhone; the file need not exist.
    QString fullPathInPhone() const;

    std::recursive_mutex& monitor() const { return m_monitor; }
    Fields values() const { return m_fields.snapshot(); }
    // Replaces every field at once.
    void setValues(Fields values) {
        m_fields.assign(std::move(values), [](Fields&, const Fields&) {});
    }

    VUZ_RECORD_FIELD(QString, resid, setResid)
    VUZ_RECORD_FIELD(QString, pathInRouter, setPathInRouter)
    VUZ_RECORD_FIELD(quint64, fileSize, setFileSize)
    VUZ_RECORD_FIELD(quint64, downloadedSize, setDownloadedSize)
    VUZ_RECORD_FIELD(QString, beginDate, setBeginDate)
    VUZ_RECORD_FIELD(QString, endDate, setEndDate)
    VUZ_RECORD_FIELD(QString, pathInPhone, setPathInPhone)
    VUZ_RECORD_FIELD(qint32, fileStatus, setFileStatus)
    VUZ_RECORD_FIELD(qint32, fileType, setFileType)
    VUZ_RECORD_FIELD(QString, fileFormat, setFileFormat)
    VUZ_RECORD_FIELD(qint32, isDir, setIsDir)
    VUZ_RECORD_FIELD(qint32, sqNum, setSqNum)
    VUZ_RECORD_FIELD(qint32, sqMax, setSqMax)
    VUZ_RECORD_FIELD(qint32, currentDownlIndex, setCurrentDownlIndex)
    VUZ_RECORD_FIELD(qint32, totalDownlNum, setTotalDownlNum)
    VUZ_RECORD_FIELD(qint32, isRemote, setIsRemote)
    VUZ_RECORD_FIELD(QString, macAddress, setMacAddress)
    VUZ_RECORD_FIELD(QString, download_ip, setDownload_ip)
    VUZ_RECORD_FIELD(QString, downloadingFilePathInRouter, setDownloadingFilePathInRouter)
    VUZ_RECORD_FIELD(quint64, downloadingFileOffset, setDownloadingFileOffset)
    VUZ_RECORD_FIELD(bool, isSelect, setIsSelect)
    VUZ_RECORD_FIELD(bool, isSaveToDb, setIsSaveToDb)

private:
    RecordFields<Fields> m_fields;
    mutable std::recursive_mutex m_monitor;
};

using KivFileDownloadRecordPtr = std::shared_ptr<KivFileDownloadRecord>;
