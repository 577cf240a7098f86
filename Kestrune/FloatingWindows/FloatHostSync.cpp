/*
 * Brings the floats in the elevated Space in line with the ones now on show. Each sync gathers the
 * wanted floats from the canvases, holds off when the picture is uncertain, lets FloatHostPlan
 * decide the moves, issues them and reads every moved window's Spaces back before its state is
 * updated. Floats that could not be settled go to floatHostFallback. Outside the sync, release and
 * releaseForSend take a single window out with the same remove-and-read-back step, and
 * floatHostSentAway keeps the next sync from pulling a sent window straight back. All of this
 * state lives in the manager's `floats`.
 */
#include "Kestrune/FloatingWindows/FloatHostSync.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/FloatingWindows/FloatHostDesktop.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Floating/FloatHostPlan.hpp"

#include <algorithm>

namespace kestrune {

namespace {

/// "[1,2,3]": ascending, no blanks.
template <class Range>
std::string hostIdList(const Range& ids) {
    std::string out = "[";
    bool first = true;
    for (const auto& id : ids) {
        if (!first) out += ",";
        first = false;
        out += std::to_string(id);
    }
    return out + "]";
}

std::set<WindowNumber> pendingOf(const FloatHostPlan::State& state) {
    std::set<WindowNumber> out;
    // Only the keys are kept. The end hint affects speed, not the result.
    for (const auto& [wid, pending] : state.pending) out.insert(out.end(), wid);
    return out;
}

/// The desired windows that are not confirmed with no move outstanding.
std::set<WindowNumber> unsettled(const std::set<WindowNumber>& desired, const FloatHostPlan::State& state) {
    std::set<WindowNumber> out;
    for (WindowNumber wid : desired)
        if (!state.isSettled(wid)) out.insert(out.end(), wid);
    return out;
}

}  // namespace

// Runs in a fixed order: collect the wanted floats, leave early when there is nothing to do, check
// the holds, get the Space, then plan and move. The holds come before ensureFloatHostSpace, so a
// pass that holds off neither creates a Space nor moves a window.
void FloatHostSync::sync(FloatPollTick& tick) {
    FloatState& floats = manager_.floats;
    ProcessContext& context = manager_.context();
    SkyLight& skyLight = context.skyLight();
    ++floats.floatHostTickCount;
    floats.floatHostLastHold.reset();

    // A reference to the live state, not a copy, so it shows whatever is assigned to
    // floatHostState later in the pass.
    const FloatHostPlan::State& state = floats.floatHostState;
    std::set<WindowNumber> desired;
    std::map<WindowNumber, SpaceId> home;
    const auto& contexts = tick.contexts();
    // One canvas whose Space is still 0 makes the whole pass unresolved, as does a display whose
    // current Space cannot be read in the loop below. The loop still runs on, because the hold
    // needs the wanted floats for its fallback.
    bool resolved = std::all_of(contexts.begin(), contexts.end(),
                                [](const FloatPollTick::CanvasContext& entry) { return entry.first->key.spaceID != 0; });
    const Scratchpad& scratchpad = manager_.scratchpad();
    for (const auto& [canvas, display] : contexts) {
        const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!current) {
            resolved = false;
            continue;
        }
        // A canvas that is not the one its display shows adds no wanted floats, but it does not
        // make the pass unresolved.
        if (canvas->key.displayUUID != display.uuid || canvas->key.spaceID != *current) continue;
        // Floats behind a visible scratchpad are not wanted in the host, where they would stand
        // above it.
        if (scratchpad.visible() && scratchpad.displayUUID == display.uuid) continue;
        for (const auto& window : canvas->windows) {
            if (!FloatPollTick::isVisibleFloat(*window)) continue;
            const WindowNumber wid = window->windowID;
            // For a float sent from Space 3 to Space 5, the record makes this loop skip it while
            // the model still lists it under 3. Once it turns up on the canvas of Space 5 the
            // record is erased and it can be hosted again.
            if (const auto away = floats.floatHostSentAway.find(wid); away != floats.floatHostSentAway.end()) {
                // Still where it was sent from: its send has not landed.
                if (away->second == canvas->key) continue;
                floats.floatHostSentAway.erase(away);
            }
            // Recorded before the quiet check, so that a float that is hosted but now quiet still
            // has a home to be checked against when it is removed.
            home[wid] = canvas->key.spaceID;
            if (const auto record = manager_.snoozes().record(window->element); record && record->quietUntilSelected)
                continue;
            desired.insert(wid);
        }
    }
    // Tracked windows that are no longer wanted, such as those on a canvas not on show, need a
    // home too, or membership could judge their removal less fully. emplace keeps a home already
    // found above.
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows)
            if (state.isTracked(window->windowID)) home.emplace(window->windowID, key.spaceID);

    const bool idle = floats.floatHostTickCount % idleEvery == 0;
    pruneSentAway();
    // The panel state is part of the test: with no floats left, hosted panels still need the pass
    // to go on to syncFloatHostPanels.
    if (desired.empty() && state.empty() && floats.floatHostPanelState.empty()) {
        floats.floatHostFallback.clear();
        return;
    }

    // Replaces the fallback set as well as noting the reason, so no set from an earlier pass
    // lingers. The float host state itself is left as it was, and hosted floats stay put until a
    // pass gets through.
    const auto hold = [&](FloatHostHold why, std::set<WindowNumber> fallback) {
        floats.floatHostLastHold = why;
        floats.floatHostFallback = std::move(fallback);
    };
    if (!resolved) return hold(FloatHostHold::spacesUnresolved, unsettled(desired, state));
    const FloatPollTick::WindowList* list = tick.windowList();
    if (!list) return hold(FloatHostHold::windowListFailed, unsettled(desired, state));
    // Hosted floats stay hosted and nothing is re-raised over the overview.
    if (list->missionControlOpen) return hold(FloatHostHold::missionControlOpen, {});
    if (manager_.desktops.isSendingWindow) return hold(FloatHostHold::sendInFlight, unsettled(desired, state));

    // Two values, because a failed read is replaced by the flow anchor. The plan may use that
    // substitute as the focus, but dialogOwners gets only a window that was really read. With any
    // other outcome both stay empty.
    std::optional<WindowNumber> focused;
    std::optional<WindowNumber> readFocus;
    const FloatPollTick::FocusRead read = tick.focusedWindow();
    if (read.outcome == FloatPollTick::FocusRead::Outcome::window) {
        focused = read.window;
        readFocus = read.window;
    } else if (read.outcome == FloatPollTick::FocusRead::Outcome::failed) {
        focused = manager_.flowAnchorID();
        ++floats.floatHostFocusFallbackTicks;
    }
    auto [owners, focusedTileOwner] = dialogOwners(desired, readFocus);

    const auto space = manager_.ensureFloatHostSpace();
    // Without a Space every wanted float falls back, settled or not.
    if (!space) {
        floats.floatHostFallback = desired;
        return;
    }
    manager_.syncFloatHostPanels(list->overlays, *space, !desired.empty(), idle);

    // A wanted float absent from the window list gets no entry here, though it stays in `desired`.
    std::map<WindowNumber, Rect> bounds;
    for (WindowNumber wid : desired)
        if (const auto found = list->boundsByWid.find(wid); found != list->boundsByWid.end())
            bounds.emplace(wid, found->second);
    std::set<WindowNumber> blocked = manager_.transientBlockedWindows(desired, bounds, list->overlays, focused);
    // Adds the floats whose scrim could not join the host; hosted, they would stand above the dim
    // sheet without being dimmed.
    for (WindowNumber wid : desired)
        if (floats.floatHostScrimBlocked.count(wid)) blocked.insert(wid);
    floats.floatHostLastBlocked = blocked;

    // spacesResolved can be set to true outright, since an unresolved pass has already returned at
    // its hold.
    FloatHostPlan::Observation observation;
    observation.desired = desired;
    observation.focusedWindow = focused;
    observation.transientBlocked = std::move(blocked);
    observation.spacesResolved = true;
    observation.idleTick = idle;
    observation.dialogOwners = std::move(owners);
    observation.focusedTileOwner = focusedTileOwner;
    const FloatHostPlan::Plan plan = FloatHostPlan::plan(floats.floatHostState, observation);
    // Copied before the state is replaced, because both the issue step and the read-backs can
    // change the confirmed set that the log line at the end compares.
    const std::set<WindowNumber> confirmedBefore = floats.floatHostState.confirmed;
    floats.floatHostState = FloatHostPlan::issued(plan, floats.floatHostState);

    SpaceMover& mover = context.spaceMover();
    const auto homeOf = [&home](WindowNumber wid) {
        const auto found = home.find(wid);
        return found == home.end() ? std::nullopt : std::optional<SpaceId>(found->second);
    };
    // The plan was entered in the state as issued before the first move; each read-back then
    // corrects it window by window. An add uses the first half of membership, a removal the
    // second.
    for (WindowNumber wid : plan.adds) {
        mover.performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove, "initWithSpaceID:windows:options:", *space,
                                         WindowList{{wid}}, 0);
        floats.floatHostState =
            FloatHostPlan::observed(wid, membership(wid, *space, homeOf(wid)).first, floats.floatHostState);
    }
    for (WindowNumber wid : plan.removes) {
        mover.removeWindowsFromSpaces(wid, *space);
        floats.floatHostState =
            FloatHostPlan::observed(wid, membership(wid, *space, homeOf(wid)).second, floats.floatHostState);
    }
    // Filtered again after the moves, since a read-back may have settled a window meanwhile: with
    // a planned fallback of 7 and 9, and 7 now confirmed, only 9 remains.
    std::set<WindowNumber> fallback;
    for (WindowNumber wid : plan.fallback)
        if (!floats.floatHostState.isSettled(wid)) fallback.insert(fallback.end(), wid);
    floats.floatHostFallback = std::move(fallback);
    if (floats.floatHostState.confirmed != confirmedBefore)
        context.logger().log(LogLevel::info, "floatHost sync: hosted=" + hostIdList(floats.floatHostState.confirmed) +
                                                 " pending=" + hostIdList(pendingOf(floats.floatHostState)));
}

