#pragma once

// Display links (CVDisplayLink / CADisplayLink): a callback once per frame of
// one display, on a run loop of the caller's choosing. A link stays on its run
// loop while paused and ticks again once started. Its times are media times
// (ProcessInfo::mediaTime), the frame's and the next one's, one period apart.
// Ticks stop, without invalidation, while the displays sleep.
//
// Threads: every method on the thread of the run loop the link was made for.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace kestrune {

/// NSRunLoop modes: a source in the default mode waits while the loop runs
/// in another one (event tracking); a common-mode source does not.
enum class RunLoopMode { defaultMode, common };

struct DisplayLinkId {
    std::uint64_t value = 0;
    friend bool operator==(const DisplayLinkId&, const DisplayLinkId&) = default;
    friend auto operator<=>(const DisplayLinkId&, const DisplayLinkId&) = default;
};

class DisplayLink {
public:
    /// `timestamp`: the frame's media time; `targetTimestamp`: the next frame's.
    using Callback = std::function<void(double timestamp, double targetTimestamp)>;

    virtual ~DisplayLink() = default;
    /// NSScreen.displayLink(target:selector:) added to `runLoop` in `mode`:
    /// a paused link of the display; absent (nil) when none can be made.
    virtual std::optional<DisplayLinkId> create(DisplayId display, MainQueue& runLoop, RunLoopMode mode,
                                                Callback callback) = 0;
    /// isPaused = false. Nothing for a link that is invalid.
    virtual void start(DisplayLinkId link) = 0;
    /// isPaused = true; the link stays on its run loop.
    virtual void pause(DisplayLinkId link) = 0;
    /// invalidate(): off its run loop for good; the callback is released.
    virtual void invalidate(DisplayLinkId link) = 0;
    /// The link's frame duration in seconds (targetTimestamp − timestamp of
    /// the last tick); may be neither finite nor positive on a real machine.
    virtual double refreshPeriod(DisplayLinkId link) = 0;
};

}  // namespace kestrune
