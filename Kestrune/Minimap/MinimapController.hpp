#pragma once

// The per-display minimap panels, as far as the window manager drives them so
// far: one slot per display with the last state published to it, whether it
// is shown and whether the user closed it for the session; the per-display
// enabled setting; hiding the panels while a window is dragged or resized.
// The panels, views and fades come with the minimap.
//
// Main thread. Made without a configuration store (as the window manager's
// early tests do), every display counts as enabled and nothing is written.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Minimap/MinimapState.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <map>
#include <memory>
#include <cstdint>
#include <set>
#include <string>

namespace kestrune {

class MinimapController {
public:
    struct Slot {
        /// The state last published to the display.
        MinimapState state;
        /// The canvas's selection and how many minimum-width windows fit side by side, as last handed over.
        StripSelection selection;
        std::int64_t bandCapacity = 1;
        bool shown = false;
        /// The user closed the panel for this session.
        bool sessionClosed = false;
        friend bool operator==(const Slot&, const Slot&) = default;
    };

    MinimapController() = default;
    MinimapController(std::shared_ptr<ConfigStore> config, Logger& logger) : config_(std::move(config)), logger_(&logger) {}

    /// Set while tiling is off.
    bool suspended = false;
    /// The desktop each display's minimap shows, and how many models were handed over.
    std::map<std::string, SpaceKey> shownDesktops;
    int publications = 0;
    /// Wakes asked for per display while enabled, whether a panel was there yet or not.
    std::map<std::string, int> wakes;

    const std::map<std::string, Slot>& slots() const { return slots_; }
    /// Displays to open once they may.
    const std::set<std::string>& pendingWake() const { return pendingWake_; }

    /// Creates or reuses the display's slot and keeps the state; a slot the
    /// user closed for the session stays hidden, as does a disabled display.
    void update(const MinimapState& state, const std::string& displayUUID, const StripSelection& selection = {},
                std::int64_t bandCapacity = 1);
    /// Whether the display's panel is shown; false without a slot.
    bool isShown(const std::string& displayUUID) const;
    bool anyShown() const;
    /// True when the display's minimap is hidden and "minimap.always-show"
    /// does not keep it visible: false without a slot or while shown; true
    /// unless the setting reads as the Boolean true.
    bool alwaysShow(const std::string& displayUUID) const;
    /// Reopens the display's panel when its setting allows (clearing the
    /// session-closed mark); without a slot yet, remembers the display.
    void wakeIfEnabled(const std::string& displayUUID);
    /// Shows the display's panel, which is then no longer closed for the
    /// session; nothing for a disabled display or without a slot.
    void fadeIn(const std::string& displayUUID);
    /// Shows every enabled display's panel once; with "minimap.always-show"
    /// on, panels closed for the session too.
    void applyAlwaysShow();
    /// Opens the display's panel as soon as its slot is made.
    void fadeInWhenCreated(const std::string& displayUUID) { pendingWake_.insert(displayUUID); }
    /// Hides the panel for the session.
    void closeForSession(const std::string& displayUUID);
    /// Drops the slot of every display not kept.
    void pruneSlots(const std::set<std::string>& keeping);
    /// Writes "displays.<UUID>.minimap-enabled"; disabling closes the panel.
    void setMinimapEnabled(bool enabled, const std::string& displayUUID);
    /// Closes the panel of every display whose setting is explicitly false.
    void applyEnabledDisplays();
    /// The display's setting; true unless explicitly false.
    bool isEnabled(const std::string& displayUUID) const;

    bool gestureHidden() const { return gestureHidden_; }
    /// Setting the current value does nothing.
    void setGestureHidden(bool hidden) {
        if (hidden == gestureHidden_) return;
        gestureHidden_ = hidden;
    }

private:
    void log(LogLevel level, const std::string& line) const {
        if (logger_) logger_->log(level, line);
    }

    std::shared_ptr<ConfigStore> config_;
    Logger* logger_ = nullptr;
    std::map<std::string, Slot> slots_;
    std::set<std::string> pendingWake_;
    bool gestureHidden_ = false;
};

}  // namespace kestrune
