#pragma once

// The before-waiting and after-waking observers of a run loop. Safe on any
// thread; observers run on the notifying thread, outside the lock, and one
// removed while others run is not called afterwards.

#include "Platform/Queue/MainQueue.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace kestrune {

class LoopObservers {
public:
    /// Observers of one activity run by ascending order, then in the order added.
    ObserverId add(LoopActivity activity, std::int64_t order, std::function<void()> fn);
    void remove(ObserverId id);
    void notify(LoopActivity activity);
    // Drops every observer (their captures may hold the queue itself).
    void clear();

private:
    struct Observer {
        LoopActivity activity;
        std::int64_t order;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::mutex mutex_;
    uint64_t last_ = 0;
    std::map<uint64_t, Observer> observers_;
};

} // namespace kestrune
