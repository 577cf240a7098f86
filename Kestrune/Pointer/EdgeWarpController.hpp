#pragma once

// Edge warp's main-thread half: it turns the settings and the display list
// into snapshots for the tap engine, switches the tap on only when a warp can
// happen (not suspended, enabled, more than one display), republishes when
// the screens or the active Space change, and hands drag carries to the
// window manager. It also moves the pointer across displays for edge scroll
// and serves the developer commands. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Pointer/EdgeWarpEngine.hpp"
#include "Kestrune/Pointer/TapThread.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
class Settings;
class WarpGate;

class EdgeWarpController : public std::enable_shared_from_this<EdgeWarpController> {
public:
    static constexpr double crossQuietSeconds = 0.35;
    static constexpr double delayFallback = 0.35;

    static std::shared_ptr<EdgeWarpController> create(ProcessContext& context, Settings& settings, WarpGate& gate);
    struct Private {
        explicit Private() = default;
    };
    EdgeWarpController(Private, ProcessContext& context, Settings& settings, WarpGate& gate);
    ~EdgeWarpController();
    EdgeWarpController(const EdgeWarpController&) = delete;
    EdgeWarpController& operator=(const EdgeWarpController&) = delete;

    WarpGate& gate;
    const std::shared_ptr<EdgeWarpEngine> engine;
    /// Set while tiling is off: the tap stays off whatever the settings say.
    bool suspended = false;
    /// A warp during a drag (target display, landing point): carry the dragged window.
    std::function<void(DisplayId, Point)> onCarryWindow;

    bool threadStarted() const { return thread_.threadStarted(); }

    /// Rebuilds the snapshot, the gate's full-screen set and the tap state.
    void pushSnapshot();
    /// Snapshot, then the thread when enabled, then the tap state.
    void applyEnabled();
    /// The tap is on exactly when not suspended, enabled and more than one
    /// display is attached; without a list, the current displays.
    void updateTapEnabled(const std::optional<std::vector<DisplayInfo>>& displays = std::nullopt);
    void startTapThread();
    /// Configured UUIDs of present displays first, in order, then the rest by x.
    std::vector<DisplayId> ringOrder(const std::vector<DisplayInfo>& displays) const;
    /// Displays whose current Space is a native full-screen one.
    std::set<DisplayId> fullscreenDisplays(const std::vector<DisplayInfo>& displays);

    /// Edge scroll reached a strip's end: moves the pointer onto the next
    /// display of the ring where the displays do not touch. True when moved.
    bool crossAtEnd(DisplayId displayID, bool forward);
    /// Comma-separated display ids: the ring order.
    void setOrder(const std::string& displayIDs);
    void dumpState();
    /// Moves toward the edge a side word names and logs where the pointer went.
    void edgeTest(const std::string& side);

    // Read from the configuration as the snapshot takes them.
    bool configuredEnabled() const;
    /// Finite and never negative.
    double warpDelay() const;

private:
    void installObservers();
    std::vector<std::string> configuredOrder() const;

    ProcessContext& context_;
    Settings& settings_;
    TapThread thread_;
    std::optional<WorkspaceSubscription> screenObserver_;
    std::optional<WorkspaceSubscription> spaceObserver_;
};

}  // namespace kestrune
