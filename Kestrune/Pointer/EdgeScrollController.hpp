#pragma once

// Edge scroll: a 60 Hz heartbeat on the main run loop samples the pointer and
// pans the strip while it rests in a band at a display edge along the strip's
// main axis. Where edge warp works on the same axis the two share the edge:
// the strip scrolls to its end and then the pointer crosses (with the chord
// held a cross is tried first), and while it scrolls, edge warps are held off
// through the warp gate. No event tap: main thread only.

#include "Platform/Graphics/DisplayIds.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class ProcessContext;
class Settings;
class WarpGate;

class EdgeScrollController {
public:
    EdgeScrollController(ProcessContext& context, Settings& settings, WarpGate& gate);
    ~EdgeScrollController();
    EdgeScrollController(const EdgeScrollController&) = delete;
    EdgeScrollController& operator=(const EdgeScrollController&) = delete;

    /// Tiling is off, or the switcher holds pointer input suspended.
    bool suspended = false;
    /// Pan the strip shown on that display (UUID) by delta points.
    std::function<void(const std::string&, double)> onScroll;
    /// Whether that display's strip can still scroll toward that end (toward max).
    std::function<bool(const std::string&, bool)> canScrollToward;
    /// Try to carry the pointer across that display's edge (toward max); true when it did.
    std::function<bool(DisplayId, bool)> onCrossAtEnd;
    /// Edge scroll was switched on or off.
    std::function<void()> onEnabledChanged;

    /// After configuration reloads and on resume: the heartbeat as
    /// "mouse.edge-scroll.enabled" says, then the change reported.
    void applyEnabled();
    /// Restarts the heartbeat when on and not suspended, else stops it.
    void startHeartbeat(bool on);
    /// Stops the heartbeat and reports the change.
    void suspend();
    /// One heartbeat: sample the pointer, scroll or cross.
    void tick();

    bool heartbeatRunning() const { return static_cast<bool>(timer_); }
    std::optional<double> lastTickAt() const { return lastTickAt_; }
    double crossCooldownUntil() const { return crossCooldownUntil_; }

private:
    void stopHeartbeat();
    /// Steps 2 to 10 of a tick; `dt` the elapsed time it may scroll for.
    void sample(double now, double dt);

    ProcessContext& context_;
    Settings& settings_;
    WarpGate& gate_;
    WorkItem timer_;
    std::optional<double> lastTickAt_;
    double crossCooldownUntil_ = 0;
};

}  // namespace kestrune
