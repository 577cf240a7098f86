#pragma once

// The program's one detector of the system overview (Mission Control and
// App Exposé) opening and closing, and the test of one on-screen window-list
// entry for the overview's shield window. From macOS 27 the detector is a
// 0.3 s poll of the on-screen window list, re-checked at once on
// window-server notification 1327; every change of the shield's presence is
// reported through `onMissionControlOpenChanged`. The desktop-name chips
// and the Dock observer of older systems are not here yet. Main thread.

#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace kestrune {

class ProcessContext;

class MissionControlLabelOverlay {
public:
    /// Reads the running system's major version at every call.
    static bool isExposeShieldWindow(ProcessInfo& processInfo, const PlistDictionary& entry);
    /// The shield window of the on-screen list in one line: "owner=WindowManager
    /// pid=P wid=W layer=19 name=none bounds=(x, y, w, h)"; "none" without one,
    /// "unreadable" when the list cannot be read.
    static std::string shieldDescription(ProcessContext& context);
    /// Whether the on-screen list without desktop elements shows the shield;
    /// none when the list cannot be read. The overview's close checks read it
    /// strictly (`everyEntryADictionary`): an entry that is not a dictionary
    /// makes the whole list unreadable instead of being passed over.
    static std::optional<bool> shieldOnScreen(ProcessContext& context, bool everyEntryADictionary = false);

    /// Polls while open.
    static constexpr double pollSeconds = 0.3;
    /// The poll of an overview opened without the continuous poll, until it closes.
    static constexpr double openPollSeconds = 0.1;

    explicit MissionControlLabelOverlay(ProcessContext& context);
    ~MissionControlLabelOverlay();
    MissionControlLabelOverlay(const MissionControlLabelOverlay&) = delete;
    MissionControlLabelOverlay& operator=(const MissionControlLabelOverlay&) = delete;

    /// Called on every open (true) and close (false).
    std::function<void(bool)> onMissionControlOpenChanged;
    /// Other features want open and close events.
    bool detectorRequested = false;
    /// Tile hosting is usable: the poll runs on and notification 1327 re-checks.
    bool fastTilePolling = false;
    bool missionControlEventRegistered = false;
    int missionControlEventCount = 0;
    /// The detector's state.
    bool missionControlOpen = false;
    /// Counts every open and close.
    int generation = 0;
    /// The poll is the detector and stays on across closes.
    bool fallbackContinuous = false;
    /// When the poll last read the window list (system uptime).
    double lastBackdropRead = 0;

    /// Starts or stops detection as `detectorRequested` says; an overview
    /// already showing is picked up.
    void refreshObservation();
    /// Applies `detectorRequested`: starts or tears down detection.
    void updateDetector() { refreshObservation(); }
    /// `fastTilePolling` changed: a running poll restarts in the new mode.
    void fastTilePollingChanged();
    void stopFallbackPoll();
    bool isPolling() const { return static_cast<bool>(fallbackTimer_); }
    /// One poll tick.
    void pollBackdrop();
    /// Notification 1327 arrived.
    void missionControlEvent();
    /// The shield was seen (or not) in the on-screen list.
    void backdropChanged(bool shieldPresent);

private:
    void startObserving();
    void startFallbackPoll(bool continuous);
    void missionControlOpened();
    void missionControlClosed();

    ProcessContext& context_;
    WorkItem fallbackTimer_;
    /// Deferred work and the 1327 handler hold this weakly.
    std::shared_ptr<bool> alive_;
};

}  // namespace kestrune
