/*
 * Gives back the tile-hosted windows of hidden applications. For each application a plan first
 * finds every window's own Desktop and a staging Desktop; the hosts are then released onto
 * staging, the application is unhidden and hidden again, each change confirmed by polling, and the
 * windows move home last. The plan and the `released` map carry the state between these steps:
 * staging extends both, and rehosting reads them to put windows back into their containers. Hosted
 * windows whose hand-back is not confirmed are reported as kept. Two further checks decide, for a
 * single host, whether its container must stay while its application is hidden.
 */
#include "Kestrune/Recovery/HiddenAppHandBack.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Recovery/HiddenHandBack.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

constexpr std::int32_t hiddenHandBackUserDesktop = 0;
constexpr std::int32_t hiddenHandBackFullScreen = 4;

// A list that could not be read counts as not containing the Desktop, so an unknown answer never
// confirms a seat.
bool listsSpace(const std::optional<std::vector<SpaceId>>& spaces, SpaceId space) {
    return spaces && std::find(spaces->begin(), spaces->end(), space) != spaces->end();
}

// Drops the displays and keeps the Desktops they show: {A: 5, B: 7} gives {5, 7}.
std::set<SpaceId> desktopSet(const HiddenAppHandBack::DesktopsByDisplay& desktops) {
    std::set<SpaceId> out;
    for (const auto& [display, space] : desktops) out.insert(space);
    return out;
}

}  // namespace

// Answers the windows whose hosts must stay; `ExitHandBack` passes them on to the host teardown.
// Applications are judged one by one, so one without a plan does not hold back the others.
std::set<WindowNumber> HiddenAppHandBack::handBackHiddenApps(bool floatsReleased) {
    ProcessContext& context = manager_.context();
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    std::set<WindowNumber> kept;
    for (const RunningApp& app : context.host().workspace().runningApplications()) {
        if (!app.hidden || app.terminated) continue;
        std::vector<TileHost> hosts;
        // Hosts not admitted, or in a native handoff, are neither planned nor reported as kept
        // here. The rest are copied out, so the later steps do not walk the model's table while
        // hosts are being released.
        for (const auto& [window, host] : manager_.model.tileHosts)
            if (host.pid == app.pid && host.admitted && !host.nativeHandoff) hosts.push_back(host);
        if (hosts.empty()) continue;
        std::optional<DesktopsByDisplay> planned;
        std::optional<Plan> plan;
        // With floats unreleased no Desktops are read, hence no plan is made, and the
        // application's hosts are all kept without a window being touched.
        if (floatsReleased) planned = currentDesktopsByDisplay(displays);
        if (planned) plan = planHiddenHandBack(hosts, app.pid, displays, *planned);
        if (!plan) {
            for (const TileHost& host : hosts) kept.insert(host.windowID);
            continue;
        }
        handBackApp(app, std::move(hosts), std::move(*plan), *planned, displays, kept);
    }
    return kept;
}

