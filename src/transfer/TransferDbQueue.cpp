/*
 * Runs units of work on one SQLite connection behind a recursive lock, so a unit may start another
 * on its own thread while other threads wait. The statement helpers answer false on failure and
 * leave the cause in m_error; inDatabase() clears it before a unit and hands it to the caller
 * after a failed one. inTransaction() builds on inDatabase() and adds the begin, commit and
 * rollback.
 */
#include "transfer/TransferDbQueue.h"

#include "core/WeLog.h"
#include "platform/system/Timing.h"

#include <QSqlDriver>
#include <atomic>
#include <sqlite3.h>

namespace {

// Qt keeps connections by name for the whole process, and a second one under a name in use would
// replace the first. The counter is atomic so that queues opened on several threads still get
// different names.
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("TransferDb-%1").arg(++counter);
}

} // namespace

bool TransferDbQueue::Connection::failed(const QSqlError& error, const QString& sql) {
    WELOG("statement failed: %1 (%2) %3", error.text(), error.nativeErrorCode(), sql);
    m_error = error;
    return false;
}

// The reference points into the hash, and preparing another new statement may move the entries: be
// done with one statement before asking for the next.
QSqlQuery& TransferDbQueue::Connection::prepared(const QString& sql) {
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        // A statement that cannot be prepared stays unprepared: its run fails
        // and says why.
        query.prepare(sql);
        it = m_statements.insert(sql, query);
    }
    // A use that stopped before the last row leaves the statement active; it is reset here before
    // it is bound again.
    it->finish();
    return *it;
}

bool TransferDbQueue::Connection::run(QSqlQuery& query, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return failed(query.lastError(), query.lastQuery());
    return true;
}

// next() is false both after the last row and on an error; only the query's last error tells them
// apart.
bool TransferDbQueue::Connection::rowsEnded(const QSqlQuery& query) {
    if (query.lastError().isValid())
        return failed(query.lastError(), query.lastQuery());
    return true;
}

bool TransferDbQueue::Connection::run(const QString& sql) {
    QSqlQuery query(m_db);
    if (!query.exec(sql))
        return failed(query.lastError(), sql);
    return true;
}

std::optional<QVariantList> TransferDbQueue::Connection::values(const QString& sql,
                                                                const QVariantList& bound) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        failed(query.lastError(), sql);
        return std::nullopt;
    }
    if (!run(query, bound))
        return std::nullopt;
    QVariantList out;
    while (query.next())
        out.append(query.value(0));
    if (!rowsEnded(query))
        return std::nullopt;
    return out;
}

sqlite3* TransferDbQueue::Connection::handle() const {
    const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

TransferDbQueue::TransferDbQueue(QString path)
    : m_path(std::move(path))
    , m_name(nextConnectionName()) {}

std::unique_ptr<TransferDbQueue> TransferDbQueue::open(const QString& path) {
    std::unique_ptr<TransferDbQueue> queue(new TransferDbQueue(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), queue->m_name);
    db.setDatabaseName(path);
    if (!db.open()) {
        WELOG("open transfer database failed: %1", db.lastError().text());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(queue->m_name);
        return nullptr;
    }
    queue->m_connection.m_db = db;
    return queue;
}

TransferDbQueue::~TransferDbQueue() {
    std::lock_guard lock(m_lock);
    // The cached queries refer to the connection, so they go before it is closed, and the last
    // handle goes before its name is removed.
    m_connection.m_statements.clear();
    if (m_connection.m_db.isOpen())
        m_connection.m_db.close();
    m_connection.m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlError TransferDbQueue::inDatabase(const Unit& unit) {
    std::lock_guard lock(m_lock);
    // Another process may hold the file for a moment (a backup, a look at
    // it by hand): a statement waits that long for it before it fails busy.
    if (m_depth == 0) {
        if (sqlite3* handle = m_connection.handle())
            sqlite3_busy_timeout(handle, platform::Timing::ms(kBusyWaitMs));
    }
    ++m_depth;
    m_connection.m_error = QSqlError();
    const bool done = unit(m_connection);
    --m_depth;
    if (done)
        return QSqlError();
    return m_connection.m_error.isValid()
               ? m_connection.m_error
               : QSqlError(QString(), QStringLiteral("unit failed"), QSqlError::UnknownError);
}

QSqlError TransferDbQueue::inTransaction(const Unit& unit) {
    std::lock_guard lock(m_lock);
    // Under the lock, a depth above 0 means this thread is already inside a unit. SQLite does not
    // nest BEGIN, so the inner work joins the outer unit: it is rolled back only with an outer
    // transaction, and not at all under a plain unit.
    if (m_depth > 0)
        return inDatabase(unit);
    return inDatabase([&](Connection& connection) {
        // Prepared once like the unit's own statements: beginning and ending a
        // transaction costs as much as the statement between them.
        if (!connection.run(connection.prepared(QStringLiteral("BEGIN"))))
            return false;
        if (unit(connection) && connection.run(connection.prepared(QStringLiteral("COMMIT"))))
            return true;
        const QSqlError cause = connection.m_error;
        // After some failures SQLite has already ended the transaction; the
        // rollback then has nothing to undo and says so in the log.
        QSqlQuery& rollback = connection.prepared(QStringLiteral("ROLLBACK"));
        if (!rollback.exec())
            WELOG("rollback: %1", rollback.lastError().text());
        connection.m_error = cause;
        return false;
    });
}

// For example 522 (0x20A), a short read, becomes 10, SQLITE_IOERR. A missing or non-numeric code,
// as in "unit failed", gives 0.
int TransferDbQueue::resultCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}
