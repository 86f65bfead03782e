/*
 * Keeps observers in a list guarded by a mutex and carries each post to the main thread through
 * runOnMain(). Delivery copies the matching observers under the lock and calls them after
 * releasing it, so each one is checked again by its id just before its handler runs.
 */
#include "platform/system/NotificationCenter.h"

#include "platform/system/Timing.h"

#include <QMutexLocker>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* context, const QString& name, Handler handler) {
    if (!context || !handler)
        return;
    QMutexLocker lock(&m_mutex);
    // Each registration gets its own id, also for a repeated context and name, so adding twice
    // means hearing twice.
    m_observers.append(Observer{QPointer<QObject>(context), name, std::move(handler), m_nextId++});
}

void NotificationCenter::removeObserver(QObject* context) {
    QMutexLocker lock(&m_mutex);
    // Entries whose context has died go too; a null context therefore removes just those.
    m_observers.removeIf(
        [context](const Observer& o) { return !o.context || o.context == context; });
}

void NotificationCenter::post(const QString& name, const QVariant& object) {
    runOnMain([this, name, object] { deliver(name, object); });
}

int NotificationCenter::observerCount(const QString& name) const {
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const Observer& o : m_observers)
        n += o.context && o.name == name ? 1 : 0;
    return n;
}

void NotificationCenter::deliver(const QString& name, const QVariant& object) {
    // Handlers run outside the lock: one may add or remove observers.
    QList<Observer> hearing;
    {
        QMutexLocker lock(&m_mutex);
        m_observers.removeIf([](const Observer& o) { return !o.context; });
        for (const Observer& o : m_observers) {
            if (o.name == name)
                hearing.append(o);
        }
    }
    for (const Observer& o : hearing) {
        // An earlier handler of this round may have destroyed the context or removed the observer.
        // One added during the round is not in the copy and first hears the next post.
        if (o.context && isRegistered(o.id))
            o.handler(object);
    }
}

bool NotificationCenter::isRegistered(quint64 id) const {
    QMutexLocker lock(&m_mutex);
    for (const Observer& o : m_observers) {
        if (o.id == id)
            return true;
    }
    return false;
}

} // namespace platform
