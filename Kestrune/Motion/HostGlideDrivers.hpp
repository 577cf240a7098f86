#pragma once

// The glide's driver threads: the link object that hands a screen's display
// frames to a run, and the persistent parked driver of one display, which
// runs the glides queued on it in turn and sleeps between them with its link
// paused on its own run loop.

#include "Kestrune/Motion/HostGlide.hpp"
#include "Platform/DisplayLink/DisplayLink.hpp"
#include "Platform/Threads/Semaphore.hpp"

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace kestrune {

/// A screen's display link for one driver thread. The link is made when the
/// object is attached to the thread's run loop (default mode), paused; none
/// when the screen gives none. Used on that thread only.
class HostGlide::VsyncLink {
public:
    VsyncLink(DisplayLink& links, DisplayId display) : links_(links), display_(display) {}
    ~VsyncLink() = default;
    VsyncLink(const VsyncLink&) = delete;
    VsyncLink& operator=(const VsyncLink&) = delete;

    /// Makes the link on `loop`; whether there is one.
    bool attach(RunLoop& loop);
    bool hasLink() const { return link_.has_value(); }
    void start();
    void pause();
    /// Off its run loop for good.
    void invalidate();
    DisplayId display() const { return display_; }

    /// What a frame does, for the length of a run.
    std::function<void(double timestamp, double targetTimestamp)> onFrame;

private:
    void fire(double timestamp, double targetTimestamp) {
        if (onFrame) onFrame(timestamp, targetTimestamp);
    }

    DisplayLink& links_;
    DisplayId display_;
    std::optional<DisplayLinkId> link_;
};

/// What a run shares with its frame callback, on the driver thread.
struct HostGlide::Frame {
    /// The latest step's result.
    bool done = false;
    /// Uptime of the latest frame callback or clock step.
    double lastFire = 0;
    /// How long the run waits for a frame before stepping by the clock.
    double stallLimit = 0;
    double lastDeadline = -std::numeric_limits<double>::infinity();
};

class HostGlide::ParkedDriver {
public:
    ParkedDriver(Sync& sync, DisplayId display, std::unique_ptr<VsyncLink> vsync)
        : display(display), vsync(std::move(vsync)), wake(sync, 0), lock(sync.makeMutex()) {}

    /// Any thread: a glide run to serve, or none to retire the driver after the ones queued.
    void enqueue(std::optional<Pacing> pacing);
    /// The body of the driver's thread.
    void run(HostGlide& owner, RunLoop& loop);

    const DisplayId display;
    const std::unique_ptr<VsyncLink> vsync;
    Semaphore wake;
    std::unique_ptr<Mutex> lock;
    std::deque<std::optional<Pacing>> queue;
};

}  // namespace kestrune
