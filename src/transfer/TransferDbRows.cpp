/*
 * Reads a statement's rows straight through SQLite's C interface. The constructor prepares the
 * statement and binds its values, next() steps from row to row, and value(), text() and integer()
 * read the row it stands on. A failure is kept in m_error and ends the reading, so a statement
 * whose binding failed is not run. The statement is owned here, the connection only borrowed.
 */
#include "transfer/TransferDbRows.h"

#include <sqlite3.h>

TransferDbRows::TransferDbRows(sqlite3* db, const QString& sql, const QVariantList& bound)
    : m_db(db) {
    if (!m_db) {
        m_error = QSqlError(QString(), QStringLiteral("no connection"), QSqlError::ConnectionError);
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        fail("prepare");
        return;
    }
    // SQLite counts markers from 1, so bound.at(0) goes to marker 1.
    for (int i = 0; i < bound.size(); ++i) {
        const QVariant& value = bound.at(i);
        int rc = SQLITE_OK;
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            // The UTF-8 bytes are gone at the end of this case, before the first step, so SQLite
            // must take its own copy.
            rc = sqlite3_bind_text(m_statement, i + 1, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default:
            rc = value.isNull() ? sqlite3_bind_null(m_statement, i + 1) : SQLITE_MISMATCH;
        }
        if (rc != SQLITE_OK) {
            fail("bind");
            return;
        }
    }
}

TransferDbRows::~TransferDbRows() {
    sqlite3_finalize(m_statement);
}

void TransferDbRows::fail(const char* what) {
    // SQLite's message and code describe the connection's latest call, so they are read before
    // another one is made. The extended code is stored as text, a form
    // TransferDbQueue::resultCode() can read.
    m_error = QSqlError(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(m_db)),
                        QSqlError::StatementError, QString::number(sqlite3_extended_errcode(m_db)));
}

int TransferDbRows::column(const char* name) const {
    if (!m_statement)
        return -1;
    for (int i = 0, n = sqlite3_column_count(m_statement); i < n; ++i) {
        if (qstrcmp(sqlite3_column_name(m_statement, i), name) == 0)
            return i;
    }
    return -1;
}

// False means the end or a failure, which m_error tells apart. Stop there: stepping a finished
// statement again would start it over.
bool TransferDbRows::next() {
    if (!m_statement || m_error.isValid())
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail("step");
    return false;
}

QVariant TransferDbRows::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT: {
        // The pointer holds only until the next step, so the text is copied out. The length is
        // asked after the text, so it counts UTF-8 bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(blob, sqlite3_column_bytes(m_statement, column)));
    }
    default:
        return QVariant();
    }
}

std::optional<QString> TransferDbRows::text(int column) const {
    if (sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

// Nothing is converted: the text "12" or a NULL gives nothing, while a stored 0 gives 0.
std::optional<qint64> TransferDbRows::integer(int column) const {
    if (sqlite3_column_type(m_statement, column) != SQLITE_INTEGER)
        return std::nullopt;
    return sqlite3_column_int64(m_statement, column);
}
