#pragma once

// Windows of hidden applications held in tile hosts are not released like
// the others: released in place they would show while their application is
// hidden, or vanish with a container. Each hidden application's hosted
// windows (and its other windows on a showing Desktop) are staged on a
// Desktop of the same display that is not showing, the application is
// unhidden and hidden again while the window server's lists confirm each
// state, and then every window goes to its own Desktop. Whatever cannot be
// confirmed keeps the application's containers, hidden, and is reported as
// kept hidden: nothing is forced and no window goes to a Desktop the plan
// did not give it.
//
// Tile hosting asks here whether a hidden application's host may be released
// and keeps such a host hidden in its place. Stateless; main thread. An
// ordering wait blocks the main thread for at most 0.4 s, polling every 1 ms.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

class HiddenAppHandBack {
public:
    static constexpr double orderingTimeout = 0.4;
    static constexpr std::uint32_t orderingPollMicros = 1000;
    static constexpr double minimizedReadTimeout = 0.25;

    /// Display UUID to a Desktop of it.
    using DesktopsByDisplay = std::map<std::string, SpaceId>;
    /// Window id to a Desktop.
    using WindowDesktops = std::map<WindowNumber, SpaceId>;
    struct Plan {
        /// The Desktop each window belongs to.
        WindowDesktops homes;
        /// Where each waits while its application is shown.
        WindowDesktops staging;
        friend bool operator==(const Plan&, const Plan&) = default;
    };

    explicit HiddenAppHandBack(WindowManager& manager) : manager_(manager) {}

    /// The hand-back of every hidden running application, in workspace
    /// order; `floatsReleased` false keeps them all. The kept-hidden windows.
    std::set<WindowNumber> handBackHiddenApps(bool floatsReleased);
    /// Homes and staging Desktops of the hosts' windows and of the
    /// application's other windows on a showing Desktop; none when one of
    /// them cannot be placed.
    std::optional<Plan> planHiddenHandBack(const std::vector<TileHost>& hosts, Pid pid,
                                           const std::vector<DisplayInfo>& displays,
                                           const DesktopsByDisplay& current);
    /// None as soon as one display's current Desktop cannot be read.
    std::optional<DesktopsByDisplay> currentDesktopsByDisplay(const std::vector<DisplayInfo>& displays);
    /// Whether, within 0.4 s, the application reads `hidden` and the staging
    /// Desktops list every window of `shown` (showing) or none of
    /// `hiddenWindows` (hiding).
    bool awaitHiddenOrdering(bool hidden, Pid app, const std::set<SpaceId>& desktops,
                             const std::set<WindowNumber>& shown, const std::set<WindowNumber>& hiddenWindows);
    /// Puts released windows (window id to host key) back into their hidden hosts.
    void rehostHiddenWindows(const std::map<WindowNumber, WindowNumber>& released, const WindowDesktops& staging);
    /// For a host of a running, hidden application (not handed to native full
    /// screen): hides its container instead of releasing it and answers true;
    /// while tiling is off the paused release retry is scheduled.
    bool keepHiddenAppHosted(TileHost& host);
    /// Whether the host may be released: its application is not running or
    /// not hidden, or the container shows nothing of `members` but the host's
    /// dim panel and windows on a full-screen Desktop (windows the container
    /// lists that are not among `members` are left out). Otherwise the
    /// container is hidden.
    bool hiddenHostReleasable(TileHost& host, const std::vector<WindowNumber>& members);

private:
    /// One hidden application's hand-back; adds to `kept`.
    void handBackApp(const RunningApp& app, std::vector<TileHost> hosts, Plan plan,
                     const DesktopsByDisplay& planned, const std::vector<DisplayInfo>& displays,
                     std::set<WindowNumber>& kept);
    /// Stages the application's windows; false at the first step not confirmed.
    bool stage(const std::vector<TileHost>& hosts, const WindowDesktops& siblings, Plan& plan,
               std::map<WindowNumber, WindowNumber>& released);
    /// The window is on `space`, after a move when it was not.
    bool seatedOn(WindowNumber window, SpaceId space);
    /// Plans one of the application's other windows; false when the plan cannot be made.
    bool planSibling(WindowNumber window, Pid pid, const std::vector<DisplayInfo>& displays,
                     const DesktopsByDisplay& current, const std::map<std::string, std::vector<SpaceId>>& desktops,
                     Plan& plan);
    bool setHidden(Pid pid, bool hidden);

    WindowManager& manager_;
};

}  // namespace kestrune