// Answers "is it in the host?" twice, first for an add and then for a removal, with none where the
// read proves nothing. Take host 40 and home 3. Spaces {3,40} give true for both and {3} gives
// false for both. {40} alone gives none and true, so an add stays unproven; an empty list gives
// false and none, so a removal does. A full-screen Space in the list stands in for the home.
FloatHostSync::Membership FloatHostSync::membership(WindowNumber window, SpaceId host, std::optional<SpaceId> home) {
    ProcessContext& context = manager_.context();
    const auto spaces = context.spaceMover().bridgedSpacesForWindow(window);
    if (!spaces) return {std::nullopt, std::nullopt};
    const bool inHost = std::find(spaces->begin(), spaces->end(), host) != spaces->end();
    // With no home to compare, being in the host cannot confirm an add, while being absent from it
    // is enough to confirm a removal.
    if (!home) return {inHost ? std::nullopt : std::optional<bool>(false), inHost};
    if (std::find(spaces->begin(), spaces->end(), *home) != spaces->end()) return {inHost, inHost};
    SkyLight& skyLight = context.skyLight();
    const bool onFullScreen = std::any_of(spaces->begin(), spaces->end(), [&skyLight](SpaceId space) {
        return skyLight.rawSpaceType(space) == std::optional<std::int32_t>(fullScreenSpaceType);
    });
    if (inHost) return {onFullScreen ? std::optional<bool>(true) : std::nullopt, true};
    return {false, onFullScreen ? std::optional<bool>(false) : std::nullopt};
}

