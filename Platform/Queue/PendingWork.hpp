#pragma once

// Work waiting on a virtual-clock queue, kept in deadline order with equal
// deadlines in scheduling order. Not synchronised: the queue that owns it
// guards it with its own lock.

#include "Platform/Queue/QueueTiming.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

class PendingWork {
public:
    struct Entry {
        std::shared_ptr<WorkItem::State> state;
        std::function<void()> fn;
        std::optional<queue_timing::Ticks> ticks; // set for a repeating timer
        bool looksOnly = false;                    // MainQueue::afterForLooks
    };

    // Records the deadline in the item's state too.
    void insert(Entry entry, double deadline);
    // The first entry due by `clock`, removed from the queue.
    std::optional<Entry> takeDue(double clock);
    // Puts a repeating entry that has just run back at its first tick after
    // `clock` and returns true. A one-shot or cancelled entry is left to the
    // caller, to destroy outside its lock.
    bool reschedule(Entry& entry, double clock);
    // Removes the entry of `state` and hands back its work, for the caller to
    // destroy outside its lock (the work's captures may call back in).
    std::function<void()> remove(const WorkItem::State* state);
    // Empties the queue, marking each item cancelled and handing its work back
    // as remove() does.
    std::vector<std::function<void()>> clear();

    // `looksOnly` false: the first deadline of work something waits for.
    std::optional<double> nextDeadline(bool looksOnly = true) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    using Key = std::pair<double, uint64_t>;
    std::map<Key, Entry> entries_;
    uint64_t sequence_ = 0;
};

} // namespace kestrune
