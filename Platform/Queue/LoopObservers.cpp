/*
 * Keeps callbacks under one mutex but calls them with it released. notify() copies the matching
 * ones out, sorts the copy and looks each id up again just before its call, so a callback may add
 * or remove observers.
 */
#include "Platform/Queue/LoopObservers.hpp"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrune {

ObserverId LoopObservers::add(LoopActivity activity, std::int64_t order, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    // Ids start at 1, so a default ObserverId (value 0) matches nothing.
    uint64_t id = ++last_;
    observers_.emplace(id, Observer{activity, order, std::make_shared<std::function<void()>>(std::move(fn))});
    return ObserverId{id};
}

void LoopObservers::remove(ObserverId id) {
    // Declared before the lock, so it goes after the unlock: a capture's destructor may call back
    // in, and the mutex is not recursive.
    std::shared_ptr<std::function<void()>> released; // destroyed unlocked
    std::lock_guard lock(mutex_);
    if (auto it = observers_.find(id.value); it != observers_.end()) {
        released = std::move(it->second.fn);
        observers_.erase(it);
    }
}

void LoopObservers::notify(LoopActivity activity) {
    // Sharing fn keeps a callback alive while it removes itself. One added during the run waits
    // for the next notify().
    std::vector<std::tuple<std::int64_t, uint64_t, std::shared_ptr<std::function<void()>>>> snapshot;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, observer] : observers_) {
            if (observer.activity == activity) {
                snapshot.emplace_back(observer.order, id, observer.fn);
            }
        }
    }
    // Ids grow with each add, so equal orders keep the order added.
    std::sort(snapshot.begin(), snapshot.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [order, id, fn] : snapshot) {
        bool stillThere = false;
        {
            std::lock_guard lock(mutex_);
            stillThere = observers_.count(id) != 0;
        }
        if (stillThere) {
            (*fn)();
        }
    }
}

} // namespace kestrune

namespace kestrune {

void LoopObservers::clear() {
    std::map<uint64_t, Observer> released; // destroyed unlocked
    std::lock_guard lock(mutex_);
    released.swap(observers_);
}

} // namespace kestrune
