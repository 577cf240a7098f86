#pragma once

// Pending plates for an overview swipe: when a trackpad swipe that may open
// Mission Control begins over hosted windows, the reactive curtain puts its
// pending plates up ahead of the reactive entry; when the swipe ends and
// Mission Control stays away for four idle checks 25 ms apart, they go again.
// Main thread.

#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <memory>

namespace kestrune {

class WindowManager;

class OverviewSwipePlates {
public:
    static constexpr double idlePollSeconds = 0.025;
    /// Idle checks in a row that drop the plates.
    static constexpr int idleChecks = 4;
    static constexpr std::int64_t phaseBegan = 1;
    static constexpr std::int64_t phaseEnded = 8;

    explicit OverviewSwipePlates(WindowManager& manager) : manager_(manager) {}

    /// A raw gesture phase of the swipe; every value but began and ended is ignored.
    void handleOverviewSwipePhase(std::int64_t phase);
    /// The deferred start of swipe `generation`: plates when nothing else owns the overview.
    void beginSwipePlates(std::int64_t generation);

private:
    static Task<> idleWatch(std::weak_ptr<WindowManager> manager);
    WindowManager& manager_;
};

}  // namespace kestrune
