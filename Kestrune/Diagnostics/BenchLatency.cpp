#include "Kestrune/Diagnostics/BenchLatency.hpp"

#include <cstdio>

namespace kestrune {

BenchLatency::BenchLatency(const BenchSwitches& switches, MainQueue& mainQueue, ProcessInfo& processInfo,
                           Logger& logger)
    : switches_(switches), mainQueue_(mainQueue), processInfo_(processInfo), logger_(logger) {}

void BenchLatency::arm(std::string label, double at) {
    if (!switches_.isOn(BenchSwitch::benchlog)) return;
    {
        std::lock_guard lock(slotMutex_);
        armedSlot_ = Armed{std::move(label), at};
    }
    pending_.store(true, std::memory_order_release);
}

void BenchLatency::armIfIdle(std::string label) {
    if (!switches_.isOn(BenchSwitch::benchlog) || pending()) return;
    arm(std::move(label), processInfo_.uptime());
}

void BenchLatency::complete() {
    if (!pending()) return;
    if (offMainOnly() && mainQueue_.isCurrent()) return;
    const double now = processInfo_.uptime();
    std::optional<Armed> taken;
    {
        std::lock_guard lock(slotMutex_);
        taken.swap(armedSlot_);
    }
    if (!taken) return;
    pending_.store(false, std::memory_order_release);
    const double ms = (now - taken->at) * 1000;
    mainQueue_.async([alive = std::weak_ptr<int>(alive_), &logger = logger_, label = std::move(taken->label), ms] {
        if (!alive.lock()) return;
        char number[64];
        std::snprintf(number, sizeof number, "%.2f", ms);
        logger.log(LogLevel::info, "BENCH latency cmd=" + label + " ms=" + number);
    });
}

}  // namespace kestrune
