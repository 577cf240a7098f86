#pragma once

// Animated desktop switches of one window manager, which owns it and outlives
// it. It keeps a marker window on each user desktop (DesktopTransition+Markers),
// whose position the window server reports as the desktop slides; one driver
// per display, on a thread of its own, slides the display's tile hosts with
// their desktops (DesktopTransitionDriver, DesktopTransition+Driver), each
// display's drivers in turn on one thread (DesktopTransitionThread). The
// controller (DesktopTransition+Controller) prepares drivers while a display is
// still, begins transitions from dock swipes or marker motion, lands them, and
// suspends and resumes around Mission Control. Main thread, except what the
// driver threads call.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Motion/DesktopTransitionDriver.hpp"
#include "Kestrune/Motion/DesktopTransitionThread.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Membership/HostMembershipCache.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Threads/RunLoopThread.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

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
    using Reading = MarkerReading;
    static constexpr const char* markerTitle = "Kestrune Desktop motion reference";
    /// How long a desktop whose marker never lands is passed over.
    static constexpr double markerSkipSeconds = 60;
    /// A transition that never lands is ended this long after it began or its
    /// gesture ended, whichever is later.
    static constexpr double landingTimeout = 2.0;
    /// Dock-swipe motions.
    static constexpr std::int64_t horizontalSwipe = 1;
    static constexpr std::int64_t verticalSwipe = 2;

    explicit DesktopTransition(WindowManager& owner) : owner_(owner) {}
    ~DesktopTransition();
    DesktopTransition(const DesktopTransition&) = delete;
    DesktopTransition& operator=(const DesktopTransition&) = delete;

    WindowManager& owner() const { return owner_; }

    /// Each display's driver, idle or active.
    std::map<std::string, std::shared_ptr<DesktopTransitionDriver>> drivers;
    /// Each display's preparation task and completion poller.
    std::map<std::string, Task<>> preparation;
    std::map<std::string, Task<>> completion;
    /// Displays on which a horizontal dock swipe began and has not ended.
    std::set<std::string> gestureHeld;
    /// Displays with a switch the program itself started.
    std::set<std::string> syntheticSwitches;
    bool suspended = false;
    Task<> overviewRecovery;
    /// Which container Space each hosted window was last read in alone.
    HostMembershipCache membership;

    // --- The controller (DesktopTransition+Controller.cpp).
    /// The display's driver is active and running.
    bool isRunning(const std::string& display) const;
    /// A new idle driver for the display once it is still; a transition under
    /// way keeps its own. With `keepUnchanged` (a scroll tick, which only
    /// translates hosts), an idle driver whose display shows the same Desktops
    /// in the same order as when it was built only takes its hosts' new
    /// resting offsets and shapes.
    void prepareDriver(const DisplayInfo& display, bool keepUnchanged = false);
    /// A (motion, phase) pair of a dock swipe.
    void handleDesktopGesture(std::int64_t motion, std::int64_t phase);
    /// False while a transition runs on the display; otherwise its idle driver
    /// is gone and the switch is the program's own until the manager ends it.
    bool beginSyntheticSwitch(const std::string& display);
    /// The window's hosting changed: false only while an active transition carries it.
    bool invalidate(WindowNumber window);
    /// The Spaces holding the window (none when unreadable), recording in
    /// `membership` whether it was seen in its host alone.
    std::optional<std::vector<std::uint64_t>> observeMembership(std::uint32_t window, std::uint64_t host);
    bool isExclusivelyHosted(const TileHost& host);
    void setSuspended(bool value);
    /// Stops the display's driver; an active one puts its hosts back and ends
    /// the display's switch hold.
    void endTransition(const std::string& display);
    /// Every transition ended, every task and marker gone, not suspended.
    void endAll();
    bool hostsInMotion(const std::string& display);
    bool isDesktopMoving(const DisplayInfo& display);
    void beginTransition(const std::shared_ptr<DesktopTransitionDriver>& driver, const DisplayInfo& display,
                         const std::string& via);
    /// Any thread: begins the transition on main when `driver` is still the display's.
    void scheduleMarkerBegin(const std::string& display, const std::shared_ptr<DesktopTransitionDriver>& driver);

    // --- Drivers (DesktopTransition+Driver.cpp).
    /// Builds, registers and starts the display's driver; nothing when refused.
    void buildDriver(const DisplayInfo& display);
    /// The display's idle driver takes its hosts' resting offsets and shapes
    /// when the display shows the Desktops it was built with and its hosts
    /// still have the hosting they had; whether it did.
    bool restateDriver(const DisplayInfo& display);
    /// The Desktops of each display, in order, when its driver was built, and
    /// the list last read that showed them: the same list read again shows them still.
    struct DriverDesktops {
        std::vector<SpaceId> ids;
        std::shared_ptr<const std::vector<PlistDictionary>> list;
    };
    std::map<std::string, DriverDesktops> driverDesktops;
    /// The end of a transition, inside an update hold: the hosts of other
    /// desktops (all, when `current` is unknown) hidden, every host at its
    /// resting transform and shape.
    void applySpaceTransforms(const DesktopTransitionDriver& driver, std::optional<SpaceId> current);

    // --- Markers (DesktopTransition+Markers.cpp).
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
    /// Tasks and driver callbacks check it is still there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    /// Each display's driver thread.
    std::map<std::string, std::unique_ptr<DesktopTransitionThread>> driverThreads_;
    /// Threads left to end with a driver that had not stopped; kept until they have.
    std::vector<std::unique_ptr<DesktopTransitionThread>> retiredThreads_;
    /// The hosts of a restated driver's inputs, in their order; storage kept between ticks.
    std::vector<const TileHost*> restated_;

    void startDriver(const std::string& display, const std::shared_ptr<DesktopTransitionDriver>& driver);
    static Task<> prepare(std::weak_ptr<int> alive, DesktopTransition* self, DisplayInfo display, bool defer,
                          double pace);
    static Task<> pollLanding(std::weak_ptr<int> alive, DesktopTransition* self, DisplayInfo display);
    static Task<> recoverOverview(std::weak_ptr<int> alive, DesktopTransition* self);
    /// The Mission Control shield is on screen.
    bool shieldShown();
};

}  // namespace kestrune
