#pragma once

// The keyboard as the shortcut-keys HUD sees it: the modifiers held now, the
// last key pressed and a flash of 0.4 s after each press, from the
// platform's event monitors (global and local flags-changed, global
// key-down; keys typed into the program's own windows light their
// modifiers but never flash). A reusable component: the onboarding tour
// runs monitors of its own. Main thread.

#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class GhostKeysMonitor : public std::enable_shared_from_this<GhostKeysMonitor> {
public:
    static constexpr double flashSeconds = 0.4;

    GhostKeysMonitor(Graphics& graphics, MainQueue& queue);
    ~GhostKeysMonitor();
    GhostKeysMonitor(const GhostKeysMonitor&) = delete;
    GhostKeysMonitor& operator=(const GhostKeysMonitor&) = delete;

    KeyModifiers held() const { return held_; }
    std::optional<std::uint32_t> lastKeyCode() const { return lastKeyCode_; }
    bool keyFlash() const { return keyFlash_; }
    bool started() const { return flagsMonitor_.has_value(); }

    /// Runs after every change of the published fields.
    std::function<void()> onChange;

    /// Installs the global flags, local flags and global key-down monitors,
    /// in this order; nothing when already started. A monitor the platform
    /// refuses is left out.
    void start();
    /// Removes the monitors (flags, key, local flags) and resets the fields.
    void stop();
    /// Control (bit 18), Option (19), Shift (17) and Command (20) of the
    /// event's flags become `held`; every other bit is ignored.
    void noteModifierFlags(const MonitorEvent& event);
    void flash(std::uint32_t keyCode);
    /// Ends the flash unless a later one started.
    void endFlash(std::uint64_t generation);

    static KeyModifiers modifiersOf(std::uint64_t flags);

private:
    void changed();

    Graphics& graphics_;
    MainQueue& queue_;
    KeyModifiers held_;
    std::optional<std::uint32_t> lastKeyCode_;
    bool keyFlash_ = false;
    std::optional<MonitorId> flagsMonitor_;
    std::optional<MonitorId> keyMonitor_;
    std::optional<MonitorId> localFlagsMonitor_;
    /// Set while started, so that a refused first monitor still counts as started.
    bool running_ = false;
    std::uint64_t flashGeneration_ = 0;
    WorkItem flashEnd_;
};

}  // namespace kestrune
