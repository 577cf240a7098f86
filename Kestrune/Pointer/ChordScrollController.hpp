#pragma once

// Chord scroll's main-thread half: it owns the tap engine and its thread,
// publishes the settings snapshot, the chord input displays and the stack
// data to the engine, switches the tap, and delivers what the tap thread
// decided, summed per turn of the main run loop, through its callbacks.
// Main thread.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "Kestrune/Pointer/ChordScrollCoalescers.hpp"
#include "Kestrune/Pointer/ChordScrollEngine.hpp"
#include "Kestrune/Pointer/LockCell.hpp"
#include "Kestrune/Pointer/TapThread.hpp"
#include "Kestrune/StackChrome/StackScrollZone.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
class Settings;

class ChordScrollController : public std::enable_shared_from_this<ChordScrollController> {
public:
    static std::shared_ptr<ChordScrollController> create(ProcessContext& context, Settings& settings);
    struct Private {
        explicit Private() = default;
    };
    ChordScrollController(Private, ProcessContext& context, Settings& settings);
    ~ChordScrollController();
    ChordScrollController(const ChordScrollController&) = delete;
    ChordScrollController& operator=(const ChordScrollController&) = delete;

    const std::shared_ptr<ChordScrollEngine> engine;
    // Shared with the engine's callbacks, so the tap thread never holds the controller.
    const std::shared_ptr<LockCell<PanCoalescer>> panCoalescer = std::make_shared<LockCell<PanCoalescer>>();
    const std::shared_ptr<LockCell<StackCoalescer>> stackCoalescer = std::make_shared<LockCell<StackCoalescer>>();
    const std::shared_ptr<LockCell<ZoomCoalescer>> zoomCoalescer = std::make_shared<LockCell<ZoomCoalescer>>();

    /// A zoom step; the amount is logarithmic (one wheel line is ln 1.25).
    std::function<void(const std::string& sample, const SpaceKey&, double amount, Point)> onZoom;
    std::function<void(const StackScrollZone&, const SpaceKey&, double delta)> onStackScroll;
    /// The engine needs fresh stack covers (answer with setStackCovers).
    std::function<void()> onStackCoversNeeded;
    std::function<void(const SpaceKey&, double delta)> onScroll;
    std::function<void(std::int64_t steps, std::optional<bool> horizontal, const SpaceKey&)> onStep;

    bool suspended = false;

    bool threadStarted() const { return thread_.threadStarted(); }
    const std::vector<ChordInputDisplay>& inputDisplays() const { return inputDisplays_; }
    /// A list equal to the current one changes nothing; another drops the sums.
    void setInputDisplays(std::vector<ChordInputDisplay> displays);

    /// Builds the snapshot from the configuration and hands it to the engine.
    void pushSnapshot();
    /// After a reload or on resume: snapshot, thread, tap state.
    void applyEnabled();
    /// The preferences toggle: writes "mouse.chord-scroll.enabled".
    void setEnabled(bool enabled);
    /// The launch step.
    void startIfEnabled();
    /// CGEventTapEnable on the engine's tap; nothing before the thread made it.
    void setTapEnabled(bool enabled) { engine->setTapEnabled(enabled); }
    void startTapThread();

    void setStackZones(std::vector<StackScrollZone> zones) { engine->stackZones.set(std::move(zones)); }
    /// Fresh covers; none means everything counts as covered.
    void setStackCovers(const std::optional<std::vector<Rect>>& rects);
    void markStackCoversStale();

private:
    /// "mouse.chord-scroll.enabled": on unless the file sets it to false.
    bool configuredEnabled() const;
    /// The key names a display that takes chord input now.
    bool takesInput(const SpaceKey& key) const;
    void drainPan();
    void drainStack();
    void drainZoom();

    ProcessContext& context_;
    Settings& settings_;
    TapThread thread_;
    std::vector<ChordInputDisplay> inputDisplays_;
};

}  // namespace kestrune
