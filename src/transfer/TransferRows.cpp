#include "transfer/TransferRows.h"

#include "api/records/RecordValue.h"

#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

namespace TransferRows {

QString schema() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS UploadRecord (dirName TEXT, resid TEXT, name TEXT, fileSize "
        "INTEGER, uploadedSize INTEGER, beginDate TEXT, endDate TEXT, uploadUrl TEXT, fileStatus "
        "INTEGER, format TEXT, createTime TEXT, isDir INTEGER, sqNum INTEGER, sqMax INTEGER, "
        "isRemoteMode INTEGER, mac TEXT, subFilesOffsetDictionary TEXT,server_ip TEXT);CREATE "
        "TABLE IF NOT EXISTS DownloadRecord (resid TEXT, name, fileSize INTEGER, downloadedSize "
        "INTEGER, beginDate TEXT,endDate TEXT, downloadUrl TEXT, fileStatus INTEGER, fileType "
        "INTEGER, fileFormat TEXT, isDir INTEGER, sqNum INTEGER, isRemoteMode INTEGER, mac TEXT, "
        "downloadingFile TEXT, downloadingFileOffset INTEGER,server_ip TEXT)");
}

QString selectDownloads() {
    return QStringLiteral("SELECT * FROM DownloadRecord WHERE mac=? AND isRemoteMode=? ORDER BY "
                          "endDate DESC, beginDate DESC");
}

QString selectUploads() {
    return QStringLiteral("SELECT * FROM UploadRecord WHERE mac=? AND isRemoteMode=? ORDER BY "
                          "endDate DESC, beginDate DESC");
}

