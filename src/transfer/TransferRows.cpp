#include "transfer/TransferRows.h"

#include "transfer/TransferDbRows.h"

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

QList<AddedColumn> addedColumns() {
    // What a resumed upload must know of a block whose answer never came,
    // and, for a folder, of the files begun but not yet confirmed.
    return {{"UploadRecord", "blockInDoubt", "INTEGER"}, {"UploadRecord", "openSubFiles", "TEXT"}};
}

QString addColumn(const AddedColumn& column) {
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
        .arg(QLatin1String(column.table), QLatin1String(column.name), QLatin1String(column.type));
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
        "subFilesOffsetDictionary=?, server_ip =?, blockInDoubt=?, openSubFiles=? where resid=?");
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
            number32(f.blockInDoubt ? 1 : 0),
            record.getOpenSubFilesStr(),
            f.resid};
}

QString textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

namespace {

qint64 saturated(double d) {
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace

std::optional<qint64> int64Of(const QVariant& value) {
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
        if (std::isnan(d))
            return 0;
        return saturated(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = textOf(value).trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d))
            return saturated(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint32> int32Of(const QVariant& value) {
    const auto n = int64Of(value);
    if (!n)
        return std::nullopt;
    return qint32(std::clamp<qint64>(*n, std::numeric_limits<qint32>::min(),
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
    uBlockInDoubt,
    uOpenSubFiles,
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
                                                        "server_ip",
                                                        "blockInDoubt",
                                                        "openSubFiles"};

// Reads the number columns of one row and remembers whether each was a number.
class Numbers {
public:
    quint64 size(const QVariant& value) { return quint64(take(int64Of(value))); }
    qint32 int32(const QVariant& value) { return take(int32Of(value)); }
    bool allNumbers() const { return m_all; }

private:
    template <typename T> T take(const std::optional<T>& n) {
        m_all = m_all && n.has_value();
        return n.value_or(0);
    }
    bool m_all = true;
};

// No task moves a file past its size, and a size that is negative as
// stored is a huge one read back: a row that says so is damaged, and read as
// it stands it would count as finished. A folder's sizes are sums over
// listings that change between runs, and its state alone says it is done.
bool sizesInRange(qint32 isDir, quint64 moved, quint64 fileSize) {
    return isDir != 0 || moved <= fileSize;
}

// value(column) gives the row's value of that column.
template <typename Value> KivFileDownloadRecordPtr decodeDownload(const Value& value) {
    Numbers n;
    KivFileDownloadRecord::Fields f;
    f.resid = textOf(value(dResid));
    f.pathInRouter = textOf(value(dName));
    f.fileSize = n.size(value(dFileSize));
    f.downloadedSize = n.size(value(dDownloadedSize));
    f.beginDate = textOf(value(dBeginDate));
    f.endDate = textOf(value(dEndDate));
    f.pathInPhone = textOf(value(dDownloadUrl));
    f.fileStatus = n.int32(value(dFileStatus));
    f.fileType = n.int32(value(dFileType));
    f.fileFormat = textOf(value(dFileFormat));
    f.isDir = n.int32(value(dIsDir));
    f.sqNum = n.int32(value(dSqNum));
    f.isRemote = n.int32(value(dIsRemoteMode));
    f.macAddress = textOf(value(dMac));
    f.downloadingFilePathInRouter = textOf(value(dDownloadingFile));
    f.downloadingFileOffset = n.size(value(dDownloadingFileOffset));
    f.download_ip = textOf(value(dServerIp));
    f.isSaveToDb = true;
    if (!n.allNumbers() || !sizesInRange(f.isDir, f.downloadedSize, f.fileSize))
        return nullptr;
    auto record = std::make_shared<KivFileDownloadRecord>();
    record->setValues(std::move(f));
    return record;
}

template <typename Value> KivFileUploadRecordPtr decodeUpload(const Value& value) {
    Numbers n;
    KivFileUploadRecord::Fields f;
    f.tempPathInRouter = textOf(value(uDirName));
    f.resid = textOf(value(uResid));
    f.pathInPhone = textOf(value(uName));
    f.fileSize = n.size(value(uFileSize));
    f.uploadedSize = n.size(value(uUploadedSize));
    f.beginDate = textOf(value(uBeginDate));
    f.endDate = textOf(value(uEndDate));
    f.pathInRouter = textOf(value(uUploadUrl));
    f.fileStatus = n.int32(value(uFileStatus));
    f.format = textOf(value(uFormat));
    f.createTime = textOf(value(uCreateTime));
    f.isDir = n.int32(value(uIsDir));
    f.sqNum = n.int32(value(uSqNum));
    f.sqMax = n.int32(value(uSqMax));
    f.isRemoteMode = n.int32(value(uIsRemoteMode));
    f.macAddress = textOf(value(uMac));
    f.upload_ip = textOf(value(uServerIp));
    f.blockInDoubt = n.int32(value(uBlockInDoubt)) != 0;
    if (!n.allNumbers() || !sizesInRange(f.isDir, f.uploadedSize, f.fileSize))
        return nullptr;
    auto record = std::make_shared<KivFileUploadRecord>();
    const bool folder = f.isDir == 1;
    record->setValues(std::move(f));
    if (folder) {
        record->setSubFilesDicStr(textOf(value(uSubFilesOffsetDictionary)));
        record->setOpenSubFilesStr(textOf(value(uOpenSubFiles)));
    }
    return record;
}

// Each column of the readers' order looked up once per query, not per row.
template <typename Record, size_t N, typename Decode>
QList<std::shared_ptr<Record>> decodeRows(TransferDbRows& rows, const char* const (&names)[N],
                                          Decode decode) {
    std::array<int, N> at{};
    for (size_t i = 0; i < N; ++i)
        at[i] = rows.column(names[i]);
    QList<std::shared_ptr<Record>> records;
    while (rows.next()) {
        records.append(decode(
            [&](int column) { return at[column] < 0 ? QVariant() : rows.value(at[column]); }));
    }
    return records;
}

template <size_t N> QStringList columnNames(const char* const (&names)[N]) {
    QStringList out;
    for (const char* name : names)
        out.append(QLatin1String(name));
    return out;
}

} // namespace

QStringList downloadColumns() {
    return columnNames(kDownloadColumnNames);
}

QStringList uploadColumns() {
    return columnNames(kUploadColumnNames);
}

KivFileDownloadRecordPtr rsToDownloadRecord(const QSqlRecord& row) {
    return decodeDownload(
        [&](int column) { return row.value(QLatin1String(kDownloadColumnNames[column])); });
}

KivFileUploadRecordPtr rsToUploadRecord(const QSqlRecord& row) {
    return decodeUpload(
        [&](int column) { return row.value(QLatin1String(kUploadColumnNames[column])); });
}

QList<KivFileDownloadRecordPtr> downloadRecords(TransferDbRows& rows) {
    return decodeRows<KivFileDownloadRecord>(
        rows, kDownloadColumnNames, [](const auto& value) { return decodeDownload(value); });
}

QList<KivFileUploadRecordPtr> uploadRecords(TransferDbRows& rows) {
    return decodeRows<KivFileUploadRecord>(rows, kUploadColumnNames,
                                           [](const auto& value) { return decodeUpload(value); });
}

} // namespace TransferRows
