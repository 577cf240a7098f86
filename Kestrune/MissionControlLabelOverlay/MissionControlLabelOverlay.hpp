#pragma once

// The program's one detector of the system overview (Mission Control and
// App Exposé) opening and closing, and the test of one on-screen window-list
// entry for the overview's shield window. Before macOS 27 the Dock's
// Accessibility notifications are the detector; from macOS 27, with tile
// hosting usable, or when the Dock registers none of them, a 0.3 s poll of
// the on-screen window list for the shield is, re-checked at once on
// window-server notification 1327. An overview opened while no poll runs
// gets a 0.1 s poll until it closes, so that the close is seen. Every open
// and close is reported through `onMissionControlOpenChanged`. While it is
// open and chips are enabled, each named Desktop's thumbnail gets a chip
// with its name (from macOS 27 in a private Space of their own), which
// follows the thumbnails, hides while one is dragged and goes on Escape or
// the Dock's overview gesture. Main thread.

#include "Kestrune/MissionControlLabelOverlay/MissionControlChipView.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Accessibility/AXObserver.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Minimap/MCChipSuppressor.hpp"
#include "KestruneRules/Minimap/MissionControlChips.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
struct DisplayInfo;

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

    /// One display's row of thumbnails as Mission Control shows it: the
    /// thumbnails (top-left global), the row's visible part (from macOS 27)
    /// and the display's Space ids in that order.
    struct DisplayLayout {
        std::vector<Rect> tileFrames;
        std::optional<Rect> visibleBounds;
        std::vector<SpaceId> spaceIDs;
        friend bool operator==(const DisplayLayout&, const DisplayLayout&) = default;
    };
    /// How long the placement waits for the thumbnails, and how often it looks.
    static constexpr double placementSeconds = 1.5;
    static constexpr double placementPollSeconds = 0.03;
    static constexpr double trackSeconds = 0.1;
    /// After Escape or the overview gesture, when the chips come back if it is still open.
    static constexpr double reshowSeconds = 0.35;
    /// A press moved this far in the row of thumbnails is a drag.
    static constexpr double dragDistance = 6;
    /// A chip this far off its thumbnail is moved.
    static constexpr double driftTolerance = 0.5;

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
    /// The shown chips: their panels, the Space they belong to and their names.
    std::vector<std::unique_ptr<MissionControlChipPanel>> chipPanels;
    std::optional<SpaceId> chipSpace;
    std::vector<std::string> placedChipNames;
    /// The chips' tracking tick and the tap that sees drags and dismissals.
    WorkItem trackTimer;
    std::optional<TapId> eventTap;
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
    void missionControlOpened();
    void missionControlClosed();

    // --- Chips (+Chips): the tree read, their places, their panels and Space.
    /// The name of the Space that holds the chips from macOS 27.
    std::string chipSpaceName() const;
    /// The chip panels out, the chip Space destroyed.
    void removeChips();
    /// Every display's row under Mission Control's root element.
    std::vector<DisplayLayout> readLayouts(const AXElement& root);
    std::optional<DisplayLayout> readDisplayLayout(const AXElement& display, const std::vector<DisplayInfo>& displays);
    std::vector<MissionControlChips::Chip> chips(const std::vector<DisplayLayout>& layouts);
    /// Polls the tree until it shows thumbnails (at most 1.5 s), then places and tracks.
    Task<> awaitTilesAndPlace(int generation);
    void placeChips(const std::vector<DisplayLayout>& layouts);
    /// Each display's row: the union of its thumbnails.
    static std::vector<Rect> stripFrames(const std::vector<DisplayLayout>& layouts);
    /// A chip's panel at its place (top-left), in the chip Space from macOS
    /// 27; none when it could not be put there.
    std::unique_ptr<MissionControlChipPanel> makeChipPanel(const MissionControlChips::Chip& chip);

    // --- Tracking (+ChipTracking): the tick, the dismiss tap and the pointer.
    void startTracking();
    void stopTracking();
    void trackTick();
    void trackChips(const AXElement& root);
    void installDismissTap();
    void removeDismissTap();
    void handleDismissTapEvent(std::uint32_t type, const Event& event);
    Task<> reshowAfterDismiss(int generation);
    void trackPointer(std::uint32_t type, Point location);

private:
    void startObserving();
    void stopObserving();
    void observeDockLaunch();
    void startFallbackPoll(bool continuous);
    bool probeOn();
    std::string uptimeMsText();

    ProcessContext& context_;
    WorkItem fallbackTimer_;
    WorkspaceSubscription dockLaunchObserver_;
    /// The placement after an open and the re-show after a dismissal.
    Task<> placement_;
    Task<> reshow_;
    /// Deferred work, the 1327 handler and the observers hold this weakly.
    std::shared_ptr<bool> alive_;
};

}  // namespace kestrune
