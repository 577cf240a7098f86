/*
 * Keeps two structures in step: each observer with its own registrations, and an index from
 * (target, element, name) to observer ids. Adding and removing write to both, and releasing takes
 * the observer out of both. An index entry is dropped when its last id goes, so a key is present
 * only while an observer is registered for it.
 */
#include "Sim/Accessibility/AXObservers.hpp"

namespace kestrune::sim {

AXObserverId AXObservers::create(Pid client, LaneId lane, Pid target, AXObserverCallback callback) {
    // Ids count up and are not reused, so a released id does not come to mean a newer observer.
    const AXObserverId id = next_++;
    observers_.emplace(id, Observer{client, lane, target, std::move(callback), {}});
    return id;
}

const AXObservers::Observer* AXObservers::find(AXObserverId id) const {
    auto it = observers_.find(id);
    return it == observers_.end() ? nullptr : &it->second;
}

bool AXObservers::isRegistered(AXObserverId id, std::uint64_t element, std::string_view name) const {
    const Observer* observer = find(id);
    // Looked up by view: each delivery asks, and longer names would be copied to the heap.
    return observer && observer->registrations.contains(std::tuple<std::uint64_t, std::string_view>(element, name));
}

bool AXObservers::add(AXObserverId id, std::uint64_t element, std::string_view name) {
    auto it = observers_.find(id);
    if (it == observers_.end()) return false;
    // The observer's own set detects a duplicate before the index is touched. The caller gets the
    // same false as for an unknown id.
    if (!it->second.registrations.emplace(element, std::string(name)).second) return false;
    index_[Key(it->second.target, element, std::string(name))].insert(id);
    return true;
}

bool AXObservers::remove(AXObserverId id, std::uint64_t element, std::string_view name) {
    auto it = observers_.find(id);
    if (it == observers_.end()) return false;
    // Erasing from a set by a view needs C++23, so an owning tuple is built here.
    if (!it->second.registrations.erase(std::tuple(element, std::string(name)))) return false;
    auto entry = index_.find(Key(it->second.target, element, std::string(name)));
    if (entry != index_.end()) {
        entry->second.erase(id);
        if (entry->second.empty()) index_.erase(entry);
    }
    return true;
}

void AXObservers::release(AXObserverId id) {
    auto it = observers_.find(id);
    if (it == observers_.end()) return;
    // The index is cleared before the observer is erased, since the target and the registrations
    // are read from it.
    for (const auto& [element, name] : it->second.registrations) {
        auto entry = index_.find(Key(it->second.target, element, name));
        if (entry == index_.end()) continue;
        entry->second.erase(id);
        if (entry->second.empty()) index_.erase(entry);
    }
    observers_.erase(it);
}

void AXObservers::releaseLane(LaneId lane) {
    // The ids are gathered first because release erases from the map being walked.
    std::vector<AXObserverId> gone;
    for (const auto& [id, observer] : observers_)
        if (observer.lane == lane) gone.push_back(id);
    for (AXObserverId id : gone) release(id);
}

std::vector<AXObserverId> AXObservers::registered(Pid target, std::uint64_t element, std::string_view name) const {
    if (observers_.empty()) return {};
    auto entry = index_.find(std::tuple<Pid, std::uint64_t, std::string_view>(target, element, name));
    if (entry == index_.end()) return {};
    // The set sorts by id, so the order is that of creating the observers, not of registering
    // them. The copy stays valid if observers are released while the caller walks it.
    return {entry->second.begin(), entry->second.end()};
}

}  // namespace kestrune::sim
