#pragma once

#include <QMultiMap>
#include <QString>
#include <optional>

namespace sim {

// Faults that tests set per block number for a block service to act out:
// several per block, one per router file (an empty routerPath: for any file),
// each spoiling as many requests of its block as its "times" says (-1: all).
// Fault is a plain struct with those two members.
template <typename Fault> class SimBlockFaults {
public:
    // Replaces the fault of the same block and file, if any.
    void put(int block, const Fault& fault) {
        for (auto it = faults_.find(block); it != faults_.end() && it.key() == block; ++it) {
            if (it->routerPath == fault.routerPath) {
                *it = fault;
                return;
            }
        }
        faults_.insert(block, fault);
    }

    // The fault a request of that block of that file meets, counted as used.
    std::optional<Fault> take(int block, const QString& routerPath) {
        auto it = faults_.find(block);
        while (it != faults_.end() && it.key() == block && !it->routerPath.isEmpty() &&
               it->routerPath != routerPath)
            ++it;
        if (it == faults_.end() || it.key() != block)
            return std::nullopt;
        const Fault fault = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return fault;
    }

    void clear() { faults_.clear(); }

private:
    QMultiMap<int, Fault> faults_;
};

} // namespace sim
