#include "transfer/TransferDbQueue.h"

#include "core/WeLog.h"

#include <QSqlError>
#include <QThread>
#include <atomic>

namespace {
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("TransferDb-%1").arg(++counter);
}
} // namespace

QSqlQuery& TransferDbQueue::Connection::prepared(const QString& sql) {
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            WELOG("prepare failed: %1 %2", sql, query.lastError().text());
        it = m_statements.insert(sql, query);
    }
    it->finish();
    return *it;
}

TransferDbQueue::TransferDbQueue(QString path)
    : m_path(std::move(path))
    , m_name(nextConnectionName()) {
    m_thread.reset(QThread::create([this] { loop(); }));
    m_thread->start();
}

std::unique_ptr<TransferDbQueue> TransferDbQueue::open(const QString& path) {
    std::unique_ptr<TransferDbQueue> queue(new TransferDbQueue(path));
    bool opened = false;
    queue->run([&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), queue->m_name);
        db.setDatabaseName(path);
        opened = db.open();
        if (!opened) {
            WELOG("open transfer database failed: %1", db.lastError().text());
            return;
        }
        // Progress is written once per block: WAL keeps those commits cheap,
        // and a crash loses at most the last few, never the file.
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        queue->m_connection.m_db = db;
    });
    if (!opened)
        return nullptr;
    return queue;
}

TransferDbQueue::~TransferDbQueue() {
    run([this] {
        m_connection.m_statements.clear();
        if (m_connection.m_db.isOpen())
            m_connection.m_db.close();
        m_connection.m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    });
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    m_thread->wait();
}

void TransferDbQueue::inDatabase(const Unit& unit) {
    run([&] { unit(m_connection); });
}

void TransferDbQueue::inTransaction(const Unit& unit) {
    run([&] {
        QSqlDatabase& db = m_connection.m_db;
        db.transaction();
        unit(m_connection);
        if (!db.commit())
            WELOG("commit failed: %1", db.lastError().text());
    });
}

void TransferDbQueue::run(const std::function<void()>& job) {
    if (QThread::currentThread() == m_thread.get()) {
        job();
        return;
    }
    Job entry;
    entry.work = &job;
    std::unique_lock lock(m_mutex);
    m_jobs.push_back(&entry);
    m_wake.notify_one();
    m_done.wait(lock, [&] { return entry.done; });
}

void TransferDbQueue::loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        Job* job = m_jobs.front();
        m_jobs.pop_front();
        lock.unlock();
        (*job->work)();
        lock.lock();
        job->done = true;
        m_done.notify_all();
    }
}
