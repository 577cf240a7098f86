#pragma once

// Edge warp's tap engine: a listen-only tap on mouse moves and left drags
// that turns the displays into a ring along one axis. A pointer pushed into an
// outer edge (no display continues there) and kept there for the warp delay is
// moved to the facing edge of the next display of the ring; during a drag the
// target and landing point go to `onDragCarry` instead, and the pointer stays.
// Decides per event from a copy of the controller's snapshot; every field
// below the callbacks belongs to the tap thread.

#include "Kestrune/Pointer/TapEngine.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessInfo;
class WarpGate;

/// One display as the engine sees it.
struct EWDisplay {
    DisplayId id = 0;
    std::string uuid;
    Rect frameFull;
    /// The strip axis of that display.
    Axis mainAxis;
    friend bool operator==(const EWDisplay&, const EWDisplay&) = default;
};

/// The settings and displays the tap decides with, replaced whole by the controller.
struct EWSnapshot {
    bool enabled = false;
    Axis axis;
    /// Finite, never negative.
    double warpDelay = 0;
    bool debug = false;
    bool dragEnabled = false;
    bool edgeScrollEnabled = false;
    /// Ascending by mainMin along `axis`.
    std::vector<EWDisplay> displays;
    std::vector<DisplayId> ring;
    friend bool operator==(const EWSnapshot&, const EWSnapshot&) = default;
};

class EdgeWarpEngine : public TapEngine {
public:
    enum class Side { min, max };
    struct PendingWarp {
        std::uint64_t generation = 0;
        DisplayId displayID = 0;
        Side side = Side::min;
        double dueAt = 0;
        friend bool operator==(const PendingWarp&, const PendingWarp&) = default;
    };

    static constexpr double edgeInset = 42;
    static constexpr double adjacencySlack = 2.0;
    static constexpr double armStep = 0.5;
    static constexpr double pinSeconds = 0.12;
    static constexpr double bounceSeconds = 0.5;
    static constexpr double moveCooldown = 0.06;
    static constexpr double dragCooldown = 0.3;

    EdgeWarpEngine(Graphics& graphics, MainQueue& mainQueue, Logger& logger, ProcessInfo& processInfo, WarpGate& gate);

    WarpGate& gate;
    LockCell<EWSnapshot> snapshot;
    /// A warp during a drag: the target display and the landing point (tap thread).
    std::function<void(DisplayId, Point)> onDragCarry;

    /// Where a warp from `from` toward `side` lands on `target`, 42 points
    /// inside the edge the pointer enters by, at the same relative cross position.
    static Point landing(const Rect& from, const Rect& target, Side side, Axis axis, double cross);
    /// The display whose facing edge meets `from`'s edge toward `side` at this
    /// cross position: the system moves the pointer across there by itself.
    static bool touchesAt(const std::vector<EWDisplay>& displays, DisplayId from, const Rect& frame, Side side,
                          Axis axis, double cross);

    // Tap thread.
    void handleMove(const Event& event, bool isDrag);
    void warp(const EWDisplay& from, Side side, const EWSnapshot& s, bool isDrag, Point location, double now);
    void cancelPending();
    void schedulePending(std::uint64_t generation, double after);
    void firePending(std::uint64_t generation);

    const std::optional<PendingWarp>& pendingWarp() const { return pendingWarp_; }

protected:
    void willRun(const std::shared_ptr<TapEngine>& self, RunLoop& loop) override;
    bool enabledAtCreation() override;
    bool handles(std::uint32_t type) const override;
    bool handle(const Event& event) override;
    void reenableTap() override;

private:
    void rebaseline(Point location, DisplayId hit);
    void recordPrev(Point location, DisplayId hit);
    void arm(Side side, const EWDisplay& hit, const EWSnapshot& s, bool isDrag, Point location, double now);
    void hold(Side side, DisplayId hit, Point location);
    /// Edge scroll owns the strip's edges of a display whose strip runs along the warp axis.
    static bool edgeScrollClaims(const EWSnapshot& s, const EWDisplay& display) {
        return s.edgeScrollEnabled && display.mainAxis == s.axis;
    }

    ProcessInfo& processInfo_;
    std::weak_ptr<TapEngine> self_;
    // Tap thread only.
    bool havePrev_ = false;
    Point prev_;
    DisplayId prevDisplayID_ = 0;
    double cooldownUntil_ = 0;
    int pinDir_ = 0;
    double pinSince_ = 0;
    std::optional<PendingWarp> pendingWarp_;
    WorkItem pendingTimer_;
    std::uint64_t pendingGeneration_ = 0;
    RunLoop* tapRunLoop_ = nullptr;
    DisplayId lastWarpFrom_ = 0;
    DisplayId lastWarpTo_ = 0;
    double lastWarpAt_ = 0;
};

}  // namespace kestrune
