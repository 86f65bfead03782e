#pragma once

// Scripted answers for the cloud's and the router's list calls: while lists
// are set, a wrapped call answers them in turn (the last one stays) instead of
// the simulator's own answer, so that a test can give any order, shape or a
// list that changes between two answers.

#include "sim/Simulator.h"

#include <QList>
#include <QVariantList>
#include <mutex>

namespace accounttest {

class ListScript {
public:
    void wrapAccountCall(sim::Simulator& sim, const QString& path) {
        std::lock_guard guard(sim.stateLock());
        auto original = sim.cloud().accountCallHandler(path);
        sim.cloud().setAccountCall(
            path, [this, original](const sim::SimCall& call) { return answer(call, original); });
    }
    void wrapRouterCommand(sim::Simulator& sim, sim::RouterService service, const QString& name) {
        std::lock_guard guard(sim.stateLock());
        auto original = sim.router().commandHandler(service, name);
        sim.router().setCommand(service, name, [this, original](const sim::SimCall& call) {
            return answer(call, original);
        });
    }
    void set(const QList<QVariantList>& lists) {
        std::lock_guard guard(mutex_);
        lists_ = lists;
        served_ = 0;
    }
    void clear() { set({}); }
    int served() const {
        std::lock_guard guard(mutex_);
        return served_;
    }

private:
    sim::SimAnswer answer(const sim::SimCall& call,
                          const std::function<sim::SimAnswer(const sim::SimCall&)>& original) {
        std::unique_lock guard(mutex_);
        if (lists_.isEmpty()) {
            guard.unlock();
            return original(call);
        }
        const QVariantList list = lists_.size() > 1 ? lists_.takeFirst() : lists_.first();
        ++served_;
        return sim::SimAnswer::ok({{"list", list}});
    }

    mutable std::mutex mutex_;
    QList<QVariantList> lists_;
    int served_ = 0;
};

} // namespace accounttest
