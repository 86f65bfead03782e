#pragma once

#include "transfer/KivFileDownloadRecord.h"
#include "transfer/KivFileUploadRecord.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class TransferDbRows;

// The transfer database's schema and statements, and the mapping between its
// rows and the records. Rows are stored data: a reader takes whatever SQLite
// hands back (NULL, an integer, a real, a text or a blob in any column) and
// never fails.
namespace TransferRows {

// The schema version the tables below belong to.
inline constexpr const char* kSchemaVersion = "10";
// Both CREATE statements, separated by ";".
QString schema();
// Columns added to a table after its CREATE statement was fixed; a file
// without them gets them added, its rows kept.
struct AddedColumn {
    const char* table;
    const char* name;
    const char* type;
};
QList<AddedColumn> addedColumns();
QString addColumn(const AddedColumn& column);

QString selectDownloads();
QString selectUploads();
QString insertDownload();
QString insertUpload();
QString updateDownload();
QString updateUpload();
QString deleteDownload();
// Forgetting an unfinished upload and a finished one; they mean the same.
QString deleteUpload();
QString deleteFinishedUpload();
QString dropDownloads();
QString dropUploads();

// The values for the statements' markers, in marker order. Sizes and offsets
// are bound as 64-bit numbers, states and counters as 32-bit ones; an absent
// text binds NULL.
QVariantList downloadInsertValues(const KivFileDownloadRecord& record);
QVariantList downloadUpdateValues(const KivFileDownloadRecord& record);
QVariantList uploadInsertValues(const KivFileUploadRecord& record);
QVariantList uploadUpdateValues(const KivFileUploadRecord& record);

// The columns the readers take, as the tables name them.
QStringList downloadColumns();
QStringList uploadColumns();

// A record from a row of "SELECT *"; it has isSaveToDb set (downloads) and the
// sub-file maps only when the row's isDir is 1 (uploads). A column the row
// lacks reads as NULL. Null for a damaged row: a value that is not a number in
// a number column (read as 0, its sizes would make it finished), or a file's
// moved size outside 0..fileSize.
KivFileDownloadRecordPtr rsToDownloadRecord(const QSqlRecord& row);
KivFileUploadRecordPtr rsToUploadRecord(const QSqlRecord& row);

// The records of every row a "SELECT *" gives, in its order; a damaged row
// gives null.
QList<KivFileDownloadRecordPtr> downloadRecords(TransferDbRows& rows);
QList<KivFileUploadRecordPtr> uploadRecords(TransferDbRows& rows);

// Column values: NULL reads as no text and as 0, a real as its integer part
// (saturated). A text or blob in a number column is a number only when all of
// it is one (blanks around it aside); otherwise it reads as nothing.
QString textOf(const QVariant& value);
std::optional<qint64> int64Of(const QVariant& value);
std::optional<qint32> int32Of(const QVariant& value);

} // namespace TransferRows
