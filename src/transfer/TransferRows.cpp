/*
 * Holds the SQL text for the two transfer tables and converts between their rows and the record
 * objects. Going out, a Values function lists a record's fields in the order of its statement's
 * markers, so the two have to be changed together. Coming in, a query object's row or a
 * TransferDbRows reader is wrapped in an adapter with text() and number(), so one decode template
 * serves both. Numbers notes along the way whether a value failed to convert, and the decoder then
 * returns null. No statement is run here beyond decodeRows stepping its reader.
 */
#include "transfer/TransferRows.h"

#include "transfer/TransferDbRows.h"

#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace TransferRows {

// IF NOT EXISTS leaves a table that is already there as it is, so a column added to this text
// would not reach existing files; later columns go through addedColumns(). A table made from this
// text lacks those columns too and needs the same additions before updateUpload() can be prepared.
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

// Table and column names cannot be bound as values, so they are spliced into the text, as in ALTER
// TABLE UploadRecord ADD COLUMN blockInDoubt INTEGER. Rows already there read the new column as
// NULL, which the decoders take as 0 or no text.
QString addColumn(const AddedColumn& column) {
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
        .arg(QLatin1String(column.table), QLatin1String(column.name), QLatin1String(column.type));
}

// The markers take mac, then isRemoteMode. Dates are compared as text, and SQLite sorts NULL
// lowest, so with DESC the rows whose endDate is NULL come last, ordered among themselves by
// beginDate.
QString selectDownloads() {
    return QStringLiteral("SELECT * FROM DownloadRecord WHERE mac=? AND isRemoteMode=? ORDER BY "
                          "endDate DESC, beginDate DESC");
}

QString selectUploads() {
    return QStringLiteral("SELECT * FROM UploadRecord WHERE mac=? AND isRemoteMode=? ORDER BY "
                          "endDate DESC, beginDate DESC");
}

