#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The rows of one query read through SQLite itself rather than through query
// objects. A load reads every column of thousands of rows; this way each
// value is made once, straight from the row, and texts are decoded by Qt.
// The statement lives as long as the reader; the caller holds the
// connection's lock meanwhile.
class TransferDbRows {
public:
    // Prepares the statement on the connection and binds the values in marker
    // order (texts, integers, or NULL for an invalid value).
    TransferDbRows(sqlite3* db, const QString& sql, const QVariantList& bound);
    ~TransferDbRows();
    TransferDbRows(const TransferDbRows&) = delete;
    TransferDbRows& operator=(const TransferDbRows&) = delete;

    // The index of the named column; -1 when the rows have none.
    int column(const char* name) const;
    // Moves to the next row; false at the end and at an error.
    bool next();
    // A value of the current row: NULL as an invalid value, integers as
    // qlonglong, reals as double, texts as QString, blobs as QByteArray.
    QVariant value(int column) const;
    // The two common cases without a QVariant between: a text value's text,
    // an integer's number. Nothing for a value of another type, which value()
    // then reads.
    std::optional<QString> text(int column) const;
    std::optional<qint64> integer(int column) const;
    // Invalid while nothing went wrong.
    QSqlError error() const { return m_error; }

private:
    void fail(const char* what);

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    QSqlError m_error;
};
