#pragma once

// Display links of a client on a World. A started link ticks on the run loop
// it was made for (the main queue, or a driver thread's loop while its body
// pumps it) at its display's frame rate (the scenario's `fps`), on the
// frame grid of media time: tick k comes at media time k / fps, with that time
// and the next frame's. The ticks are virtual, driven by the World's clock.
// While the Mac sleeps no tick comes; the next one after "screens did wake"
// resumes the grid. A link of a display that was unplugged does not tick.
//
// Faults: "displayLink.create" `null` (nil link, match "display"),
// "displayLink.tick" `drop` (one frame's callback skipped, match "display")
// or `value` (the frame's target time is its time plus that duration),
// "displayLink.refreshPeriod" `value` (the frame duration answered).

#include "Platform/DisplayLink/DisplayLink.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace kestrune::sim {

class LocalDisplayLink final : public DisplayLink {
public:
    LocalDisplayLink(World& world, const ClientSetup& setup);
    ~LocalDisplayLink() override;
    LocalDisplayLink(const LocalDisplayLink&) = delete;
    LocalDisplayLink& operator=(const LocalDisplayLink&) = delete;

    std::optional<DisplayLinkId> create(DisplayId display, MainQueue& runLoop, RunLoopMode mode,
                                        Callback callback) override;
    void start(DisplayLinkId link) override;
    void pause(DisplayLinkId link) override;
    void invalidate(DisplayLinkId link) override;
    double refreshPeriod(DisplayLinkId link) override;

    /// For tests: whether the link exists and is paused, and its ticks so far.
    bool isPaused(DisplayLinkId link) const;
    std::uint64_t ticks(DisplayLinkId link) const;

private:
    struct Link {
        DisplayId display = 0;
        MainQueue* runLoop = nullptr;
        RunLoopMode mode = RunLoopMode::common;
        std::shared_ptr<Callback> callback;
        bool paused = true;
        /// The pending tick; none while paused or asleep.
        WorkItem next;
        /// The last frame number ticked (media time / period).
        std::int64_t lastFrame = -1;
        std::uint64_t ticks = 0;
    };

    /// The display's frame duration; none for a display the World does not have.
    std::optional<double> period(DisplayId display) const;
    void schedule(std::uint64_t id);
    void tick(std::uint64_t id, std::int64_t frame);
    void resumeAfterWake();

    World& world_;
    Caller caller_;
    std::map<std::uint64_t, Link> links_;
    std::uint64_t nextId_ = 1;
    std::uint64_t wakeObserver_ = 0;
};

}  // namespace kestrune::sim
