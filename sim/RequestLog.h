#pragma once

#include "sim/SimTypes.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <mutex>
#include <optional>

namespace sim {

// Every request the simulator received, in arrival order. Written by the
// server threads, read by tests on theirs.
class RequestLog {
public:
    void add(ReceivedRequest request);
    void clear();
    QList<ReceivedRequest> all() const;
    int count() const;
    // The requests of one command (the "method" header or the relayed method).
    QList<ReceivedRequest> withCommand(const QString& command) const;
    // The requests on one path.
    QList<ReceivedRequest> withPath(const QString& path) const;
    // The last request received; a default one when none.
    ReceivedRequest last() const;

private:
    mutable std::mutex mutex_;
    QList<ReceivedRequest> requests_;
};

// Faults by key: a command name, or a request path (for calls without one).
class FaultTable {
public:
    void set(const QString& key, const Fault& fault);
    void remove(const QString& key);
    void clear();
    // The fault for the first key that has one, used up by one request.
    std::optional<Fault> take(const QStringList& keys);

private:
    mutable std::mutex mutex_;
    QMap<QString, Fault> faults_;
};

} // namespace sim
