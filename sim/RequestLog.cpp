/*
 * Keeps two mutex-guarded stores for use across threads: a list of requests and a map of faults.
 * Each method holds its object's lock for the whole call and returns copies, so a caller never
 * reads a store while another thread changes it. Looking up a fault also counts it down.
 */
#include "sim/RequestLog.h"

namespace sim {

void RequestLog::add(ReceivedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.append(std::move(request));
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

QList<ReceivedRequest> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int RequestLog::count() const {
    std::lock_guard lock(mutex_);
    return int(requests_.size());
}

QList<ReceivedRequest> RequestLog::withCommand(const QString& command) const {
    std::lock_guard lock(mutex_);
    QList<ReceivedRequest> out;
    for (const auto& r : requests_) {
        if (r.command == command)
            out.append(r);
    }
    return out;
}

QList<ReceivedRequest> RequestLog::withPath(const QString& path) const {
    std::lock_guard lock(mutex_);
    QList<ReceivedRequest> out;
    for (const auto& r : requests_) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

ReceivedRequest RequestLog::last() const {
    std::lock_guard lock(mutex_);
    return requests_.isEmpty() ? ReceivedRequest() : requests_.last();
}

void FaultTable::set(const QString& key, const Fault& fault) {
    std::lock_guard lock(mutex_);
    // Replaces an existing fault under the key, along with what was left of its counts.
    faults_.insert(key, fault);
}

void FaultTable::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    faults_.remove(key);
}

void FaultTable::clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Earlier keys win. With skip 1 and times 2, the first call gives nothing, the next two give the
// fault, and the fourth finds it gone.
std::optional<Fault> FaultTable::take(const QStringList& keys) {
    std::lock_guard lock(mutex_);
    for (const QString& key : keys) {
        if (key.isEmpty())
            continue;
        auto it = faults_.find(key);
        if (it == faults_.end())
            continue;
        // A skipped request ends the search here, so a fault under a later key is neither given
        // nor counted.
        if (it->skip > 0) {
            --it->skip;
            return std::nullopt;
        }
        // Copied first, since the erase below invalidates the iterator. A times of 0 or less is
        // never counted down, so that fault stays until removed or replaced.
        Fault fault = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

} // namespace sim
