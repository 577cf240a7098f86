#pragma once

// Animated desktop switches of one window manager, which owns it and outlives
// it. It keeps a marker window on each user desktop (DesktopTransition+Markers),
// whose position the window server reports as the desktop slides. Drivers and
// held gestures come with the transitions themselves. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Membership/HostMembershipCache.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <set>
#include <vector>
#include <string>

namespace kestrune {

class WindowManager;

/// Whether a desktop has its marker.
enum class MarkerPlacement { placed = 0, pending = 1, skipped = 2 };

class DesktopTransition {
public:
    /// A marker on its way to its desktop.
    struct PendingMarker {
        PanelId panel = 0;
        /// Moves made since the last success or skip.
        int attempts = 0;
        /// Uptime before which the desktop is not tried again.
        double nextAt = 0;
        bool skipping = false;
        friend bool operator==(const PendingMarker&, const PendingMarker&) = default;
    };
    /// Where the window server shows a window: its bounds' X and whether it is on screen.
    struct Reading {
        double x = 0;
        bool onScreen = false;
        friend bool operator==(const Reading&, const Reading&) = default;
    };
    static constexpr const char* markerTitle = "Kestrune Desktop motion reference";
    /// How long a desktop whose marker never lands is passed over.
    static constexpr double markerSkipSeconds = 60;

    explicit DesktopTransition(WindowManager& owner) : owner_(owner) {}
    DesktopTransition(const DesktopTransition&) = delete;
    DesktopTransition& operator=(const DesktopTransition&) = delete;

    WindowManager& owner() const { return owner_; }
    /// Displays with a switch the program itself started.
    std::set<std::string> syntheticSwitches;
    /// Displays with a transition running; none until transitions come.
    std::set<std::string> runningDisplays;
    bool isRunning(const std::string& display) const { return runningDisplays.count(display) != 0; }
    /// False while a transition runs on the display; otherwise the display's
    /// switch is the program's own until the manager ends it.
    bool beginSyntheticSwitch(const std::string& display) {
        if (isRunning(display)) return false;
        syntheticSwitches.insert(display);
        return true;
    }
    bool suspended = false;
    /// Which container Space each hosted window was last read in alone.
    HostMembershipCache membership;
    /// The Spaces holding the window (none when unreadable), recording in
    /// `membership` whether it was seen in its host alone.
    std::optional<std::vector<std::uint64_t>> observeMembership(std::uint32_t window, std::uint64_t host);
    /// Ends every transition: no synthetic switch, no running display, no
    /// membership remembered, no marker. (No driver or preparation exists yet.)
    void endAll() {
        syntheticSwitches.clear();
        runningDisplays.clear();
        membership.forgetAll();
        closeMarkers();
    }

    /// The planted marker of each desktop, and the ones on their way.
    std::map<SpaceKey, PanelId> markers;
    std::map<SpaceKey, PendingMarker> pendingMarkers;
    /// A marker window ordered in on the display's current desktop.
    PanelId makeMarkerPanel(const DisplayInfo& display);
    /// The desktop's marker, made when it is the display's current user desktop.
    std::optional<PanelId> currentMarker(const DisplayInfo& display, SpaceId space);
    /// Plants a marker on another user desktop of the display, a move at a time.
    MarkerPlacement ensureMarker(const DisplayInfo& display, SpaceId space);
    /// Closes every marker, planted or pending.
    void closeMarkers();
    /// One description query for the windows; those without bounds X or the
    /// on-screen flag are left out. Any thread.
    static std::map<WindowNumber, Reading> windowPositions(Graphics& graphics, std::span<const WindowNumber> windows);

private:
    WindowManager& owner_;
};

}  // namespace kestrune