// server_ip is not among the columns, so a new row holds NULL there until updateDownload() writes
// it.
QString insertDownload() {
    return QStringLiteral(
        "insert into DownloadRecord "
        "(resid,name,fileSize,downloadedSize,beginDate,endDate,downloadUrl,fileStatus,fileType,"
        "fileFormat,isDir,sqNum,isRemoteMode,mac,downloadingFile,downloadingFileOffset) values "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
}

// Leaves server_ip, blockInDoubt and openSubFiles at NULL; updateUpload() is the statement that
// fills them.
QString insertUpload() {
    return QStringLiteral(
        "insert into UploadRecord "
        "(resid,name,uploadUrl,dirName,fileSize,uploadedSize,beginDate,endDate,fileStatus,format,"
        "createTime,isDir,sqNum,sqMax,isRemoteMode,mac,subFilesOffsetDictionary) values "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
}

// name, downloadUrl, mac and isRemoteMode keep their inserted values. The tables declare no unique
// key, so the change reaches every row with this resid.
QString updateDownload() {
    return QStringLiteral(
        "update DownloadRecord set fileSize=?, downloadedSize=?, beginDate=?, endDate=?, "
        "fileStatus=?, fileType=?, fileFormat=?, isDir=?, sqNum=?, downloadingFile=?, "
        "downloadingFileOffset=? , server_ip =? WHERE resid =?");
}

// Unlike the download update, this one rewrites the paths as well; mac and isRemoteMode stay as
// inserted. resid is the last marker here, though the first in the insert.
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

// For a download the name column takes pathInRouter and downloadUrl takes pathInPhone; uploads
// store the two the other way round. f is one copy of the fields, so later changes to the record
// do not reach the list.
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

// Here name takes pathInPhone, uploadUrl pathInRouter and dirName tempPathInRouter; decodeUpload
// has to undo exactly this pairing.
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

// Casting a double outside the qint64 range is undefined, so the ends are handled first. The
// largest qint64, 2^63 - 1, has no exact double, hence the limit 2^63 with >=. The cast cuts
// toward zero: 2.9 gives 2 and -2.9 gives -2. NaN passes both tests, so callers must have ruled it
// out.
qint64 saturated(double d) {
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace

// Tells 0 apart from nothing: NULL gives 0, while a value that cannot be read as a number gives
// nullopt, which makes the decoders return null for the row.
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
        // Whole numbers are tried first because a double holds 53 bits: 9007199254740993 read as a
        // double would come out one less. Text that fails here, such as 1.5e3, gets a second try
        // and gives 1500; 9223372036854775808 saturates to the largest qint64.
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
    // Clamped, since a plain cast would keep the low 32 bits: 4294967297 gives 2147483647 here
    // instead of 1.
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
// The order must match DownloadColumn, whose enumerators are the indexes into this array. Two
// names swapped would still compile and would put one column's values in another's field; a name
// too few would leave a null pointer at the end.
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
    // Undoes size64's cast. A stored -1 becomes 2^64 - 1, so as a file's moved size it fails
    // sizesInRange unless the size is just as large.
    quint64 size(const std::optional<qint64>& n) { return quint64(take(n)); }
    qint32 int32(const std::optional<qint64>& n) {
        return qint32(std::clamp<qint64>(take(n), std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()));
    }
    bool allNumbers() const { return m_all; }

private:
    qint64 take(const std::optional<qint64>& n) {
        // Once false it stays false, so the flag covers the whole row and can be tested once after
        // the last column. A missing number is read as 0 to let decoding go on.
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
    // A file with 120 of 100 bytes moved is refused; 100 of 100 and 0 of 0 pass. A nonzero isDir
    // skips the test.
    return isDir != 0 || moved <= fileSize;
}

// A row as the decoders read it: text(column) and number(column) of the
// readers' column order, with textOf's and int64Of's meaning.
template <typename Columns> KivFileDownloadRecordPtr decodeDownload(const Columns& c) {
    // Must be new for each row: its flag has no reset, so a shared one would turn the rows after a
    // damaged one into null as well.
    Numbers n;
    KivFileDownloadRecord::Fields f;
    f.resid = c.text(dResid);
    f.pathInRouter = c.text(dName);
    f.fileSize = n.size(c.number(dFileSize));
    f.downloadedSize = n.size(c.number(dDownloadedSize));
    f.beginDate = c.text(dBeginDate);
    f.endDate = c.text(dEndDate);
    f.pathInPhone = c.text(dDownloadUrl);
    f.fileStatus = n.int32(c.number(dFileStatus));
    f.fileType = n.int32(c.number(dFileType));
    f.fileFormat = c.text(dFileFormat);
    f.isDir = n.int32(c.number(dIsDir));
    f.sqNum = n.int32(c.number(dSqNum));
    f.isRemote = n.int32(c.number(dIsRemoteMode));
    f.macAddress = c.text(dMac);
    f.downloadingFilePathInRouter = c.text(dDownloadingFile);
    f.downloadingFileOffset = n.size(c.number(dDownloadingFileOffset));
    f.download_ip = c.text(dServerIp);
    f.isSaveToDb = true;
    if (!n.allNumbers() || !sizesInRange(f.isDir, f.downloadedSize, f.fileSize))
        return nullptr;
    auto record = std::make_shared<KivFileDownloadRecord>();
    record->setValues(std::move(f));
    return record;
}

template <typename Columns> KivFileUploadRecordPtr decodeUpload(const Columns& c) {
    Numbers n;
    KivFileUploadRecord::Fields f;
    f.tempPathInRouter = c.text(uDirName);
    f.resid = c.text(uResid);
    f.pathInPhone = c.text(uName);
    f.fileSize = n.size(c.number(uFileSize));
    f.uploadedSize = n.size(c.number(uUploadedSize));
    f.beginDate = c.text(uBeginDate);
    f.endDate = c.text(uEndDate);
    f.pathInRouter = c.text(uUploadUrl);
    f.fileStatus = n.int32(c.number(uFileStatus));
    f.format = c.text(uFormat);
    f.createTime = c.text(uCreateTime);
    f.isDir = n.int32(c.number(uIsDir));
    f.sqNum = n.int32(c.number(uSqNum));
    f.sqMax = n.int32(c.number(uSqMax));
    f.isRemoteMode = n.int32(c.number(uIsRemoteMode));
    f.macAddress = c.text(uMac);
    f.upload_ip = c.text(uServerIp);
    // A table without this column reads as 0, so false; a nonzero number counts as true.
    f.blockInDoubt = n.int32(c.number(uBlockInDoubt)) != 0;
    if (!n.allNumbers() || !sizesInRange(f.isDir, f.uploadedSize, f.fileSize))
        return nullptr;
    auto record = std::make_shared<KivFileUploadRecord>();
    // Read before the move below, after which f should not be used.
    const bool folder = f.isDir == 1;
    record->setValues(std::move(f));
    if (folder) {
        record->setSubFilesDicStr(c.text(uSubFilesOffsetDictionary));
        record->setOpenSubFilesStr(c.text(uOpenSubFiles));
    }
    return record;
}

// A record of a query object, each column by its name.
struct RecordColumns {
    const QSqlRecord& row;
    const char* const* names;
    QVariant value(int column) const { return row.value(QLatin1String(names[column])); }
    QString text(int column) const { return textOf(value(column)); }
    std::optional<qint64> number(int column) const { return int64Of(value(column)); }
};

// The current row of a reader, each column at the index looked up once per
// query. Texts and integers, nearly every value, are read without a QVariant.
template <size_t N> struct ReaderColumns {
    TransferDbRows& rows;
    // Maps a reader column to its index in the statement, -1 if the rows lack it. The initial
    // zeros would all mean the first column, so decodeRows fills it before the first decode.
    std::array<int, N> at{};
    QString text(int column) const {
        if (at[column] < 0)
            return QString();
        // Nothing here means the value is of another type, such as a number, a blob or NULL;
        // value() then reads it by textOf's rules.
        if (std::optional<QString> text = rows.text(at[column]))
            return *std::move(text);
        return textOf(rows.value(at[column]));
    }
    std::optional<qint64> number(int column) const {
        if (at[column] < 0)
            return 0;
        if (const std::optional<qint64> n = rows.integer(at[column]))
            return n;
        return int64Of(rows.value(at[column]));
    }
};

template <typename Record, size_t N, typename Decode>
QList<std::shared_ptr<Record>> decodeRows(TransferDbRows& rows, const char* const (&names)[N],
                                          Decode decode) {
    ReaderColumns<N> columns{rows};
    // Looked up once before the loop: with 20 upload columns and 1000 rows that is 20 lookups by
    // name instead of 20000.
    for (size_t i = 0; i < N; ++i)
        columns.at[i] = rows.column(names[i]);
    QList<std::shared_ptr<Record>> records;
    // next() also ends the loop at an error, so the list may be cut short; the caller has to look
    // at rows.error() to know. A damaged row is appended as null, so positions match the rows
    // read.
    while (rows.next())
        records.append(decode(columns));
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
    return decodeDownload(RecordColumns{row, kDownloadColumnNames});
}

KivFileUploadRecordPtr rsToUploadRecord(const QSqlRecord& row) {
    return decodeUpload(RecordColumns{row, kUploadColumnNames});
}

QList<KivFileDownloadRecordPtr> downloadRecords(TransferDbRows& rows) {
    // decodeDownload is a template and cannot be passed by its bare name; the generic lambda lets
    // the compiler choose the version for the 17-column reader.
    return decodeRows<KivFileDownloadRecord>(
        rows, kDownloadColumnNames, [](const auto& value) { return decodeDownload(value); });
}

QList<KivFileUploadRecordPtr> uploadRecords(TransferDbRows& rows) {
    return decodeRows<KivFileUploadRecord>(rows, kUploadColumnNames,
                                           [](const auto& value) { return decodeUpload(value); });
}

} // namespace TransferRows