// Runs the plan for one application. `hosts` and `plan` are taken by value because the hosts are
// reordered and staging adds entries to the plan. Every early return passes through `keepHosted`
// first, except the last one, where the unconfirmed re-hide has already called it.
void HiddenAppHandBack::handBackApp(const RunningApp& app, std::vector<TileHost> hosts, Plan plan,
                                    const DesktopsByDisplay& planned, const std::vector<DisplayInfo>& displays,
                                    std::set<WindowNumber>& kept) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    std::set<WindowNumber> hosted;
    for (const TileHost& host : hosts) hosted.insert(host.windowID);
    const auto keepHosted = [&] { kept.insert(hosted.begin(), hosted.end()); };

    // Planned windows without a host of their own: the application's other windows, which must
    // leave a showing Desktop before the unhide.
    WindowDesktops siblings;
    for (const auto& [window, space] : plan.staging)
        if (!hosted.count(window)) siblings[window] = space;
    // Hosts staged out of sight go first, so a window released onto a
    // showing Desktop is shown as briefly as can be.
    const std::set<SpaceId> showing = desktopSet(planned);
    std::stable_sort(hosts.begin(), hosts.end(), [&](const TileHost& a, const TileHost& b) {
        const auto outOfSight = [&](const TileHost& host) {
            const auto at = plan.staging.find(host.windowID);
            return at != plan.staging.end() && !showing.count(at->second);
        };
        // With Desktop 5 showing and hosts staged on 5, 7, 5 and 8, the order becomes 7, 8, 5, 5;
        // equals keep their places.
        return outOfSight(a) && !outOfSight(b);
    });

    // Released window to the key of the host it came out of. It is filled even when `stage` fails
    // half-way, which is why a failure does not return here: windows already out still have to be
    // dealt with below.
    std::map<WindowNumber, WindowNumber> released;
    const bool staged = stage(hosts, siblings, plan, released);
    if (!staged) {
        keepHosted();
        logger.log(LogLevel::warn, "exit: hidden app staging unconfirmed pid=" + std::to_string(app.pid));
    }

    // `released` can hold windows beyond the hosts' own. Only the hosted ones are later required
    // to appear on the unhide, while all staged ones are required to disappear on the re-hide.
    std::set<WindowNumber> stagedWindows;
    std::set<WindowNumber> releasedHosted;
    for (const auto& [window, hostKey] : released) {
        stagedWindows.insert(window);
        if (hosted.count(window)) releasedHosted.insert(window);
    }
    // `stage` seats every sibling before it releases the first host, so once anything is released
    // the siblings are all on their staging Desktops.
    for (const auto& [window, space] : siblings) stagedWindows.insert(window);
    std::set<SpaceId> stagingDesktops;
    for (WindowNumber window : stagedWindows)
        if (const auto at = plan.staging.find(window); at != plan.staging.end()) stagingDesktops.insert(at->second);

    // Read again because the showing Desktops may have changed since the plan. With {A: 5} planned
    // and {A: 7} now, a window staged on 7 as out of sight has become one on a showing Desktop.
    const auto current = currentDesktopsByDisplay(displays);
    std::map<WindowNumber, WindowNumber> releasedToShowing;
    if (current) {
        const std::set<SpaceId> now = desktopSet(*current);
        for (const auto& [window, hostKey] : released)
            if (const auto at = plan.staging.find(window); at != plan.staging.end() && now.count(at->second))
                releasedToShowing[window] = hostKey;
    }
    // The hidden state is read again too: the application may have been shown or have quit during
    // staging.
    const auto running = context.host().workspace().application(app.pid);
    const bool stillHidden = running && !running->terminated && running->hidden;
    const auto action =
        HiddenHandBack::unhideAction(stillHidden, staged, !releasedToShowing.empty(), planned, current);

    // Kept hidden means in their containers: a window already staged out of
    // its own would stay on a Desktop not its own, the staging one, while its
    // container is reported kept and later recovered empty. So every released
    // window of a still-hidden application goes back, not only those staged
    // onto a Desktop that now shows.
    if (action == HiddenHandBack::UnhideAction::skip) {
        if (stillHidden && !released.empty()) rehostHiddenWindows(released, plan.staging);
        keepHosted();
        return;
    }
    // The application stays hidden on this path as well; the released windows go back to their
    // containers and the hosts remain.
    if (action == HiddenHandBack::UnhideAction::rehost) {
        rehostHiddenWindows(released, plan.staging);
        keepHosted();
        return;
    }

    const bool unhideWritten = setHidden(app.pid, false);
    // A failed write skips the wait and leaves `shown` false, yet the code still goes on to hide
    // the application again, so it is not left showing by a half-taken unhide.
    const bool shown = unhideWritten && awaitHiddenOrdering(false, app.pid, stagingDesktops, releasedHosted, {});
    // Asked between the unhide and the re-hide, the only time the user can have moved to the
    // application. When the focused process cannot be read, the application's own `active` flag
    // stands in for it.
    const bool yields = HiddenHandBack::shouldYieldToDock(manager_.tileHosting.tilingPaused, app.pid, [&] {
        std::optional<Pid> focused = context.axClient().focusedApplicationPID();
        if (!focused)
            if (const auto self = context.host().workspace().application(app.pid); self && self->active)
                focused = app.pid;
        return focused;
    });
    if (yields) {
        // The user went to the application while it was shown: it stays shown.
        keepHosted();
        return;
    }
    const bool hideWritten = setHidden(app.pid, true);
    const bool rehidden = hideWritten && awaitHiddenOrdering(true, app.pid, stagingDesktops, {}, stagedWindows);
    // Either half unconfirmed keeps the hosts, but only a failed re-hide stops the moves home:
    // moving windows of an application that may be showing could make them appear.
    if (!shown || !rehidden) {
        keepHosted();
        logger.log(LogLevel::warn, "exit: hidden app ordering unconfirmed pid=" + std::to_string(app.pid));
    }
    if (!rehidden) return;
    for (const auto& [window, home] : plan.homes) {
        // The plan also lists hosts that never got released; their windows are still in their
        // containers and must not be moved.
        if (!stagedWindows.count(window)) continue;
        const auto staging = plan.staging.find(window);
        // Home 5 with staging 5 needs no move; home 5 with staging 7 is moved by `seatedOn` and
        // kept if that is not confirmed.
        if (staging != plan.staging.end() && staging->second == home) continue;
        if (seatedOn(window, home)) continue;
        kept.insert(window);
        logger.log(LogLevel::warn, "exit: hidden window home unconfirmed wid=" + std::to_string(window) +
                                       " home=" + std::to_string(home));
    }
}

