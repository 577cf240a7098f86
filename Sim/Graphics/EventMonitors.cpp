/*
 * Holds the event monitors of the simulated processes, each with an owner, a mask of event types
 * and either a global or a local handler. A sender first asks which monitors watch an event, then
 * calls them by id; the list is a snapshot, so a monitor may be gone by the time it is called.
 * Handlers are copied under the lock and run after it is released, which lets them add or remove
 * monitors themselves.
 */
#include "Sim/Graphics/EventMonitors.hpp"

#include <set>

namespace kestrune::sim {

MonitorId EventMonitors::addGlobal(Pid owner, std::uint64_t mask, GlobalMonitor monitor) {
    std::lock_guard lock(mutex_);
    const MonitorId id{next_++};
    // The handler left empty is what later marks the monitor as global or local.
    entries_.emplace(id.value, Entry{owner, mask, std::move(monitor), {}});
    return id;
}

MonitorId EventMonitors::addLocal(Pid owner, std::uint64_t mask, LocalMonitor monitor) {
    std::lock_guard lock(mutex_);
    const MonitorId id{next_++};
    entries_.emplace(id.value, Entry{owner, mask, {}, std::move(monitor)});
    return id;
}

// An unknown id, or one belonging to another process, is ignored.
void EventMonitors::remove(Pid owner, MonitorId monitor) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(monitor.value);
    if (found != entries_.end() && found->second.owner == owner) entries_.erase(found);
}

void EventMonitors::call(MonitorId monitor, const MonitorEvent& event) const {
    GlobalMonitor global;
    LocalMonitor local;
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(monitor.value);
        if (found == entries_.end()) return;  // removed while the event was on its way
        global = found->second.global;
        local = found->second.local;
    }
    // Nothing handles a local monitor's answer yet: no process has its own key events.
    if (global) global(event);
    if (local) (void)local(event);
}

std::vector<MonitorId> EventMonitors::watching(Pid owner, bool frontmost, std::uint32_t type) const {
    std::lock_guard lock(mutex_);
    std::vector<MonitorId> out;
    for (const auto& [id, entry] : entries_) {
        // Bit n of the mask stands for type n, so type 3 tests the value 8. The type must be below
        // 64, the width of the shifted number.
        if (entry.owner != owner || !(entry.mask & (1ULL << type))) continue;
        if (frontmost ? static_cast<bool>(entry.local) : static_cast<bool>(entry.global)) out.push_back({id});
    }
    return out;
}

std::vector<MonitorId> EventMonitors::localWatching(Pid owner, std::uint32_t type) const {
    std::lock_guard lock(mutex_);
    std::vector<MonitorId> out;
    for (const auto& [id, entry] : entries_)
        if (entry.owner == owner && (entry.mask & (1ULL << type)) && entry.local) out.push_back({id});
    return out;
}

std::optional<MonitorEvent> EventMonitors::callLocal(MonitorId monitor, const MonitorEvent& event) const {
    LocalMonitor local;
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(monitor.value);
        // A monitor that is gone or global passes the event on unchanged, so an empty result can
        // only be the handler's own answer.
        if (found == entries_.end() || !found->second.local) return event;
        local = found->second.local;
    }
    return local(event);
}

std::vector<Pid> EventMonitors::owners() const {
    std::lock_guard lock(mutex_);
    // The set lists a process once however many monitors it has.
    std::set<Pid> owners;
    for (const auto& [id, entry] : entries_) owners.insert(entry.owner);
    return {owners.begin(), owners.end()};
}

// A handler already copied for a call still runs after this.
void EventMonitors::endProcess(Pid owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace kestrune::sim
