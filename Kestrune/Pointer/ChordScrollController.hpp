#pragma once

// Chord scroll, as far as the application drives it so far: its suspension,
// the settings snapshot, its event tap (which the tap engine holds under its
// lock) and the callbacks it scrolls, steps and zooms through. The tap thread
// and the gestures come with pointer input; until then each call tells
// `onRecord` what was asked.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <mutex>
#include <optional>
#include <string>

namespace kestrune {

class ChordScrollController {
public:
    /// What the tap thread shares with the main thread.
    class Engine {
    public:
        /// The event tap, none while the thread has not made one.
        std::optional<std::uint64_t> tap() const {
            std::lock_guard lock(mutex_);
            return tap_;
        }
        void setTap(std::optional<std::uint64_t> tap) {
            std::lock_guard lock(mutex_);
            tap_ = tap;
        }

    private:
        mutable std::mutex mutex_;
        std::optional<std::uint64_t> tap_;
    };

    /// What a pinch or zoom chord reports.
    struct ZoomGesture {
        double magnification = 0;
        std::int64_t phase = 0;
        friend bool operator==(const ZoomGesture&, const ZoomGesture&) = default;
    };

    bool suspended = false;
    Engine engine;
    /// Where the "mouse.chord-scroll.enabled" switch is written.
    std::shared_ptr<ConfigStore> config;
    std::function<void(const std::string&)> onRecord;

    /// Scroll (display UUID, Space id, delta).
    std::function<void(const std::string&, SpaceId, double)> onScroll;
    /// One navigation step (step, direction, display UUID, Space id).
    std::function<void(double, std::int64_t, const std::string&, SpaceId)> onStep;
    /// A zoom chord (gesture, display UUID, Space id, three numbers).
    std::function<void(const ZoomGesture&, const std::string&, SpaceId, double, double, double)> onZoom;

    /// The displays that accept chord input.
    std::vector<ChordInputDisplay> inputDisplays;
    /// Stores the displays when they changed (and resets the coalescers).
    void setInputDisplays(std::vector<ChordInputDisplay> displays) {
        if (displays == inputDisplays) return;
        inputDisplays = std::move(displays);
        note("ChordScrollController.setInputDisplays " + std::to_string(inputDisplays.size()));
    }
    /// Re-reads the "mouse.chord-scroll" settings into the engine.
    void pushSnapshot() { note("ChordScrollController.pushSnapshot"); }
    /// Applies "mouse.chord-scroll.enabled" and enables or disables the tap.
    void applyEnabled() { note(std::string("ChordScrollController.applyEnabled") + (suspended ? " suspended" : "")); }
    /// Writes "mouse.chord-scroll.enabled", pushes a snapshot, and runs the
    /// tap when enabling while not suspended; otherwise switches it off.
    void setEnabled(bool enabled) {
        if (config) config->set("mouse.chord-scroll.enabled", JSONValue(enabled));
        pushSnapshot();
        if (enabled && !suspended) {
            startTapThread();
            if (const auto tap = engine.tap()) enableTap(*tap, true);
        } else if (const auto tap = engine.tap()) {
            enableTap(*tap, false);
        }
    }
    /// Starts the tap thread when "mouse.chord-scroll.enabled" is on.
    void startIfEnabled() { note("ChordScrollController.startIfEnabled"); }
    void startTapThread() { note("ChordScrollController.startTapThread"); }
    /// The platform's tap switch (CGEventTapEnable), called outside the engine's lock.
    void enableTap(std::uint64_t tap, bool enabled) {
        note("CGEventTapEnable " + std::to_string(tap) + (enabled ? " true" : " false"));
    }

private:
    void note(const std::string& text) const {
        if (onRecord) onRecord(text);
    }
};

}  // namespace kestrune