// Seats the siblings, then releases each host onto its staging Desktop. It stops at the first
// failure and undoes nothing: `released` tells the caller what is already out.
bool HiddenAppHandBack::stage(const std::vector<TileHost>& hosts, const WindowDesktops& siblings, Plan& plan,
                              std::map<WindowNumber, WindowNumber>& released) {
    for (const auto& [window, space] : siblings)
        if (!seatedOn(window, space)) return false;
    for (const TileHost& host : hosts) {
        const WindowNumber window = host.windowID;
        const auto home = plan.homes.find(window);
        const auto staging = plan.staging.find(window);
        if (home == plan.homes.end() || staging == plan.staging.end()) return false;
        const SpaceId homeSpace = home->second;
        const SpaceId stagingSpace = staging->second;
        // The callback reports each window that comes out. One with another number than the host's
        // inherits the host's home and staging Desktop, so the later steps find it in the plan
        // like any other.
        const bool confirmed = manager_.releaseTileHost(
            window, std::nullopt, false, stagingSpace, false, [&](WindowNumber out) {
                released[out] = window;
                plan.homes[out] = homeSpace;
                plan.staging[out] = stagingSpace;
            });
        // A confirmed release is not enough: the host's own window must be among those reported.
        if (!confirmed || !released.count(window)) return false;
    }
    return true;
}

// Moves only when the window is not already listed on the Desktop, and believes the move only
// after reading the list again. Other memberships do not matter: a window on 5 and 7 is seated on
// 5.
bool HiddenAppHandBack::seatedOn(WindowNumber window, SpaceId space) {
    SpaceMover& mover = manager_.context().spaceMover();
    if (listsSpace(mover.bridgedSpacesForWindow(window), space)) return true;
    return mover.moveWindowsToSpace(window, space) && listsSpace(mover.bridgedSpacesForWindow(window), space);
}

// True means the write was accepted, not that the windows have followed; `awaitHiddenOrdering`
// checks that.
bool HiddenAppHandBack::setHidden(Pid pid, bool hidden) {
    ProcessContext& context = manager_.context();
    return context.host().accessibility().setAttribute(context.axClient().appElement(pid), "AXHidden",
                                                       AXValue(hidden)) == 0;
}

// All or nothing: one display whose Desktop cannot be read empties the whole answer, since a
// partial map would make a showing Desktop look out of sight.
std::optional<HiddenAppHandBack::DesktopsByDisplay> HiddenAppHandBack::currentDesktopsByDisplay(
    const std::vector<DisplayInfo>& displays) {
    SkyLight& skyLight = manager_.context().skyLight();
    DesktopsByDisplay out;
    for (const DisplayInfo& display : displays) {
        const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!current) return std::nullopt;
        out[display.uuid] = *current;
    }
    return out;
}

