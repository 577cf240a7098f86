/*
 * Puts late windows back into a canvas that is already in use. It picks the confirmed windows not
 * seated before, restores their strips, then stacks, then groups, and last merges the window order
 * and keeps the focus. Stacks depend on the strip assignments made just before them. The canvas's
 * set of seated windows carries over between calls, so each window is seated once and later user
 * changes to it stand.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>

// Windows that come back after the full restore go to their saved strip,
// stack, group and place in the order; what the user changed since stays.

namespace kestrune {

void CheckpointKeeper::seat(const LayoutRecovery::Canvas& recorded, Canvas& live,
                            const std::set<WindowNumber>& confirmed, const std::map<WindowNumber, bool>& visibility) {
    const LayoutRecovery::Canvas saved = restorable(recorded, live);
    std::vector<std::uint32_t> savedIDs;
    for (const auto& window : saved.windows) savedIDs.push_back(window.id);
    const std::set<std::uint32_t> savedSet(savedIDs.begin(), savedIDs.end());
    std::set<WindowNumber> returning;
    // A window returns only if it is confirmed, still restorable and not seated yet. With none,
    // the canvas is left as it is.
    for (WindowNumber id : confirmed)
        if (!live.recoverySeatedWindows.contains(id) && savedSet.contains(id)) returning.insert(id);
    if (returning.empty()) return;

    if (!live.lanesEnabled) live.setScrollOffset(saved.scrollOffset);
    std::map<WindowNumber, const ManagedWindow*> onCanvas;
    for (const auto& window : live.windows) onCanvas.emplace(window->windowID, window.get());
    const auto visible = [&](WindowNumber id, const ManagedWindow& window) {
        // The caller's visibility flag wins over the window's own minimized and hidden state,
        // which is used only when no flag was given.
        if (const auto flag = visibility.find(id); flag != visibility.end()) return flag->second;
        return !window.minimized && !window.hiddenByApp;
    };

    for (auto strip = saved.board.lanes.begin(); strip != saved.board.lanes.end(); ++strip) {
        if (strip->windowIDs.empty()) continue;
        const LaneID lane(strip->id);
        bool any = false;
        for (std::uint32_t id : strip->windowIDs) {
            if (!returning.contains(id)) continue;
            any = true;
            live.laneOf[id] = lane;
            // A strip that is already live keeps its name, height, centering and place. Only one
            // missing from the order gets these from the record below.
            if (std::find(live.laneOrder.begin(), live.laneOrder.end(), lane) != live.laneOrder.end()) continue;
            // Just before the first later saved strip that is present.
            auto at = live.laneOrder.end();
            for (auto later = std::next(strip); later != saved.board.lanes.end() && at == live.laneOrder.end(); ++later)
                at = std::find(live.laneOrder.begin(), live.laneOrder.end(), LaneID(later->id));
            // With A, B and C saved and A and C live, B goes before C. With only A live, no later
            // strip is found and B goes to the end.
            live.laneOrder.insert(at, lane);
            live.laneScroll[lane] = strip->scrollOffset;
            if (const auto selected = saved.laneSelected.find(strip->id); selected != saved.laneSelected.end())
                live.laneSelected[lane] = selected->second;
            else
                live.laneSelected.erase(lane);
            // As the restore does: a saved height only beside a full height.
            if (const auto height = saved.laneSavedHeight.find(strip->id);
                height != saved.laneSavedHeight.end() && strip->heightFraction.value_or(1.0) >= 1)
                live.laneSavedHeight[lane] = height->second;
            else
                live.laneSavedHeight.erase(lane);
            if (strip->name) live.laneNames[lane] = *strip->name;
            else live.laneNames.erase(lane);
            if (const auto mode = strip->centeringMode ? parseCenteringMode(*strip->centeringMode) : std::nullopt)
                live.laneCentering[lane] = *mode;
            else
                live.laneCentering.erase(lane);
            // A strip recorded without a height gets the full height, 1.0.
            live.laneHeight[lane] = strip->heightFraction.value_or(1.0);
        }
        if (!any) continue;
        live.laneScroll[lane] = strip->scrollOffset;
        // The saved selection comes back to a live strip only together with the selected window
        // itself. Otherwise the current selection stays.
        if (const auto selected = saved.laneSelected.find(strip->id);
            selected != saved.laneSelected.end() && returning.contains(selected->second))
            live.laneSelected[lane] = selected->second;
        if (!strip->stacks) continue;
        for (const auto& stack : *strip->stacks) {
            // A stack none of whose windows return now is left as the user has it.
            if (std::none_of(stack.windowIDs.begin(), stack.windowIDs.end(),
                             [&](std::uint32_t id) { return returning.contains(id); }))
                continue;
            const StackID id(stack.id);
            for (std::size_t k = 0; k < stack.windowIDs.size(); ++k) {
                const std::uint32_t member = stack.windowIDs[k];
                const auto memberLane = live.laneOf.find(member);
                // A member that has since moved to another strip is not pulled back. Returning
                // members pass, because their strip was assigned above.
                if (memberLane == live.laneOf.end() || memberLane->second != lane) continue;
                const auto stackEntry = live.stackOf.find(member);
                const bool back = returning.contains(member);
                if (!back && stackEntry != live.stackOf.end() && stackEntry->second != id) continue;
                const auto window = onCanvas.find(member);
                if (window == onCanvas.end()) continue;
                const ManagedWindow& managed = *window->second;
                // Floating and invisible windows take no place in a stack. A window suspended by
                // native fullscreen is exempt and keeps its membership.
                if (!managed.nativeFullscreenSuspended && (managed.isFloating() || !visible(member, managed))) continue;
                // A member the user put into another stack since stays there.
                if (!back && stackEntry != live.stackOf.end()) continue;
                live.stackOf[member] = id;
                // The index is the place in the recorded stack, so skipped members do not shift
                // the shares: in a stack of 7, 8 and 9 without 8, window 9 still reads the
                // fraction at index 2. A missing value erases the live one, so no share from
                // another stack stays behind.
                if (const auto fraction = stack.fraction(static_cast<std::int64_t>(k)))
                    live.stackFraction[member] = *fraction;
                else
                    live.stackFraction.erase(member);
                if (const auto share = saved.stackSavedFraction.find(member); share != saved.stackSavedFraction.end())
                    live.stackSavedFraction[member] = share->second;
                else
                    live.stackSavedFraction.erase(member);
            }
            // Width and selection only fill gaps: values the live stack already has are newer than
            // the record.
            if (!live.stackWidth.contains(id))
                if (const auto width = saved.stackWidth.find(stack.id); width != saved.stackWidth.end())
                    live.stackWidth[id] = width->second;
            if (!live.stackSelected.contains(id))
                if (const auto selected = saved.stackSelected.find(stack.id); selected != saved.stackSelected.end())
                    live.stackSelected[id] = selected->second;
        }
    }
    for (WindowNumber id : returning) {
        // A returning window recorded without a group loses the one it has now, so it matches the
        // record.
        if (const auto group = saved.groups.find(id); group != saved.groups.end()) live.groupOf[id] = GroupID(group->second);
        else live.groupOf.erase(id);
    }

    // A window whose placement was tried already counts as present in the merge.
    std::set<std::uint32_t> inactive;
    // Pending windows count as inactive only while they are neither seated, returning nor tried.
    // Invisible windows join them in the loop below.
    for (std::uint32_t id : checkpoint().pendingWindows)
        if (!live.recoverySeatedWindows.contains(id) && !returning.contains(id) &&
            !manager_.recovery.recoveryPlacements.contains(id))
            inactive.insert(id);
    std::set<std::uint32_t> floating;
    std::vector<std::uint32_t> liveIDs;
    for (const auto& window : live.windows) {
        liveIDs.push_back(window->windowID);
        if (!visible(window->windowID, *window)) inactive.insert(window->windowID);
        if (window->isFloating()) floating.insert(window->windowID);
    }
    const auto order = LayoutRecovery::mergeReturningOrder(savedIDs, liveIDs, returning, floating, inactive);
    // The focus is an index into the tiled windows: the window the user has
    // focused keeps it when the windows around it move.
    const Canvas::WindowRef focused = live.focusedWindow();
    // The predicate accepts every window, so the merged order applies to the whole canvas and not
    // just to the returning windows.
    live.windows = StripReorder::applyOrder(
        live.windows, [](const Canvas::WindowRef& window) { return window->windowID; },
        [](const Canvas::WindowRef&) { return true; }, order);
    if (focused) {
        const auto tiled = live.tiledWindows();
        // If the focused window is no longer tiled, the index stays as it was.
        if (const auto at = std::find(tiled.begin(), tiled.end(), focused); at != tiled.end())
            live.focusedIndex = at - tiled.begin();
    }
    // Marking them seated makes the next call skip them, so it does not undo what the user changes
    // from here on.
    live.recoverySeatedWindows.insert(returning.begin(), returning.end());
}

}  // namespace kestrune
