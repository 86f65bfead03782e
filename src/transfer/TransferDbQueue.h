#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

// The one way to a transfer database file: one SQLite connection (in WAL
// mode) owned by a thread of its own, which runs the units handed to it one
// after the other while each caller waits for its unit to end. A unit runs
// either as a plain use of the database or inside a transaction.
//
// Units must not take a lock that a waiting caller may hold while it hands in
// a unit; the record store keeps its list locks out of the queue for that
// reason. A unit may hand in another unit: it runs at once.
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

    private:
        friend class TransferDbQueue;
        QSqlDatabase m_db;
        QHash<QString, QSqlQuery> m_statements;
    };
    using Unit = std::function<void(Connection&)>;

    // Opens (and creates) the file; null when it cannot be opened, for instance
    // while its folder does not exist.
    static std::unique_ptr<TransferDbQueue> open(const QString& path);
    ~TransferDbQueue();
    TransferDbQueue(const TransferDbQueue&) = delete;
    TransferDbQueue& operator=(const TransferDbQueue&) = delete;

    QString path() const { return m_path; }

    void inDatabase(const Unit& unit);
    // Begun before the unit, committed after it.
    void inTransaction(const Unit& unit);

private:
    explicit TransferDbQueue(QString path);
    void run(const std::function<void()>& job);
    void loop();

    const QString m_path;
    const QString m_name;
    Connection m_connection; // touched only on the queue's thread
    std::unique_ptr<QThread> m_thread;

    struct Job {
        const std::function<void()>* work = nullptr;
        bool done = false;
    };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job*> m_jobs;
    bool m_stopping = false;
};