QString insertDownload() {
    return QStringLiteral(
        "insert into DownloadRecord "
        "(resid,name,fileSize,downloadedSize,beginDate,endDate,downloadUrl,fileStatus,fileType,"
        "fileFormat,isDir,sqNum,isRemoteMode,mac,downloadingFile,downloadingFileOffset) values "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
}

QString insertUpload() {
    return QStringLiteral(
        "insert into UploadRecord "
        "(resid,name,uploadUrl,dirName,fileSize,uploadedSize,beginDate,endDate,fileStatus,format,"
        "createTime,isDir,sqNum,sqMax,isRemoteMode,mac,subFilesOffsetDictionary) values "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
}

QString updateDownload() {
    return QStringLiteral(
        "update DownloadRecord set fileSize=?, downloadedSize=?, beginDate=?, endDate=?, "
        "fileStatus=?, fileType=?, fileFormat=?, isDir=?, sqNum=?, downloadingFile=?, "
        "downloadingFileOffset=? , server_ip =? WHERE resid =?");
}

QString updateUpload() {
    return QStringLiteral(
        "update UploadRecord set name=?, uploadUrl=?, dirName=?, fileSize=?, uploadedSize=?, "
        "beginDate=?, endDate=?, fileStatus=?, format=?, createTime=?, isDir=?, sqNum=?, sqMax=?, "
        "subFilesOffsetDictionary=?, server_ip =? where resid=?");
}

QString deleteDownload() {
    return QStringLiteral("delete from DownloadRecord where resid = ?");
}

QString deleteUpload() {
    return QStringLiteral("delete from UploadRecord where resid =?");
}

QString deleteFinishedUpload() {
    return QStringLiteral("delete from UploadRecord where resid = ?");
}

QString dropDownloads() {
    return QStringLiteral("drop table DownloadRecord");
}

QString dropUploads() {
    return QStringLiteral("drop table UploadRecord");
}

namespace {

QVariant size64(quint64 value) {
    // SQLite integers are signed; the bits round-trip through the cast.
    return QVariant(qlonglong(value));
}

QVariant number32(qint32 value) {
    return QVariant(int(value));
}

} // namespace

QVariantList downloadInsertValues(const KivFileDownloadRecord& record) {
    const auto f = record.values();
    return {f.resid,
            f.pathInRouter,
            size64(f.fileSize),
            size64(f.downloadedSize),
            f.beginDate,
            f.endDate,
            f.pathInPhone,
            number32(f.fileStatus),
            number32(f.fileType),
            f.fileFormat,
            number32(f.isDir),
            number32(f.sqNum),
            number32(f.isRemote),
            f.macAddress,
            f.downloadingFilePathInRouter,
            size64(f.downloadingFileOffset)};
}

QVariantList downloadUpdateValues(const KivFileDownloadRecord& record) {
    const auto f = record.values();
    return {size64(f.fileSize),
            size64(f.downloadedSize),
            f.beginDate,
            f.endDate,
            number32(f.fileStatus),
            number32(f.fileType),
            f.fileFormat,
            number32(f.isDir),
            number32(f.sqNum),
            f.downloadingFilePathInRouter,
            size64(f.downloadingFileOffset),
            f.download_ip,
            f.resid};
}

QVariantList uploadInsertValues(const KivFileUploadRecord& record) {
    const auto f = record.values();
    return {f.resid,
            f.pathInPhone,
            f.pathInRouter,
            f.tempPathInRouter,
            size64(f.fileSize),
            size64(f.uploadedSize),
            f.beginDate,
            f.endDate,
            number32(f.fileStatus),
            f.format,
            f.createTime,
            number32(f.isDir),
            number32(f.sqNum),
            number32(f.sqMax),
            number32(f.isRemoteMode),
            f.macAddress,
            record.getSubFilesDicStr()};
}

QVariantList uploadUpdateValues(const KivFileUploadRecord& record) {
    const auto f = record.values();
    return {f.pathInPhone,
            f.pathInRouter,
            f.tempPathInRouter,
            size64(f.fileSize),
            size64(f.uploadedSize),
            f.beginDate,
            f.endDate,
            number32(f.fileStatus),
            f.format,
            f.createTime,
            number32(f.isDir),
            number32(f.sqNum),
            number32(f.sqMax),
            record.getSubFilesDicStr(),
            f.upload_ip,
            f.resid};
}

QString columnText(const QSqlRecord& row, const QString& column) {
    const QVariant value = row.value(column);
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

qint64 columnInt64(const QSqlRecord& row, const QString& column) {
    const QVariant value = row.value(column);
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        return qint64(value.toULongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        if (std::isnan(d))
            return 0;
        if (d >= kLimit)
            return std::numeric_limits<qint64>::max();
        if (d <= -kLimit)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return records::leadingInt64(columnText(row, column));
    default:
        return 0;
    }
}

qint32 columnInt32(const QSqlRecord& row, const QString& column) {
    return qint32(std::clamp<qint64>(columnInt64(row, column), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

KivFileDownloadRecordPtr rsToDownloadRecord(const QSqlRecord& row) {
    auto record = std::make_shared<KivFileDownloadRecord>();
    record->setResid(columnText(row, QStringLiteral("resid")));
    record->setPathInRouter(columnText(row, QStringLiteral("name")));
    record->setFileSize(quint64(columnInt64(row, QStringLiteral("fileSize"))));
    record->setDownloadedSize(quint64(columnInt64(row, QStringLiteral("downloadedSize"))));
    record->setBeginDate(columnText(row, QStringLiteral("beginDate")));
    record->setEndDate(columnText(row, QStringLiteral("endDate")));
    record->setPathInPhone(columnText(row, QStringLiteral("downloadUrl")));
    record->setFileStatus(columnInt32(row, QStringLiteral("fileStatus")));
    record->setFileType(columnInt32(row, QStringLiteral("fileType")));
    record->setFileFormat(columnText(row, QStringLiteral("fileFormat")));
    record->setIsDir(columnInt32(row, QStringLiteral("isDir")));
    record->setSqNum(columnInt32(row, QStringLiteral("sqNum")));
    record->setIsRemote(columnInt32(row, QStringLiteral("isRemoteMode")));
    record->setMacAddress(columnText(row, QStringLiteral("mac")));
    record->setDownloadingFilePathInRouter(columnText(row, QStringLiteral("downloadingFile")));
    record->setDownloadingFileOffset(
        quint64(columnInt64(row, QStringLiteral("downloadingFileOffset"))));
    record->setDownload_ip(columnText(row, QStringLiteral("server_ip")));
    record->setIsSaveToDb(true);
    return record;
}

KivFileUploadRecordPtr rsToUploadRecord(const QSqlRecord& row) {
    auto record = std::make_shared<KivFileUploadRecord>();
    record->setTempPathInRouter(columnText(row, QStringLiteral("dirName")));
    record->setResid(columnText(row, QStringLiteral("resid")));
    record->setPathInPhone(columnText(row, QStringLiteral("name")));
    record->setFileSize(quint64(columnInt64(row, QStringLiteral("fileSize"))));
    record->setUploadedSize(quint64(columnInt64(row, QStringLiteral("uploadedSize"))));
    record->setBeginDate(columnText(row, QStringLiteral("beginDate")));
    record->setEndDate(columnText(row, QStringLiteral("endDate")));
    record->setPathInRouter(columnText(row, QStringLiteral("uploadUrl")));
    record->setFileStatus(columnInt32(row, QStringLiteral("fileStatus")));
    record->setFormat(columnText(row, QStringLiteral("format")));
    record->setCreateTime(columnText(row, QStringLiteral("createTime")));
    record->setIsDir(columnInt32(row, QStringLiteral("isDir")));
    record->setSqNum(columnInt32(row, QStringLiteral("sqNum")));
    record->setSqMax(columnInt32(row, QStringLiteral("sqMax")));
    record->setIsRemoteMode(columnInt32(row, QStringLiteral("isRemoteMode")));
    record->setMacAddress(columnText(row, QStringLiteral("mac")));
    record->setUpload_ip(columnText(row, QStringLiteral("server_ip")));
    if (record->isDir() == 1)
        record->setSubFilesDicStr(columnText(row, QStringLiteral("subFilesOffsetDictionary")));
    return record;
}

} // namespace TransferRows