// Finds a home and a staging Desktop for every host, then for the application's other windows that
// would show. Any window that cannot be placed voids the plan, so staging never starts on part of
// an application.
std::optional<HiddenAppHandBack::Plan> HiddenAppHandBack::planHiddenHandBack(const std::vector<TileHost>& hosts,
                                                                             Pid pid,
                                                                             const std::vector<DisplayInfo>& displays,
                                                                             const DesktopsByDisplay& current) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    SkyLight& skyLight = context.skyLight();
    std::map<std::string, std::vector<SpaceId>> desktops;
    for (const DisplayInfo& display : displays) desktops[display.uuid] = SpacesService::spaceIDs(context, display);
    const auto currentOn = [&](const std::string& display) -> std::optional<SpaceId> {
        const auto at = current.find(display);
        return at == current.end() ? std::nullopt : std::optional(at->second);
    };
    const auto fullScreen = [&](std::optional<SpaceId> space) {
        return space && skyLight.spaceType(*space) == SpaceType::fullscreen;
    };

    Plan plan;
    for (const TileHost& host : hosts) {
        const WindowNumber window = host.windowID;
        auto spaces = mover.bridgedSpacesForWindow(window);
        if (!spaces) return std::nullopt;
        // A desktop copy is not where the window lives when it has another Desktop.
        if ((host.desktopCopy || host.desktopCopyPending) && listsSpace(spaces, host.key.spaceID) &&
            std::any_of(spaces->begin(), spaces->end(), [&](SpaceId s) {
                // With the copy's Desktop 3 and a list of {3, 9}, 9 being a user Desktop, 3 is
                // dropped and 9 decides the home; {3} alone stays as it is.
                return s != host.key.spaceID && skyLight.rawSpaceType(s) == hiddenHandBackUserDesktop;
            }))
            std::erase(*spaces, host.key.spaceID);
        // The canvas that holds the window now is a better hint than the key its host was made
        // with, so the first match replaces it.
        SpaceKey fallback = host.key;
        for (const auto& [key, canvas] : manager_.model.canvases)
            if (canvas->containsWindow(window)) {
                fallback = key;
                break;
            }
        const auto own = manager_.windowQueries().resolveReleaseHome(window, *spaces, fallback.displayUUID,
                                                                     fallback.spaceID);
        if (!own) return std::nullopt;
        // The home must be on a known display and in that display's own list, from which the
        // staging Desktop is chosen.
        const auto list = desktops.find(own->first);
        if (list == desktops.end() ||
            std::find(list->second.begin(), list->second.end(), own->second) == list->second.end())
            return std::nullopt;
        const auto showing = currentOn(own->first);
        const auto staging = HiddenHandBack::destination(own->second, list->second, showing, fullScreen(showing));
        if (!staging) return std::nullopt;
        // Both maps are filled together, here and in `planSibling`; `homes` therefore also tells
        // the scan below which windows are already planned.
        plan.homes[window] = own->second;
        plan.staging[window] = *staging;
    }

    // The application's other windows on a showing Desktop would show
    // through the unhide: they are staged too.
    const auto list = context.host().graphics().windowList(windowListOption::all, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    for (const PlistValue& value : *entries) {
        const PlistDictionary* entry = value.asDictionary();
        if (!entry) continue;
        const auto owner = windowListFields::pid(windowListFields::field(*entry, "kCGWindowOwnerPID"));
        const auto layer = windowListFields::wholeNumber(windowListFields::field(*entry, "kCGWindowLayer"));
        const auto number = windowListFields::windowNumber(windowListFields::field(*entry, "kCGWindowNumber"));
        // An owner or layer that cannot be read compares unequal, so such an entry is passed over
        // instead of voiding the plan.
        if (owner != pid || layer != 0 || !number || plan.homes.count(*number)) continue;
        if (!planSibling(*number, pid, displays, current, desktops, plan)) return std::nullopt;
    }
    return plan;
}

// True means the window is planned or needs no staging; false means it might show and cannot be
// placed, which voids the plan.
bool HiddenAppHandBack::planSibling(WindowNumber window, Pid pid, const std::vector<DisplayInfo>& displays,
                                    const DesktopsByDisplay& current,
                                    const std::map<std::string, std::vector<SpaceId>>& desktops, Plan& plan) {
    ProcessContext& context = manager_.context();
    SkyLight& skyLight = context.skyLight();
    std::vector<SpaceId> ordinary;
    if (const auto spaces = context.spaceMover().bridgedSpacesForWindow(window))
        for (SpaceId space : *spaces)
            if (skyLight.rawSpaceType(space) == hiddenHandBackUserDesktop) ordinary.push_back(space);
    // The first display showing one of the window's user Desktops settles the answer; a window on
    // none of them falls through and needs no staging.
    for (const DisplayInfo& display : displays) {
        const auto showing = current.find(display.uuid);
        if (showing == current.end() || std::find(ordinary.begin(), ordinary.end(), showing->second) == ordinary.end())
            continue;
        AXClient& ax = context.axClient();
        // The managed window's element is preferred, and the lookup by process and number is the
        // fallback. With neither, `minimized` stays empty and `siblingSelection` decides on an
        // unknown state.
        std::optional<AXElement> element;
        if (const auto managed = manager_.managedWindow(window, pid)) element = managed->element;
        if (!element) element = ax.windowElement(pid, window);
        std::optional<bool> minimized;
        if (element) {
            const AXClient::TimeoutBracket bracket(context.host().accessibility(), *element, minimizedReadTimeout);
            const AXClient::MinimizedState state = ax.minimizedState(*element);
            // Gone: nothing of it can show.
            if (!state.valid && state.minimized == false) return true;
            minimized = state.minimized;
        }
        switch (HiddenHandBack::siblingSelection(static_cast<std::int64_t>(ordinary.size()), minimized)) {
            case HiddenHandBack::SiblingSelection::skip: return true;
            case HiddenHandBack::SiblingSelection::unresolved: return false;
            case HiddenHandBack::SiblingSelection::stage: break;
        }
        const auto list = desktops.find(display.uuid);
        if (list == desktops.end()) return false;
        // False for full screen is certain here: the showing Desktop was found in `ordinary`,
        // which holds user Desktops only.
        const auto staging = HiddenHandBack::destination(showing->second, list->second, showing->second, false);
        if (!staging) return false;
        // Its home is the Desktop it was showing on, so it returns there after the re-hide.
        plan.homes[window] = showing->second;
        plan.staging[window] = *staging;
        return true;
    }
    return true;
}

// Polls until the application reports the wanted state and the window lists of `desktops` agree
// with it. Only `shown` is checked for an unhide and only `hiddenWindows` for a hide, so callers
// leave the other set empty.
bool HiddenAppHandBack::awaitHiddenOrdering(bool hidden, Pid app, const std::set<SpaceId>& desktops,
                                            const std::set<WindowNumber>& shown,
                                            const std::set<WindowNumber>& hiddenWindows) {
    ProcessContext& context = manager_.context();
    Host& host = context.host();
    AXClient& ax = context.axClient();
    SkyLight& skyLight = context.skyLight();
    const double deadline = host.processInfo().uptime() + orderingTimeout;
    while (true) {
        // An unreadable attribute equals neither state and simply costs another round.
        if (ax.readBool(ax.appElement(app), "AXHidden") == hidden) {
            // Listed as able to show: a hidden application's windows stay members.
            std::optional<std::set<WindowNumber>> ordered = std::set<WindowNumber>();
            for (SpaceId desktop : desktops) {
                const auto listed = skyLight.windowsOnSpace(desktop, false);
                if (!listed) {
                    // One unreadable Desktop makes the whole ordering unknown; a partial set could
                    // pass for windows having gone.
                    ordered.reset();
                    break;
                }
                ordered->insert(listed->begin(), listed->end());
            }
            if (HiddenHandBack::orderingConfirmed(hidden, hidden ? hiddenWindows : shown, ordered)) return true;
        }
        // Tested after the check, so there is always at least one look, and one more after the
        // last sleep.
        if (host.processInfo().uptime() >= deadline) return false;
        host.executors().sleepMicros(orderingPollMicros);
    }
}

