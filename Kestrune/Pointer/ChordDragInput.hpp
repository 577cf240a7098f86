#pragma once

// The chord-drag controller's main-thread side, as far as the tiling switch
// and the canvas switcher drive it so far: its suspension, cancelling a drag
// and publishing both to the tap engine. (Its hit-test records keep the
// controller's name in the rules module; this class is what the delegate
// holds of the controller until pointer input comes.) Each call tells
// `onStep` what was asked.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ChordDragInput {
public:
    bool hostingAvailable = false;
    bool suspended = false;
    std::function<void(const std::string&)> onStep;

    /// The window manager's pointer zones as the tap engine reads them.
    struct InputSnapshot {
        std::vector<ChordDragController::EdgeZone> edgeZones;
        std::vector<ChordDragController::TitleZone> titleZones;
        std::map<WindowNumber, Rect> edgeChordWindows;
        std::vector<Rect> edgeCovers;
        friend bool operator==(const InputSnapshot&, const InputSnapshot&) = default;
    };
    /// What the tap thread shares with the main thread: written and read
    /// under its lock.
    class Engine {
    public:
        void setEdgeZones(std::vector<ChordDragController::EdgeZone> zones) {
            std::lock_guard lock(mutex_);
            inputs_.edgeZones = std::move(zones);
        }
        void setTitleZones(std::vector<ChordDragController::TitleZone> zones) {
            std::lock_guard lock(mutex_);
            inputs_.titleZones = std::move(zones);
        }
        void setEdgeChordWindows(std::map<WindowNumber, Rect> windows) {
            std::lock_guard lock(mutex_);
            inputs_.edgeChordWindows = std::move(windows);
        }
        void setEdgeCovers(std::vector<Rect> covers) {
            std::lock_guard lock(mutex_);
            inputs_.edgeCovers = std::move(covers);
        }
        InputSnapshot inputs() const {
            std::lock_guard lock(mutex_);
            return inputs_;
        }

    private:
        mutable std::mutex mutex_;
        InputSnapshot inputs_;
    };
    Engine engine;

    // The controller's events, handed to the main thread.
    std::function<void(Point)> onBegin;
    std::function<void(Point)> onTitleBegin;
    std::function<void(Point)> onLeftPress;
    std::function<void(Point)> onNativePress;
    std::function<void(Point)> onLeftRelease;
    std::function<void(Point)> onEdgeBegin;
    std::function<void()> onCancel;
    std::function<void()> onEdgeLost;
    std::function<void(Point)> onDrag;
    std::function<void(Point)> onEnd;
    std::function<void(const std::optional<ChordDragController::EdgeZone>&)> onResizeTargetChanged;

    /// The displays that accept chord input.
    std::vector<ChordInputDisplay> inputDisplays;
    void setInputDisplays(std::vector<ChordInputDisplay> displays) {
        inputDisplays = std::move(displays);
        note("ChordDragController.setInputDisplays " + std::to_string(inputDisplays.size()));
    }
    /// Drops the resize state after the window manager cancelled a resize session.
    void resizeSessionCancelled() { note("ChordDragController.resizeSessionCancelled"); }
    /// Resolves the resize edge under `point` (top-left) and sets the cursor.
    void updateResizeHover(std::uint64_t modifierFlags, const std::optional<ChordDragController::EdgeZone>& target,
                           bool reevaluate, const std::string& reason, std::optional<WindowNumber> window,
                           Point point) {
        (void)target, (void)window;
        note("ChordDragController.updateResizeHover " + reason + (reevaluate ? " reevaluate" : "") + " flags " +
             std::to_string(modifierFlags) + " at " + std::to_string(static_cast<long long>(point.x)) + "," +
             std::to_string(static_cast<long long>(point.y)));
    }

    /// Ends any chord drag or resize hover.
    void cancelDrag() { note("ChordDragController.cancelDrag"); }
    void startTapThread() { note("ChordDragController.startTapThread"); }
    /// Publishes hosting availability and suspension to the tap engine.
    void publishState() {
        note(std::string("ChordDragController.publishState") + (suspended ? " suspended" : ""));
    }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }
};

}  // namespace kestrune
