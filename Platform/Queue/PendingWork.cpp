/*
 * Holds work in a map keyed by deadline and a growing sequence number, so the first entry is the
 * next to run. Entries leave through takeDue(), remove() or clear(); a repeating one returns
 * through reschedule() under a fresh key.
 */
#include "Platform/Queue/PendingWork.hpp"

namespace kestrune {

void PendingWork::insert(Entry entry, double deadline) {
    // Must equal the key's deadline, since remove() searches by it.
    entry.state->deadline = deadline;
    Key key{deadline, sequence_++};
    // Work due at once arrives in key order: appending keeps a long burst linear.
    auto hint = entries_.empty() || entries_.rbegin()->first < key ? entries_.end() : entries_.lower_bound(key);
    entries_.emplace_hint(hint, key, std::move(entry));
}

std::optional<PendingWork::Entry> PendingWork::takeDue(double clock) {
    if (entries_.empty() || entries_.begin()->first.first > clock) {
        return std::nullopt;
    }
    auto node = entries_.extract(entries_.begin());
    return std::move(node.mapped());
}

bool PendingWork::reschedule(Entry& entry, double clock) {
    // An entry cancelled during its own run is out of the map, where remove() cannot find it; the
    // flag keeps it from coming back.
    if (!entry.ticks || entry.state->cancelled) {
        return false;
    }
    // With base 10, interval 0.5 and index 1, a clock of 11.2 gives index 3: next tick 11.5,
    // skipping 11.0.
    double next = entry.ticks->advancePast(clock);
    insert(std::move(entry), next);
    return true;
}

std::function<void()> PendingWork::remove(const WorkItem::State* state) {
    // Only entries with the item's own deadline can hold it.
    double deadline = state->deadline.load();
    for (auto it = entries_.lower_bound(Key{deadline, 0}); it != entries_.end() && it->first.first == deadline; ++it) {
        if (it->second.state.get() == state) {
            auto released = std::move(it->second.fn);
            entries_.erase(it);
            return released;
        }
    }
    // Empty when the entry has already been taken to run.
    return {};
}

std::vector<std::function<void()>> PendingWork::clear() {
    std::vector<std::function<void()>> released;
    released.reserve(entries_.size());
    for (auto& [key, entry] : entries_) {
        entry.state->cancelled = true;
        released.push_back(std::move(entry.fn));
    }
    entries_.clear();
    return released;
}

std::optional<double> PendingWork::nextDeadline(bool looksOnly) const {
    for (const auto& [key, entry] : entries_) {
        if (looksOnly || !entry.looksOnly) {
            return key.first;
        }
    }
    return std::nullopt;
}

} // namespace kestrune
