#pragma once

// Descriptor sources of a queue that polls rather than waits: each is checked,
// without waiting, whenever the queue runs. Not synchronised: the owning queue
// guards it and runs the snapshot it takes outside its lock.

#include "Platform/Queue/WorkItem.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kestrune {

class DescriptorSources {
public:
    struct Source {
        std::shared_ptr<WorkItem::State> state;
        int fd = -1;
        std::shared_ptr<std::function<void()>> fn;
    };

    static bool isOpen(int fd);

    void add(std::shared_ptr<WorkItem::State> state, int fd, std::function<void()> fn);
    bool remove(const WorkItem::State* state);
    void clear() { sources_.clear(); }
    bool empty() const { return sources_.empty(); }
    std::vector<Source> snapshot() const;

    // Whether any of them has something to read now.
    static bool anyReadable(const std::vector<Source>& sources);
    // Runs each one that is readable now; returns how many ran. A descriptor
    // closed without being cancelled first is cancelled: nothing more can come.
    static std::size_t runReadable(const std::vector<Source>& sources);

private:
    uint64_t sequence_ = 0;
    std::map<uint64_t, Source> sources_;
};

} // namespace kestrune
