#pragma once

// Chord scroll, as far as the tiling switch and the canvas switcher drive it
// so far: its suspension, the settings snapshot and its event tap, which the
// tap engine holds under its lock. The tap thread and the scrolling come with
// pointer input; until then each call tells `onStep` what was asked.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"

#include <cstdint>
#include <functional>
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

    bool suspended = false;
    Engine engine;
    std::function<void(const std::string&)> onStep;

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
    /// The platform's tap switch (CGEventTapEnable), called outside the engine's lock.
    void enableTap(std::uint64_t tap, bool enabled) {
        note("CGEventTapEnable " + std::to_string(tap) + (enabled ? " true" : " false"));
    }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }
};

}  // namespace kestrune
