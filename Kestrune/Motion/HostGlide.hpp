#pragma once

// The glide of tile hosts across a strip: one per process, in its context.
// Written by the glide driver, read by any thread; until glides come it is
// never active unless something marks it so.

#include <atomic>
#include <cstdint>

namespace kestrune {

class HostGlide {
public:
    HostGlide() = default;
    HostGlide(const HostGlide&) = delete;
    HostGlide& operator=(const HostGlide&) = delete;

    bool isActive() const { return active_.load(std::memory_order_acquire); }
    void setActive(bool active) { active_.store(active, std::memory_order_release); }
    /// The running count of committed glides.
    std::uint64_t commits() const { return commits_.load(std::memory_order_acquire); }
    void noteCommit() { commits_.fetch_add(1, std::memory_order_acq_rel); }

private:
    std::atomic<bool> active_{false};
    std::atomic<std::uint64_t> commits_{0};
};

}  // namespace kestrune
