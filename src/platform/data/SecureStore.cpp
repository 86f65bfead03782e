#include "platform/data/SecureStore.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtDebug>
#include <atomic>
#include <functional>
#include <memory>
#include <qt6keychain/keychain.h>

namespace platform {

namespace {

const QString kService = QStringLiteral("VuzAvuruz");

// Upper bound on one keychain call, so a hung keyring daemon cannot stall the
// caller for ever. A safety bound, not an app interval: it is not scaled.
constexpr int kKeychainWaitMs = 30000;

std::atomic<bool> g_inMemory{false};

struct MemoryBackend {
    QMutex mutex;
    QHash<QString, QString> values;
};

MemoryBackend& memory() {
    static MemoryBackend backend;
    return backend;
}

// The keychain jobs need an event loop in the thread that owns them. A private
// thread gives them one whatever the caller's thread is doing, so a caller can
// simply wait: nothing the job needs runs on the caller's thread.
class KeychainThread {
public:
    static KeychainThread& instance() {
        static KeychainThread thread;
        return thread;
    }

    ~KeychainThread() {
        m_thread.quit();
        m_thread.wait();
        delete m_anchor;
    }

    struct Outcome {
        QSemaphore done;
        QKeychain::Error error = QKeychain::OtherError;
        QString text;
    };

    // Makes a job on the keychain thread, starts it and waits for its end.
    std::shared_ptr<Outcome> run(std::function<QKeychain::Job*()> makeJob) {
        return wait(start(std::move(makeJob)));
    }

    // Makes a job on the keychain thread and starts it; wait() takes its end.
    std::shared_ptr<Outcome> start(std::function<QKeychain::Job*()> makeJob) {
        auto outcome = std::make_shared<Outcome>();
        QMetaObject::invokeMethod(
            m_anchor,
            [outcome, makeJob] {
                QKeychain::Job* job = makeJob();
                job->setAutoDelete(true);
                QObject::connect(job, &QKeychain::Job::finished, [outcome](QKeychain::Job* j) {
                    outcome->error = j->error();
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
                        outcome->text = read->textData();
                    if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
                        qWarning("SecureStore: %s", qPrintable(j->errorString()));
                    outcome->done.release();
                });
                job->start();
            },
            Qt::QueuedConnection);
        return outcome;
    }

    std::shared_ptr<Outcome> wait(std::shared_ptr<Outcome> outcome) {
        if (!outcome->done.tryAcquire(1, kKeychainWaitMs)) {
            // The late answer lands in the abandoned outcome, which it keeps alive.
            qWarning("SecureStore: the keychain did not answer");
            return std::make_shared<Outcome>();
        }
        return outcome;
    }

private:
    KeychainThread() {
        m_thread.setObjectName(QStringLiteral("vuz-keychain"));
        m_anchor = new QObject;
        m_anchor->moveToThread(&m_thread);
        m_thread.start();
    }

    QThread m_thread;
    QObject* m_anchor = nullptr;
};

std::shared_ptr<KeychainThread::Outcome> readJob(const QString& key) {
    return KeychainThread::instance().start([key] {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(key);
        return job;
    });
}

// Reads started ahead of their value() call, by key.
struct ReadsAhead {
    QMutex mutex;
    QHash<QString, std::shared_ptr<KeychainThread::Outcome>> pending;

    std::shared_ptr<KeychainThread::Outcome> take(const QString& key) {
        QMutexLocker lock(&mutex);
        return pending.take(key);
    }
};

ReadsAhead& readsAhead() {
    static ReadsAhead reads;
    return reads;
}

} // namespace

void SecureStore::readAhead(const QString& key) {
    if (g_inMemory.load())
        return;
    ReadsAhead& reads = readsAhead();
    QMutexLocker lock(&reads.mutex);
    if (!reads.pending.contains(key))
        reads.pending.insert(key, readJob(key));
}

bool SecureStore::setValue(const QString& key, const QString& value) {
    if (g_inMemory.load()) {
        QMutexLocker lock(&memory().mutex);
        memory().values.insert(key, value);
        return true;
    }
    // What was read ahead is older than this.
    readsAhead().take(key);
    auto outcome = KeychainThread::instance().run([key, value] {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
    return outcome->error == QKeychain::NoError;
}

QString SecureStore::value(const QString& key) {
    if (g_inMemory.load()) {
        QMutexLocker lock(&memory().mutex);
        const auto it = memory().values.constFind(key);
        return it == memory().values.cend() ? QString() : *it;
    }
    std::shared_ptr<KeychainThread::Outcome> ahead = readsAhead().take(key);
    auto outcome = KeychainThread::instance().wait(ahead ? std::move(ahead) : readJob(key));
    if (outcome->error != QKeychain::NoError)
        return QString();
    // A stored empty text is a value, distinct from an absent one.
    return outcome->text.isNull() ? QStringLiteral("") : outcome->text;
}

bool SecureStore::remove(const QString& key) {
    if (g_inMemory.load()) {
        QMutexLocker lock(&memory().mutex);
        memory().values.remove(key);
        return true;
    }
    readsAhead().take(key);
    auto outcome = KeychainThread::instance().run([key] {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setKey(key);
        return job;
    });
    return outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound;
}

void SecureStore::useInMemoryBackend(bool on) {
    g_inMemory.store(on);
}

bool SecureStore::usesInMemoryBackend() {
    return g_inMemory.load();
}

} // namespace platform