// The plain test, without a home: any successful read that lacks the Space counts as false, even
// an empty list. None means the read failed.
std::optional<bool> FloatHostSync::holds(WindowNumber window, SpaceId space) {
    const auto spaces = manager_.context().spaceMover().bridgedSpacesForWindow(window);
    if (!spaces) return std::nullopt;
    return std::find(spaces->begin(), spaces->end(), space) != spaces->end();
}

// Forgets the window first, whatever happens next, and then insists on it leaving. Since nothing
// tracks it any longer, a window that will not confirm leads to the whole Space being torn down,
// which un-hosts all other floats too.
void FloatHostSync::release(WindowNumber window) {
    FloatState& floats = manager_.floats;
    // Has to be read before forget, which drops the window from the state.
    const bool tracked = floats.floatHostState.isTracked(window);
    floats.floatHostState = FloatHostPlan::forget(window, floats.floatHostState);
    floats.floatHostScrimBlocked.erase(window);
    floats.floatHostSentAway.erase(window);
    if (!tracked || !floats.floatHostSpace) return;
    const SpaceId space = *floats.floatHostSpace;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    for (int attempt = 0; attempt < releaseAttempts; ++attempt) {
        mover.removeWindowsFromSpaces(window, space);
        // A failed read is not false, so it uses up an attempt just as a window still in the host
        // does.
        if (holds(window, space) == std::optional<bool>(false)) return;
    }
    context.logger().log(LogLevel::warn, "floatHost: " + std::to_string(window) +
                                             " would not confirm leaving the elevated Space — tearing the Space down");
    manager_.tearDownFloatHost();
}

