#pragma once

// One picture of the machine: every display, its desktops in order and the
// windows on each, shared by the switcher, the desktop-contents publication
// and the switcher dump. Built by `capture` (SwitcherSnapshot+Capture): an
// Accessibility pass placed with the window server's per-desktop lists, then
// the off-desktop scan (SwitcherSnapshot+OffDesktop) over the window server's
// list of all windows for what Accessibility did not list.
//
// Records are values; a newer picture is always a new capture. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SpacesService/NativeFullscreenDestination.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class ProcessContext;

struct SwitcherWindow {
    RunningApp app;
    /// Absent for windows known only from the window list, and for a
    /// tile-hosted window placed on a desktop its monitor is not showing.
    std::optional<AXElement> element;
    WindowNumber windowID = 0;
    std::string title;
    std::string appName;
    std::optional<Image> icon;
    double width = 800;
    double height = 600;
    bool minimized = false;
    bool isUtility = false;
    std::optional<std::chrono::system_clock::time_point> snoozedUntil;

    WindowNumber id() const { return windowID; }
    friend bool operator==(const SwitcherWindow&, const SwitcherWindow&) = default;
};

struct SwitcherDesktop {
    SpaceId spaceID = 0;
    /// The global desktop number; 0 for a native full-screen desktop.
    std::int64_t index = 0;
    bool isCurrent = false;
    std::vector<SwitcherWindow> windows;
    /// Minimized windows placed only by the window manager's memory.
    std::vector<SwitcherWindow> minimized;
    std::optional<std::string> customName;
    bool nameIsAI = false;
    std::optional<std::string> summary;
    bool isFullscreen = false;

    SpaceId id() const { return spaceID; }
    friend bool operator==(const SwitcherDesktop&, const SwitcherDesktop&) = default;
};

struct SwitcherMonitor {
    DisplayInfo display;
    /// 1-based, left to right.
    std::int64_t index = 0;
    /// Ordinary desktops in Mission Control order, then full-screen ones.
    std::vector<SwitcherDesktop> desktops;
    /// Windows whose desktop could not be told, filed under this monitor.
    std::vector<SwitcherWindow> unplaced;

    DisplayId id() const { return display.displayID; }
    friend bool operator==(const SwitcherMonitor&, const SwitcherMonitor&) = default;
};

struct SwitcherLane {
    std::string id;
    std::string name;
    std::vector<WindowNumber> windowIDs;
    CenteringMode effectiveCentering = CenteringMode::alwaysCenter;
    std::optional<CenteringMode> centeringOverride;
    friend bool operator==(const SwitcherLane&, const SwitcherLane&) = default;
};

struct SwitcherMinimizedEntry {
    SpaceId spaceID = 0;
    RunningApp app;
    std::optional<AXElement> element;
    WindowNumber windowID = 0;
    /// The last managed frame's size.
    std::optional<Size> size;
    friend bool operator==(const SwitcherMinimizedEntry&, const SwitcherMinimizedEntry&) = default;
};

/// Windows last listed on each native full-screen desktop; kept by the
/// process across captures because the window server does not always know
/// every member of such a desktop.
using SwitcherFullScreenWindowCache = std::map<SpaceId, std::vector<SwitcherWindow>>;

struct SwitcherSnapshot {
    std::vector<SwitcherMonitor> monitors;
    friend bool operator==(const SwitcherSnapshot&, const SwitcherSnapshot&) = default;

    /// (monitor position, desktop position) of each desktop, from 0.
    using SpaceBins = std::map<SpaceId, std::pair<std::int64_t, std::int64_t>>;
    using IsIgnored = std::function<std::optional<bool>(const std::optional<std::string>& bundleID,
                                                        const std::optional<std::string>& title)>;
    using ContentFilter = std::function<bool(const RunningApp&, WindowNumber, const std::optional<std::string>& title,
                                             const std::optional<AXElement>&)>;

    /// What a capture asks of its caller; an unset callback answers the
    /// neutral value (none, false, empty).
    struct Inputs {
        /// When set it replaces `isIgnored`.
        ContentFilter contentFilter;
        std::function<std::optional<std::string>(SpaceId)> nameForSpace;
        std::function<bool(SpaceId)> isAINameForSpace;
        std::function<std::optional<std::string>(SpaceId)> summaryForSpace;
        /// Unset in the diagnostic mode: no window is left out by rule.
        IsIgnored isIgnored;
        std::function<std::optional<SpaceId>(WindowNumber)> minimizedHome;
        std::function<std::vector<SwitcherMinimizedEntry>()> minimizedEntries;
        std::function<bool(WindowNumber)> isManagedWindow;
        std::function<std::optional<SpaceId>(WindowNumber)> hostedHome;
        /// The display's native full-screen desktops; none when unset.
        std::function<std::vector<NativeFullscreenDestination>(const DisplayInfo&)> fullscreenDestinations;
    };

    /// Never fails: unreadable sources degrade; no display gives no monitors.
    static SwitcherSnapshot capture(ProcessContext& context, const Inputs& inputs);

    /// What the off-desktop scan reads and changes besides the snapshot.
    struct OffDesktopScan {
        IsIgnored isIgnored;
        ContentFilter contentFilter;
        std::function<bool(WindowNumber)> isManagedWindow;
        std::function<std::optional<SpaceId>(WindowNumber)> hostedHome;
        bool membershipTrusted = false;
        std::map<WindowNumber, std::vector<SpaceId>> membership;
        SpaceBins spaceBins;
        /// One per monitor.
        std::vector<std::optional<SpaceId>> currentSpaces;
    };
    /// Appends to `monitors` the windows of the window list that the first
    /// pass did not handle and that live on another desktop or a full-screen
    /// one; extends `seen`. The count appended; 0 when the list is unreadable.
    /// Needs at least one monitor and a current-Space entry for each.
    static std::int64_t appendOffDesktopWindows(ProcessContext& context, std::vector<SwitcherMonitor>& monitors,
                                                std::set<WindowNumber>& seen, const OffDesktopScan& scan);

    /// True only when the window is confirmed back on an ordinary desktop and
    /// out of native full screen.
    static bool hasLeftNativeFullScreen(ProcessContext& context, const std::optional<std::vector<SpaceId>>& spaces,
                                        const std::optional<AXElement>& element);
    /// The monitor holding the largest part of the frame; ties keep the
    /// earlier; 0 without a frame or an overlap.
    static std::int64_t dominantMonitorIndex(const std::optional<Rect>& frame,
                                             std::span<const SwitcherMonitor> monitors);
    static std::vector<SpaceId> filterSpaces(std::span<const SpaceId> spaces, const std::set<SpaceId>& in);
    /// "AXWindows" count of the application, cached per scan (none cached too).
    static std::optional<std::int64_t> accessibilityWindowCount(ProcessContext& context, Pid pid,
                                                               std::map<Pid, std::optional<std::int64_t>>& cache);

    /// The switcher's window order: monitors, their desktops, their windows.
    static std::vector<WindowNumber> windowOrder(const SwitcherSnapshot& snapshot);
    /// The desktop's label as the switcher prints it.
    static std::string fullScreenLabel(const SwitcherDesktop& desktop);
    /// A multi-line picture for diagnostics; no line feed after the last line.
    static std::string dump(const SwitcherSnapshot& snapshot);
};

}  // namespace kestrune
