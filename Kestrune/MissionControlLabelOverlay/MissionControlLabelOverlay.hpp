#pragma once

// The program's one detector of the system overview (Mission Control and
// App Exposé) opening and closing, and the test of one on-screen window-list
// entry for the overview's shield window. Before macOS 27 the Dock's
// Accessibility notifications are the detector; from macOS 27, with tile
// hosting usable, or when the Dock registers none of them, a 0.3 s poll of
// the on-screen window list for the shield is, re-checked at once on
// window-server notification 1327. An overview opened while no poll runs
// gets a 0.1 s poll until it closes, so that the close is seen. Every open
// and close is reported through `onMissionControlOpenChanged`. The desktop
// name chips are not placed yet: their fields stay empty. Main thread.

#include "Platform/Accessibility/AXObserver.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Minimap/MCChipSuppressor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;

class MissionControlLabelOverlay {
public:
    /// Reads the running system's major version at every call.
    static bool isExposeShieldWindow(ProcessInfo& processInfo, const PlistDictionary& entry);
    /// The first shield window of the on-screen list in one line:
    /// "owner=Dock pid=P layer=18 wid=W name=nil bounds=0,0,1512,982"; "none"
    /// without one, "unreadable" when the list cannot be read.
    static std::string shieldWindowSummary(ProcessContext& context);
    /// Whether the on-screen list without desktop elements shows the shield;
    /// none when the list cannot be read. The overview's close checks read it
    /// strictly (`everyEntryADictionary`): an entry that is not a dictionary
    /// makes the whole list unreadable instead of being passed over.
    static std::optional<bool> shieldOnScreen(ProcessContext& context, bool everyEntryADictionary = false);

    /// The poll that is the detector.
    static constexpr double pollSeconds = 0.3;
    /// The poll of an overview opened without the continuous poll, until it closes.
    static constexpr double openPollSeconds = 0.1;
    /// What the Dock is asked to send before macOS 27.
    static constexpr const char* dockNotifications[4] = {"AXExposeShowAllWindows", "AXExposeShowFrontWindows",
                                                         "AXExposeShowDesktop", "AXExposeExit"};

    explicit MissionControlLabelOverlay(ProcessContext& context);
    ~MissionControlLabelOverlay();
    MissionControlLabelOverlay(const MissionControlLabelOverlay&) = delete;
    MissionControlLabelOverlay& operator=(const MissionControlLabelOverlay&) = delete;

    /// The name to show for a desktop.
    std::function<std::optional<std::string>(SpaceId)> nameForSpace;
    /// Called on every open (true) and close (false).
    std::function<void(bool)> onMissionControlOpenChanged;
    /// The chips are wanted ("desktops.mission-control-labels").
    bool enabled = false;
    /// Other features want open and close events.
    bool detectorRequested = false;
    /// Tile hosting is usable: the poll runs on and notification 1327 re-checks.
    bool fastTilePolling = false;
    /// The 1327 handler was registered; it never is again.
    bool missionControlEventRegistered = false;
    int missionControlEventCount = 0;
    /// The Accessibility observer on the Dock, and the Dock's pid.
    std::optional<AXObserverId> observer;
    Pid observedDock = 0;
    /// The shown chips: the Space they belong to and their names.
    std::optional<SpaceId> chipSpace;
    std::vector<std::string> placedChipNames;
    /// The detector's state.
    bool missionControlOpen = false;
    /// Counts every open and close.
    int generation = 0;
    /// The poll is the detector and stays on across closes.
    bool fallbackContinuous = false;
    MCChipSuppressor suppressor{0.4};
    std::vector<Rect> tileStripFrames;
    bool pointerDownInStrip = false;
    Point pointerDownLocation;
    bool pointerDragActive = false;
    /// When the poll last read the window list (system uptime).
    double lastBackdropRead = 0;

    /// Reads "desktops.mission-control-labels" into `enabled` (a read error
    /// or another kind of value: enabled; false removes the chips), then refreshes.
    void applyConfiguration();
    /// Starts or stops detection as `enabled` and `detectorRequested` say;
    /// an overview already showing is picked up.
    void refreshObservation();
    void stopFallbackPoll();
    bool isPolling() const { return static_cast<bool>(fallbackTimer_); }
    bool observingDockLaunch() const { return static_cast<bool>(dockLaunchObserver_); }
    /// One poll tick.
    void pollBackdrop();
    /// Notification 1327 arrived.
    void missionControlEvent();
    /// The shield was seen (or not) in the on-screen list.
    void backdropChanged(bool shieldPresent);
    /// One of the Dock's notifications arrived.
    void dockNotification(const std::string& name);
    void removeChips();

private:
    void startObserving();
    void stopObserving();
    void observeDockLaunch();
    void startFallbackPoll(bool continuous);
    void stopTracking();
    void missionControlOpened();
    void missionControlClosed();
    bool probeOn();
    std::string uptimeMsText();

    ProcessContext& context_;
    WorkItem fallbackTimer_;
    WorkspaceSubscription dockLaunchObserver_;
    /// Deferred work, the 1327 handler and the observers hold this weakly.
    std::shared_ptr<bool> alive_;
};

}  // namespace kestrune