// True means the send may go ahead. Unlike release, it forgets the window only once its leaving is
// confirmed, so after a false the float is still tracked and the host remains. A window that is
// not tracked, or a missing host, needs no release.
bool FloatHostSync::releaseForSend(WindowNumber window, const SpaceKey& from) {
    FloatState& floats = manager_.floats;
    if (!floats.floatHostState.isTracked(window) || !floats.floatHostSpace) return true;
    ProcessContext& context = manager_.context();
    if (floats.floatHostDebugRefuseRelease) {
        context.logger().log(LogLevel::warn, "floatHost: release of " + std::to_string(window) +
                                                 " refused by the debug hook — send cancelled");
        return false;
    }
    const SpaceId space = *floats.floatHostSpace;
    SpaceMover& mover = context.spaceMover();
    for (int attempt = 0; attempt < releaseAttempts; ++attempt) {
        mover.removeWindowsFromSpaces(window, space);
        // Stricter than the test in release: the window must be seen on its home or on a
        // full-screen Space, and not in the host. For a float sent from Space 3, a read of {3}
        // confirms, while an empty list gives none and leads to another attempt.
        if (membership(window, space, from.spaceID).second != std::optional<bool>(false)) continue;
        floats.floatHostState = FloatHostPlan::forget(window, floats.floatHostState);
        // Without this record the next sync would find the float still listed under its old Space
        // and host it again before the send lands.
        floats.floatHostSentAway[window] = from;
        context.logger().log(LogLevel::info, "floatHost: released " + std::to_string(window) + " for send from " +
                                                 from.displayUUID.substr(0, 8) + "/" + std::to_string(from.spaceID));
        return true;
    }
    context.logger().log(LogLevel::warn, "floatHost: release of " + std::to_string(window) +
                                             " for send never confirmed — send cancelled");
    return false;
}

// The sync erases a record only when it meets the float on a canvas on show. This covers the rest:
// a float sent to a Space not on show, a closed one, or a canvas that is gone. The record goes as
// soon as the source canvas no longer lists the window.
void FloatHostSync::pruneSentAway() {
    auto& sentAway = manager_.floats.floatHostSentAway;
    const auto& canvases = manager_.model.canvases;
    std::erase_if(sentAway, [&canvases](const auto& entry) {
        const auto canvas = canvases.find(entry.second);
        if (canvas == canvases.end() || !canvas->second) return true;
        const auto& windows = canvas->second->windows;
        return std::none_of(windows.begin(), windows.end(),
                            [&](const auto& window) { return window->windowID == entry.first; });
    });
}

