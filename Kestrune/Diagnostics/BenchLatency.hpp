#pragma once

// Input-to-screen latency: a command arms one measurement with a label and a
// start time, and the first window-server space transform written afterwards
// completes it, logging "BENCH latency cmd=<label> ms=<elapsed>" on the main
// thread.
//
// Arming happens on the main thread; completion on any thread. The armed
// record moves between threads only under the slot's lock; `pending` is the
// cheap first test, so a completion with nothing armed is one atomic load.

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kestrune {

class BenchLatency {
public:
    BenchLatency(const BenchSwitches& switches, MainQueue& mainQueue, ProcessInfo& processInfo, Logger& logger);
    BenchLatency(const BenchLatency&) = delete;
    BenchLatency& operator=(const BenchLatency&) = delete;

    /// With "benchlog" on: replaces whatever is armed by (label, at), `at` in
    /// seconds of system uptime. Nothing otherwise.
    void arm(std::string label, double at);
    /// With "benchlog" on and nothing pending: arms (label, now), so a run of
    /// zoom notches measures from the first.
    void armIfIdle(std::string label);
    /// Takes the armed measurement, if any, and logs its elapsed time on the
    /// main queue. Called after every space transform written, on any thread.
    void complete();

    bool pending() const { return pending_.load(std::memory_order_acquire); }
    /// While set, completions on the main thread are ignored.
    void setOffMainOnly(bool on) { offMainOnly_.store(on, std::memory_order_release); }
    bool offMainOnly() const { return offMainOnly_.load(std::memory_order_acquire); }

private:
    struct Armed {
        std::string label;
        double at = 0;
    };

    const BenchSwitches& switches_;
    MainQueue& mainQueue_;
    ProcessInfo& processInfo_;
    Logger& logger_;
    std::mutex slotMutex_;
    std::optional<Armed> armedSlot_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> offMainOnly_{false};
    // Posted log lines hold it weakly, so none runs once the process context is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestrune
