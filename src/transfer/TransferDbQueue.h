#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;

// The one way to a transfer database file: one SQLite connection guarded by
// one lock. A unit of work runs on its caller's thread while that thread holds
// the lock, so units run one at a time, each to its end, and a caller waits
// until its own has run. A unit is either a plain use of the database or a
// transaction, which is rolled back when the unit fails.
//
// Units only run statements. They never take another lock and never wait on
// the network, so nobody ever waits for this lock behind network I/O; the
// record store files what it read after its unit has ended for that reason. A
// unit may hand in another unit: it runs at once, as part of the first.
class TransferDbQueue {
public:
    // What a unit works with: the open database and its prepared statements,
    // kept for the life of the connection.
    class Connection {
    public:
        QSqlDatabase& database() { return m_db; }
        // The statement prepared once; its earlier bindings are replaced by
        // the caller's.
        QSqlQuery& prepared(const QString& sql);
        // Binds the values in marker order and runs the statement; false, with
        // a log line, when it fails: the unit's failure is then the
        // statement's error.
        bool run(QSqlQuery& query, const QVariantList& values = {});
        // False, with a log line, when reading the statement's rows stopped at
        // an error rather than at their end.
        bool rowsEnded(const QSqlQuery& query);
        // A statement run once (schema work, pragmas).
        bool run(const QString& sql);
        // The first column of every row of a statement run once with the
        // values bound; nothing when it fails.
        std::optional<QVariantList> values(const QString& sql, const QVariantList& bound = {});
        // SQLite's own connection, for reading many rows (TransferDbRows).
        sqlite3* handle() const;
        // Logs the error of the statement and makes it the unit's failure; false.
        bool failed(const QSqlError& error, const QString& sql);

    private:
        friend class TransferDbQueue;

        QSqlDatabase m_db;
        QHash<QString, QSqlQuery> m_statements;
        QSqlError m_error;
    };
    // True when the unit's work is done; false fails the unit.
    using Unit = std::function<bool(Connection&)>;

    // Opens (and creates) the file; null when it cannot be opened, for
    // instance while its folder does not exist. ":memory:" opens a database
    // that lives as long as the queue.
    static std::unique_ptr<TransferDbQueue> open(const QString& path);
    ~TransferDbQueue();
    TransferDbQueue(const TransferDbQueue&) = delete;
    TransferDbQueue& operator=(const TransferDbQueue&) = delete;

    QString path() const { return m_path; }

    // How long a unit's statement waits for a lock another connection holds.
    static constexpr int kBusyWaitMs = 5000;

    // Each answers the error that failed the unit; an invalid error (no type)
    // when it ran through.
    QSqlError inDatabase(const Unit& unit);
    // Begun before the unit, committed after it; rolled back when the unit or
    // the commit fails.
    QSqlError inTransaction(const Unit& unit);

    // SQLite's primary result code of an error (its extended bits dropped); 0
    // for an error that did not come from SQLite.
    static int resultCode(const QSqlError& error);

private:
    explicit TransferDbQueue(QString path);

    const QString m_path;
    const QString m_name;
    std::recursive_mutex m_lock;
    int m_depth = 0; // units running on the lock's holder, the outer one counted
    Connection m_connection;
};
