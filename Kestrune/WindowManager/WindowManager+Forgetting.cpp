/*
 * Takes a window out of the manager but keeps what is needed to put it back if it returns.
 * forgetManagedWindow drops the live records and stores width, floating state and group departure
 * in `model.removedState`, stamped with the caller's time. expireRemovedStates discards entries
 * 600 seconds old or more, then has dropExpiredDeparture settle their groups. Both take `now` from
 * the caller, and the two values must come from one clock because ages are found by subtraction.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {

namespace {

constexpr double removedStateSeconds = 600;

}  // namespace

void WindowManager::forgetManagedWindow(const std::shared_ptr<ManagedWindow>& windowPtr, Canvas& canvas, double now) {
    ManagedWindow& window = *windowPtr;
    const WindowNumber wid = window.windowID;
    model.contentPolicyTitles.erase(wid);
    observers().dropObservedWindow(wid);
    discardWindowPreviewState(window);
    forgetTileHost(wid, "forgetManagedWindow(_:from:at:)");
    forgetLimelightWindow(wid);
    releaseFromFloatHost(wid);
    if (!model.moveArrivals.count(wid)) forgetSmartRouting(wid);

    std::optional<GroupID> group;
    if (const auto found = canvas.groupOf.find(wid); found != canvas.groupOf.end()) group = found->second;
    // An ungrouped window suspended for native fullscreen leaves no removed state, and an earlier
    // entry goes too. A grouped one carries on, so that its departure is recorded.
    if (!group && window.nativeFullscreenSuspended) {
        model.removedState.erase(wid);
        stateMemory().forget(wid);
        canvas.dropWindowReferences(wid, true);
        return;
    }
    // The maximum is applied last and wins a conflict: a request of 300 with minimum 500 and
    // maximum 400 gives 400.
    const double width = std::min(std::max(window.minMain.value_or(0), window.requestedWidth),
                                  window.maxMain.value_or(std::numeric_limits<double>::max()));
    std::optional<WindowGroups::Departure> departure;
    if (group) {
        const double departureWidth = canvas.lastAxis && window.lastManagedRect
                                          ? canvas.lastAxis->mainExtent(*window.lastManagedRect)
                                          : width;
        departure = WindowGroups::Departure{*group, window.pid, window.app.bundleIdentifier, departureWidth};
    }
    model.removedState[wid] = RemovedWindowState{width,           window.savedWidth, window.isFloating(),
                                                 canvas.soloStretched.count(wid) != 0, now,
                                                 departure,       canvas.key};
    stateMemory().clearGroup(wid);
    canvas.dropWindowReferences(wid, !group);
}

void WindowManager::expireRemovedStates(double now) {
    std::vector<RemovedWindowState> expired;
    for (const auto& [wid, state] : model.removedState)
        if (now - state.at >= removedStateSeconds) expired.push_back(state);
    if (expired.empty()) return;
    // Erased before the departures are dropped, because dropExpiredDeparture looks through this
    // map for other holders of the group and would otherwise find the expired entries themselves.
    std::erase_if(model.removedState, [&](const auto& entry) { return !(now - entry.second.at < removedStateSeconds); });
    for (const RemovedWindowState& state : expired) dropExpiredDeparture(state, std::nullopt);
}

// The group is left alone while another removed window still names it, since that member may come
// back. `except` skips an entry still in the map, as when restoreGroupMembership refuses a window.
void WindowManager::dropExpiredDeparture(const RemovedWindowState& state, std::optional<WindowNumber> except) {
    if (!state.departure || !state.canvas) return;
    const auto canvas = model.canvases.find(*state.canvas);
    if (canvas == model.canvases.end()) return;
    for (const auto& [wid, other] : model.removedState) {
        if (except == wid) continue;
        if (other.departure && other.departure->group == state.departure->group) return;
    }
    canvas->second->groupOf = WindowGroups::droppingLone(state.departure->group, canvas->second->groupOf);
}

}  // namespace kestrune
