#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

// Broadcast notifications by name. post() may be called from any thread;
// observers hear every notification on the main thread: within the call when
// it is posted there, otherwise at the next turn of the main event loop. An
// observer lives as long as its context object.

namespace platform {

class NotificationCenter {
public:
    using Handler = std::function<void(const QVariant& object)>;

    static NotificationCenter& defaultCenter();

    // The handler hears every notification of that name, from any sender.
    void addObserver(QObject* context, const QString& name, Handler handler);
    // Every observer of the context, whatever the name.
    void removeObserver(QObject* context);
    void post(const QString& name, const QVariant& object = QVariant());

    int observerCount(const QString& name) const;

private:
    struct Observer {
        QPointer<QObject> context;
        QString name;
        Handler handler;
        quint64 id = 0;
    };
    bool isRegistered(quint64 id) const;
    void deliver(const QString& name, const QVariant& object);

    mutable QMutex m_mutex;
    QList<Observer> m_observers;
    quint64 m_nextId = 1;
};

} // namespace platform
