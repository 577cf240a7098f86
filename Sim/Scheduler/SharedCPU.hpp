#pragma once

// The one CPU a simulated world's lanes and its driver share. Only one of
// them runs at a time, so they lose nothing by sharing it, and a hand-off
// between two threads of one CPU is a switch, where a hand-off to a thread
// idle on another CPU wakes that CPU first (some tens of microseconds of
// system time on a virtual machine, for every hand-off). The CPU is the one
// the world was made on; a process held to one CPU already keeps it.

#include <cstdint>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace kestrune::sim {

class SharedCPU {
public:
    /// The CPU the calling thread runs on, unless the process runs on one alone.
    SharedCPU();
    /// Gives each driver held for this world back the CPUs it had.
    ~SharedCPU();
    SharedCPU(const SharedCPU&) = delete;
    SharedCPU& operator=(const SharedCPU&) = delete;

    /// Whether the world's threads share one CPU: a waiter that yields it
    /// runs the next runner at once.
    bool shared() const { return shared_; }
    /// Holds the calling lane thread to the CPU, before its first turn.
    void holdLane() const;
    /// Holds the calling thread, which drives the world, to the CPU until the
    /// world goes. Cheap when it is held already.
    void holdDriver() {
        if (heldDriverOf_ != id_) holdDriverSlow();
    }

private:
    void holdDriverSlow();

    std::optional<int> cpu_;
    bool shared_ = false;
    std::uint64_t id_ = 0;
    std::vector<pid_t> drivers_;
    // The world whose driver the calling thread last held to its CPU.
    static thread_local std::uint64_t heldDriverOf_;
};

}  // namespace kestrune::sim
