#include "transfer/TransferRows.h"

#include "api/records/RecordValue.h"

#include <QVariant>
#include <algorithm>
#include <array>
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

QString textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

qint64 int64Of(const QVariant& value) {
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
        return records::leadingInt64(textOf(value));
    default:
        return 0;
    }
}

qint32 int32Of(const QVariant& value) {
    return qint32(std::clamp<qint64>(int64Of(value), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

namespace {

// The columns the readers take, in the order of the arrays below.
enum DownloadColumn {
    dResid,
    dName,
    dFileSize,
    dDownloadedSize,
    dBeginDate,
    dEndDate,
    dDownloadUrl,
    dFileStatus,
    dFileType,
    dFileFormat,
    dIsDir,
    dSqNum,
    dIsRemoteMode,
    dMac,
    dDownloadingFile,
    dDownloadingFileOffset,
    dServerIp,
    kDownloadColumns
};
const char* const kDownloadColumnNames[kDownloadColumns] = {
    "resid",        "name",       "fileSize",        "downloadedSize",
    "beginDate",    "endDate",    "downloadUrl",     "fileStatus",
    "fileType",     "fileFormat", "isDir",           "sqNum",
    "isRemoteMode", "mac",        "downloadingFile", "downloadingFileOffset",
    "server_ip"};

enum UploadColumn {
    uDirName,
    uResid,
    uName,
    uFileSize,
    uUploadedSize,
    uBeginDate,
    uEndDate,
    uUploadUrl,
    uFileStatus,
    uFormat,
    uCreateTime,
    uIsDir,
    uSqNum,
    uSqMax,
    uIsRemoteMode,
    uMac,
    uSubFilesOffsetDictionary,
    uServerIp,
    kUploadColumns
};
const char* const kUploadColumnNames[kUploadColumns] = {"dirName",
                                                        "resid",
                                                        "name",
                                                        "fileSize",
                                                        "uploadedSize",
                                                        "beginDate",
                                                        "endDate",
                                                        "uploadUrl",
                                                        "fileStatus",
                                                        "format",
                                                        "createTime",
                                                        "isDir",
                                                        "sqNum",
                                                        "sqMax",
                                                        "isRemoteMode",
                                                        "mac",
                                                        "subFilesOffsetDictionary",
                                                        "server_ip"};

// value(column) gives the row's value of that column.
template <typename Value> KivFileDownloadRecordPtr decodeDownload(const Value& value) {
    KivFileDownloadRecord::Fields f;
    f.resid = textOf(value(dResid));
    f.pathInRouter = textOf(value(dName));
    f.fileSize = quint64(int64Of(value(dFileSize)));
    f.downloadedSize = quint64(int64Of(value(dDownloadedSize)));
    f.beginDate = textOf(value(dBeginDate));
    f.endDate = textOf(value(dEndDate));
    f.pathInPhone = textOf(value(dDownloadUrl));
    f.fileStatus = int32Of(value(dFileStatus));
    f.fileType = int32Of(value(dFileType));
    f.fileFormat = textOf(value(dFileFormat));
    f.isDir = int32Of(value(dIsDir));
    f.sqNum = int32Of(value(dSqNum));
    f.isRemote = int32Of(value(dIsRemoteMode));
    f.macAddress = textOf(value(dMac));
    f.downloadingFilePathInRouter = textOf(value(dDownloadingFile));
    f.downloadingFileOffset = quint64(int64Of(value(dDownloadingFileOffset)));
    f.download_ip = textOf(value(dServerIp));
    f.isSaveToDb = true;
    auto record = std::make_shared<KivFileDownloadRecord>();
    record->setValues(std::move(f));
    return record;
}

template <typename Value> KivFileUploadRecordPtr decodeUpload(const Value& value) {
    KivFileUploadRecord::Fields f;
    f.tempPathInRouter = textOf(value(uDirName));
    f.resid = textOf(value(uResid));
    f.pathInPhone = textOf(value(uName));
    f.fileSize = quint64(int64Of(value(uFileSize)));
    f.uploadedSize = quint64(int64Of(value(uUploadedSize)));
    f.beginDate = textOf(value(uBeginDate));
    f.endDate = textOf(value(uEndDate));
    f.pathInRouter = textOf(value(uUploadUrl));
    f.fileStatus = int32Of(value(uFileStatus));
    f.format = textOf(value(uFormat));
    f.createTime = textOf(value(uCreateTime));
    f.isDir = int32Of(value(uIsDir));
    f.sqNum = int32Of(value(uSqNum));
    f.sqMax = int32Of(value(uSqMax));
    f.isRemoteMode = int32Of(value(uIsRemoteMode));
    f.macAddress = textOf(value(uMac));
    f.upload_ip = textOf(value(uServerIp));
    auto record = std::make_shared<KivFileUploadRecord>();
    const bool folder = f.isDir == 1;
    record->setValues(std::move(f));
    if (folder)
        record->setSubFilesDicStr(textOf(value(uSubFilesOffsetDictionary)));
    return record;
}

template <size_t N> QList<QVariantList> rowValues(QSqlQuery& query, const char* const (&names)[N]) {
    std::array<int, N> at{};
    const QSqlRecord shape = query.record();
    for (size_t i = 0; i < N; ++i)
        at[i] = shape.indexOf(QLatin1String(names[i]));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList values;
        values.reserve(qsizetype(N));
        for (const int column : at)
            values.append(column < 0 ? QVariant() : query.value(column));
        rows.append(std::move(values));
    }
    return rows;
}

auto fromList(const QVariantList& values) {
    return
        [&values](int column) { return column < values.size() ? values.at(column) : QVariant(); };
}

} // namespace

KivFileDownloadRecordPtr rsToDownloadRecord(const QSqlRecord& row) {
    return decodeDownload(
        [&](int column) { return row.value(QLatin1String(kDownloadColumnNames[column])); });
}

KivFileUploadRecordPtr rsToUploadRecord(const QSqlRecord& row) {
    return decodeUpload(
        [&](int column) { return row.value(QLatin1String(kUploadColumnNames[column])); });
}

QList<QVariantList> downloadRowValues(QSqlQuery& query) {
    return rowValues(query, kDownloadColumnNames);
}

QList<QVariantList> uploadRowValues(QSqlQuery& query) {
    return rowValues(query, kUploadColumnNames);
}

KivFileDownloadRecordPtr downloadFromValues(const QVariantList& values) {
    return decodeDownload(fromList(values));
}

KivFileUploadRecordPtr uploadFromValues(const QVariantList& values) {
    return decodeUpload(fromList(values));
}

} // namespace TransferRows
