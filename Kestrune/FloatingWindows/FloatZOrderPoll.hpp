#pragma once

// The float poll, the one clock of the floats: a tick every 0.025 s while a
// float exists anywhere (or the shown scratchpad holds one), else every
// 0.5 s, for the manager's whole life. Each tick hosts floats (the float
// host sync), raises the floats that tiles came in front of by Accessibility
// raises that activate no application, and dims those in front of the
// limelight's sheet; with no float left it takes the float host and the
// scrims down. While navigation or a host glide runs ("floatquiet"), ticks
// are skipped, at most a second in a row. Also the z-order dump. Main thread.

#include "Kestrune/FloatingWindows/FloatPollTick.hpp"

#include <optional>
#include <set>

namespace kestrune {

class ProcessContext;
class WindowManager;

class FloatZOrderPoll {
public:
    static constexpr double busyInterval = 0.025;
    static constexpr double idleInterval = 0.5;
    /// The longest run of skipped ticks.
    static constexpr double quietCapSeconds = 1.0;

    explicit FloatZOrderPoll(WindowManager& manager) : manager_(manager) {}

    /// One tick; always schedules the next.
    void tick();
    void raiseAboveStrip(FloatPollTick& tick, const std::optional<std::set<WindowNumber>>& only);
    void raise(const Canvas& canvas, const DisplayInfo& display, FloatPollTick& tick,
               const std::optional<std::set<WindowNumber>>& only);
    void dump();

    /// Whether this tick is skipped for navigation or a host glide.
    static bool quietShouldSkip(ProcessContext& context);

private:
    /// No float anywhere: the float host goes unless Mission Control's shield shows; the scrims go.
    void takeDownWithoutFloats();
    void schedule(double seconds);

    WindowManager& manager_;
};

}  // namespace kestrune