// Gives the plan two things to match: the process of each wanted dialog float, and the process of
// the focused window if that is a tile. A focused float leaves the second empty.
std::pair<std::map<WindowNumber, Pid>, std::optional<Pid>> FloatHostSync::dialogOwners(
    const std::set<WindowNumber>& desired, std::optional<WindowNumber> focused) {
    std::map<WindowNumber, Pid> owners;
    std::optional<Pid> focusedTileOwner;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows) {
            if (window->isDialogFloat && window->isFloating() && desired.count(window->windowID))
                owners.emplace(window->windowID, window->pid);
            // An empty `focused` equals no window number, so without a real focus read no owner is
            // set.
            if (focused == window->windowID && !window->isFloating()) focusedTileOwner = window->pid;
        }
    return {std::move(owners), focusedTileOwner};
}

// Carries the hosting state over to the new number, but drops the sent-away record of the old one,
// so the sync will not skip the window under its new number on that account.
void FloatHostSync::rekey(WindowNumber from, WindowNumber to) {
    FloatState& floats = manager_.floats;
    floats.floatHostState = FloatHostPlan::rekey(from, to, floats.floatHostState);
    floats.floatHostSentAway.erase(from);
}

// Uses the same test by which the sync leaves a float out, but over every canvas, not just those
// on show, and for tiles as well.
std::set<WindowNumber> FloatHostSync::quietWindows() {
    std::set<WindowNumber> quiet;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows)
            if (const auto record = manager_.snoozes().record(window->element); record && record->quietUntilSelected)
                quiet.insert(window->windowID);
    return quiet;
}

// Mixes the recorded state with fresh reads: the level and each hosted window's Spaces are asked
// for now, so a difference from what the state claims becomes visible.
std::string FloatHostSync::dumpLine() {
    FloatState& floats = manager_.floats;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    std::string space = "none";
    std::string level = "-";
    if (floats.floatHostSpace) {
        space = std::to_string(*floats.floatHostSpace);
        // The level stays "-" both when there is no Space and when the read fails; `space` tells
        // the two apart.
        if (const auto read = mover.absoluteLevel(*floats.floatHostSpace)) level = std::to_string(*read);
    }
    std::string hosted = "[";
    for (WindowNumber wid : floats.floatHostState.confirmed) {
        if (hosted.size() > 1) hosted += ",";
        const auto spaces = mover.bridgedSpacesForWindow(wid);
        // The Spaces in the order the read gave them.
        std::string listed = "[";
        if (spaces)
            for (SpaceId id : *spaces) listed += (listed.size() > 1 ? "," : "") + std::to_string(id);
        // Windows 12 and 15, the second unreadable, print as ["12:[3,40]","15:READ-FAILED"].
        hosted += "\"" + std::to_string(wid) + ":" + (spaces ? listed + "]" : std::string("READ-FAILED")) + "\"";
    }
    hosted += "]";
    std::set<WindowNumber> sentAway;
    for (const auto& [wid, key] : floats.floatHostSentAway) sentAway.insert(sentAway.end(), wid);
    return "floatHost dump: active=" + std::string(manager_.floatHostActive() ? "true" : "false") +
           " enabled=" + (manager_.settings().floatHostEnabled ? "true" : "false") + " space=" + space +
           " level=" + level + " hosted=" + hosted + " pending=" + hostIdList(pendingOf(floats.floatHostState)) +
           " fallback=" + hostIdList(floats.floatHostFallback) + " hold=" +
           (floats.floatHostLastHold ? std::string(rawValue(*floats.floatHostLastHold)) : std::string("none")) +
           " blocked=" + hostIdList(floats.floatHostLastBlocked) + " sentAway=" + hostIdList(sentAway) +
           " panels=" + hostIdList(floats.floatHostPanelState.confirmed) +
           " panelsPending=" + hostIdList(pendingOf(floats.floatHostPanelState)) +
           " scrims=" + hostIdList(floats.floatHostScrimHosted) +
           " focusFallbackTicks=" + std::to_string(floats.floatHostFocusFallbackTicks) +
           " quiet=" + hostIdList(quietWindows());
}

}  // namespace kestrune
