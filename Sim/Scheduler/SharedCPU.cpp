#include "Sim/Scheduler/SharedCPU.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include <sched.h>
#include <unistd.h>

namespace kestrune::sim {

namespace {

std::atomic<std::uint64_t> lastSharedCPU{0};

bool oneCPUAlone() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1;
}

bool holdThreadTo(pid_t thread, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(thread, sizeof set, &set) == 0;
}

// A thread can drive several worlds in turn, or at once: it gets back the CPUs
// it had before the first of them when the last one goes.
struct HeldDriver {
    int worlds = 0;
    cpu_set_t before;
};
// Never destroyed: a world an exit handler destroys (a static one, or one
// that a fuzz target keeps) still gives its drivers back through them.
std::mutex& heldDriversMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<pid_t, HeldDriver>& heldDrivers() {
    static auto* held = new std::map<pid_t, HeldDriver>;
    return *held;
}

}  // namespace

thread_local std::uint64_t SharedCPU::heldDriverOf_ = 0;

SharedCPU::SharedCPU() : id_(++lastSharedCPU) {
    if (oneCPUAlone()) {
        shared_ = true;
        return;
    }
    if (const int cpu = sched_getcpu(); cpu >= 0 && cpu < CPU_SETSIZE) {
        cpu_ = cpu;
        shared_ = true;
    }
}

SharedCPU::~SharedCPU() {
    const std::lock_guard lock(heldDriversMutex());
    auto& held = heldDrivers();
    for (const pid_t thread : drivers_) {
        const auto found = held.find(thread);
        if (found == held.end() || --found->second.worlds > 0) continue;
        // A driver that has ended meanwhile cannot be set: the call fails and changes nothing.
        sched_setaffinity(thread, sizeof found->second.before, &found->second.before);
        held.erase(found);
    }
}

void SharedCPU::holdLane() const {
    // A thread that may not be held runs where it may: hand-offs cost more, nothing else changes.
    if (cpu_) holdThreadTo(0, *cpu_);
}

void SharedCPU::holdDriverSlow() {
    heldDriverOf_ = id_;
    if (!cpu_) return;
    const pid_t thread = gettid();
    const std::lock_guard lock(heldDriversMutex());
    if (std::find(drivers_.begin(), drivers_.end(), thread) != drivers_.end()) {
        holdThreadTo(0, *cpu_);
        return;
    }
    HeldDriver& held = heldDrivers()[thread];
    if (held.worlds == 0) {
        CPU_ZERO(&held.before);
        if (sched_getaffinity(0, sizeof held.before, &held.before) != 0) {
            heldDrivers().erase(thread);
            return;
        }
    }
    if (!holdThreadTo(0, *cpu_)) {
        if (held.worlds == 0) heldDrivers().erase(thread);
        return;
    }
    ++held.worlds;
    drivers_.push_back(thread);
}

}  // namespace kestrune::sim
