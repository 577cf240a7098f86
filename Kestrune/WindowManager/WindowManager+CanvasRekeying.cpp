/*
 * Brings the table of canvases back in line with the Desktops each display now lists.
 * `rekeyCanvases` reads the live Spaces first, then keeps, drops or moves each canvas whose key no
 * longer matches. `moveCanvas` either puts the canvas under its new key or, where one with windows
 * already stands, merges into it through `mergeCanvas`. The app-hide views and restores share the
 * canvases' keys, so they are erased or carried over together with them.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

// Adds the source's entries for the keys `take` accepts; the target's win.
template <class Map, class Take>
void addMissing(Map& target, const Map& source, Take take) {
    // `emplace` leaves an existing entry untouched, which is what lets the target win.
    for (const auto& [key, value] : source)
        if (take(key)) target.emplace(key, value);
}

// The source's windows the target lacks join it at the end; the target's own
// arrangement wins wherever both have one. The ids that moved in.
std::size_t mergeCanvas(const Canvas& source, Canvas& target) {
    std::set<WindowNumber> held;
    for (const auto& window : target.windows) held.insert(window->windowID);
    std::set<WindowNumber> movedIn;
    for (const auto& window : source.windows) {
        // `held` grows as windows join, so a window listed twice in the source is added once.
        if (!held.insert(window->windowID).second) continue;
        target.windows.push_back(window);
        movedIn.insert(window->windowID);
    }
    // Window state is copied only for windows that moved in. One held by both keeps the target's
    // state even where the target has no entry, such as a window without a group there.
    const auto moved = [&](WindowNumber id) { return movedIn.count(id) != 0; };
    const auto any = [](const auto&) { return true; };

    // Taken before the orders are merged. Afterwards a lane from the source could pass for one of
    // the target's own, and its centering would be skipped below.
    const std::set<LaneID> targetLanes(target.laneOrder.begin(), target.laneOrder.end());
    target.lanesEnabled = target.lanesEnabled || source.lanesEnabled;
    target.laneOrder = LaneLayout::mergedOrder(target.laneOrder, source.laneOrder);

    addMissing(target.laneOf, source.laneOf, moved);
    addMissing(target.stackOf, source.stackOf, moved);
    addMissing(target.stackFraction, source.stackFraction, moved);
    addMissing(target.stackSavedFraction, source.stackSavedFraction, moved);
    addMissing(target.groupOf, source.groupOf, moved);

    for (const auto& [lane, name] : source.laneNames) {
        if (target.laneNames.count(lane)) continue;
        target.laneNames.emplace(lane, name);
        // A name and its source travel together. When the source canvas has none for the name, a
        // leftover entry in the target is removed so that it doesn't describe the wrong name.
        if (const auto found = source.laneNameSources.find(lane); found != source.laneNameSources.end())
            target.laneNameSources[lane] = found->second;
        else
            target.laneNameSources.erase(lane);
    }
    addMissing(target.laneCentering, source.laneCentering, [&](const LaneID& lane) { return !targetLanes.count(lane); });

    addMissing(target.laneScroll, source.laneScroll, any);
    addMissing(target.laneSelected, source.laneSelected, any);
    addMissing(target.laneHeight, source.laneHeight, any);
    addMissing(target.laneSavedHeight, source.laneSavedHeight, any);
    addMissing(target.stackScroll, source.stackScroll, any);
    addMissing(target.stackWidth, source.stackWidth, any);
    addMissing(target.stackSelected, source.stackSelected, any);

    // Runs last, once windows, lanes and stacks have all been joined.
    target.normalizeArrangement();
    return movedIn.size();
}

}  // namespace

void WindowManager::rekeyCanvases() {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    std::map<std::string, std::set<SpaceId>> live;
    for (const DisplayInfo& display : displays) {
        // One failed read gives up the whole pass, because with a partial picture healthy canvases
        // would look stale.
        const auto ids = SpacesService::spaceIDs(context_, display);
        // An empty list is a read that failed for now, not a display without Desktops.
        if (ids.empty()) return;
        live[display.uuid].insert(ids.begin(), ids.end());
    }

    const auto& observation = recovery.recoveryObservation;
    // While a recovery observation calls a display uncertain, its entries are left alone, unless
    // the recovery is being applied right now.
    const auto inDoubt = [&](const std::string& uuid) {
        return observation && observation->separate && !recovery.applyingRecovery && observation->uncertain.count(uuid);
    };
    // Null means the display isn't connected, which is different from a display that doesn't list
    // the Space.
    const auto listedBy = [&](const std::string& uuid) -> const std::set<SpaceId>* {
        const auto found = live.find(uuid);
        return found == live.end() ? nullptr : &found->second;
    };

    if (!live.empty()) {
        // Iterates over a copy because entries are erased on the way. Unlike canvases, order
        // sources are also dropped when their display is gone.
        for (const auto& [key, source] : std::map(prewarm.prewarmOrderSources)) {
            if (key.spaceID == 0 || inDoubt(key.displayUUID)) continue;
            if (const auto* spaces = listedBy(key.displayUUID); spaces && spaces->count(key.spaceID)) continue;
            clearPendingArrangement(key);
            prewarm.prewarmOrderSources.erase(key);
        }
    }

    // Merging and dropping shrink the table: walk a copy and re-check each entry.
    for (const auto& [key, canvas] : std::map(model.canvases)) {
        if (key.spaceID == 0 || inDoubt(key.displayUUID)) continue;
        // An earlier step may have removed this entry or put another canvas under the key, so both
        // the key and the pointer must still match.
        const auto current = model.canvases.find(key);
        if (current == model.canvases.end() || current->second != canvas) continue;
        if (const auto* spaces = listedBy(key.displayUUID)) {
            if (spaces->count(key.spaceID)) continue;
            const bool suspended = std::any_of(canvas->windows.begin(), canvas->windows.end(),
                                               [](const auto& window) { return window->nativeFullscreenSuspended; });
            // A canvas with a window suspended for native fullscreen is kept even though its Space
            // is unlisted; only its lanes are switched off.
            if (suspended) {
                canvas->disableLanes();
                continue;
            }
            const SpaceKey& gone = key;
            const bool listedElsewhere = std::any_of(live.begin(), live.end(), [&](const auto& entry) {
                return entry.first != gone.displayUUID && entry.second.count(gone.spaceID);
            });
            // Say display A lists Spaces 3 and 4 and the canvas is keyed to A and 7. With windows
            // and 7 listed nowhere, it stays as it is; if it is empty, or display B lists 7, it is
            // dropped.
            if (canvas->windows.empty() || listedElsewhere) dropStaleCanvas(key);
            continue;
        }
        // Reached only when the canvas's display is gone. It follows its Space to the first
        // display listing it, and stays put if none does.
        for (const auto& [uuid, spaces] : live) {
            if (!spaces.count(key.spaceID)) continue;
            moveCanvas(key, SpaceKey{uuid, key.spaceID});
            break;
        }
    }
}

// The key is taken by value, so it stays valid for the later erases even if the caller's key lived
// in the erased entry.
void WindowManager::eraseCanvas(SpaceKey key) {
    model.canvases.erase(key);
    refreshing.appHideViews.erase(key);
    refreshing.appHideRestores.erase(key);
}

void WindowManager::dropStaleCanvas(const SpaceKey& key) {
    const auto found = model.canvases.find(key);
    if (found == model.canvases.end()) return;
    // Holds the canvas alive past the erase, since the group check and the log still read it.
    const std::shared_ptr<Canvas> canvas = found->second;
    eraseCanvas(key);

    if (!canvas->groupOf.empty()) {
        WindowGroups::WindowSet present;
        for (const auto& window : canvas->windows) present.insert(window->windowID);
        // A departure is noted only if a group still has members among the canvas's windows and
        // the display can be found.
        if (!WindowGroups::liveMembers(canvas->groupOf, present).empty())
            if (const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID))
                noteGroupDeparture(*display);
    }
    context_.logger().log(LogLevel::info, "canvas: dropped stale " + shortUUID(key.displayUUID) +
                                              " space=" + std::to_string(key.spaceID) +
                                              " windows=" + std::to_string(canvas->windows.size()));
}

void WindowManager::moveCanvas(const SpaceKey& from, const SpaceKey& to) {
    const auto found = model.canvases.find(from);
    if (found == model.canvases.end()) return;
    const std::shared_ptr<Canvas> canvas = found->second;
    model.canvases.erase(found);

    // On a tie the view already there stays.
    if (const auto views = refreshing.appHideViews.find(from); views != refreshing.appHideViews.end()) {
        const auto moving = std::move(views->second);
        refreshing.appHideViews.erase(views);
        auto& target = refreshing.appHideViews[to];
        for (const auto& [pid, view] : moving) {
            const auto [at, inserted] = target.emplace(pid, view);
            // For an application with views under both keys the later capture wins: one captured
            // at 12 replaces one captured at 10.
            if (!inserted && view.capturedAt > at->second.capturedAt) at->second = view;
        }
    }
    if (const auto restore = refreshing.appHideRestores.find(from); restore != refreshing.appHideRestores.end()) {
        RefreshState::HideRestore moving = std::move(restore->second);
        refreshing.appHideRestores.erase(restore);
        if (const auto there = refreshing.appHideRestores.find(to); there != refreshing.appHideRestores.end()) {
            // Where both keys have a restore, the later view is kept but the process ids of both
            // are joined, so none is forgotten.
            if (moving.view.capturedAt > there->second.view.capturedAt) there->second.view = moving.view;
            there->second.pids.insert(moving.pids.begin(), moving.pids.end());
        } else {
            refreshing.appHideRestores.emplace(to, std::move(moving));
        }
    }

    const std::string prefix = shortUUID(from.displayUUID) + " space=" + std::to_string(from.spaceID);
    // Creates an empty slot when the key is new, so the test below covers both a missing canvas
    // and one without windows. In either case the moved canvas takes the slot.
    auto& slot = model.canvases[to];
    if (!slot || slot->windows.empty()) {
        // The canvas carries its own key, which must agree with the one it is stored under.
        canvas->key = to;
        slot = canvas;
        context_.logger().log(LogLevel::info, "canvas: re-keyed " + prefix + " to " + shortUUID(to.displayUUID));
        return;
    }
    const std::size_t movedIn = mergeCanvas(*canvas, *slot);
    context_.logger().log(LogLevel::info, "canvas: merged " + prefix + " into " + shortUUID(to.displayUUID) +
                                              " windows=" + std::to_string(movedIn));
}

}  // namespace kestrune