// Puts released windows back into their hosts' containers. Each window is judged alone: a failure
// is logged and the next one is still tried.
void HiddenAppHandBack::rehostHiddenWindows(const std::map<WindowNumber, WindowNumber>& released,
                                            const WindowDesktops& staging) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    for (const auto& [window, hostKey] : released) {
        const auto confirmed = [&, window = window, hostKey = hostKey] {
            auto host = manager_.model.tileHosts.host(hostKey);
            if (!host || host->nativeHandoff) return false;
            // The window must still belong to the host's process before it is moved.
            if (manager_.windowOwnerPID(window) != std::optional(host->pid)) return false;
            const auto stagedOn = staging.find(window);
            if (stagedOn == staging.end()) return false;
            const auto spaces = mover.bridgedSpacesForWindow(window);
            if (!spaces || spaces->empty()) return false;
            // Only the container and the staging Desktop are expected. With container 40 and
            // staging 7, {7} and {40, 7} go on, while {7, 9} is left alone because the window has
            // also been placed elsewhere.
            if (std::any_of(spaces->begin(), spaces->end(),
                            [&](SpaceId s) { return s != host->space && s != stagedOn->second; }))
                return false;
            const std::array<SpaceId, 1> container{host->space};
            // The container is hidden before the window enters it, so the window does not appear
            // there on its way back.
            if (!mover.hideSpaces(container)) return false;
            const std::vector<SpaceId> only{host->space};
            // A window already in the container alone skips the move. After a move the list must
            // be exactly the container: {40, 7} still counts as unconfirmed.
            if (*spaces != only) {
                if (!mover.addWindowsToSpace(window, host->space)) return false;
                if (mover.bridgedSpacesForWindow(window) != std::optional(only)) return false;
            }
            host->hidden = true;
            // Only the return of the host's own window makes the host admitted again; another
            // window that came out of it leaves these flags alone.
            if (hostKey == window) {
                host->admitted = true;
                host->desktopCopyPending = false;
            }
            manager_.model.tileHosts.store(*host);
            return true;
        }();
        if (!confirmed)
            context.logger().log(LogLevel::warn, "hand-back: hidden window rehost unconfirmed wid=" +
                                                     std::to_string(window));
    }
}

// True tells the caller to keep the host because its application is hidden. That holds even when
// hiding the container fails; `hidden` is then left as it was. While tiling is paused a later
// release is scheduled.
bool HiddenAppHandBack::keepHiddenAppHosted(TileHost& host) {
    if (host.nativeHandoff) return false;
    ProcessContext& context = manager_.context();
    const auto app = context.host().workspace().application(host.pid);
    if (!app || app->terminated || !app->hidden) return false;
    const std::array<SpaceId, 1> container{host.space};
    if (context.spaceMover().hideSpaces(container)) host.hidden = true;
    manager_.model.tileHosts.store(host);
    if (manager_.tileHosting.tilingPaused) manager_.schedulePausedReleaseRetry();
    return true;
}

// Whether a container may go while its application is hidden. An application that is shown,
// terminated or no longer found does not hold it back.
bool HiddenAppHandBack::hiddenHostReleasable(TileHost& host, const std::vector<WindowNumber>& members) {
    ProcessContext& context = manager_.context();
    const auto app = context.host().workspace().application(host.pid);
    if (!app || app->terminated || !app->hidden) return true;
    SkyLight& skyLight = context.skyLight();
    if (const auto listed = skyLight.windowsOnSpace(host.space, false)) {
        // The dim window, windows outside `members` and members on a full-screen Desktop do not
        // count as showing. An empty list passes; a member whose Desktops cannot be read does not.
        const bool nothingShows = std::all_of(listed->begin(), listed->end(), [&](WindowNumber w) {
            if (host.dim == w) return true;
            if (std::find(members.begin(), members.end(), w) == members.end()) return true;
            const auto spaces = context.spaceMover().bridgedSpacesForWindow(w);
            return spaces && std::any_of(spaces->begin(), spaces->end(), [&](SpaceId s) {
                       return skyLight.rawSpaceType(s) == hiddenHandBackFullScreen;
                   });
        });
        if (nothingShows) return true;
    }
    // Reached when a member may show or the list is unreadable: the container is hidden, the host
    // is stored and the release is refused.
    const std::array<SpaceId, 1> container{host.space};
    if (context.spaceMover().hideSpaces(container)) host.hidden = true;
    manager_.model.tileHosts.store(host);
    return false;
}

}  // namespace kestrune
