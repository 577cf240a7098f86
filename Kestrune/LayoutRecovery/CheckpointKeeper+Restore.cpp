#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/Lanes/LaneHeights.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>

// The full restore puts the recorded strip and stack structure back while the
// windows the checkpoint does not know keep their strips, stacks and groups.
// Only the model changes; the caller packs and lays out.

namespace kestrune {

void CheckpointKeeper::restore(const LayoutRecovery::Canvas& recorded, Canvas& live,
                               const std::set<WindowNumber>& notSeated) {
    const LayoutRecovery::Canvas saved = restorable(recorded, live);
    std::vector<std::uint32_t> savedIDs;
    for (const auto& window : saved.windows) savedIDs.push_back(window.id);
    const std::set<std::uint32_t> savedSet(savedIDs.begin(), savedIDs.end());

    const auto source = manager_.prewarm.prewarmOrderSources.find(live.key);
    const bool automatic = source != manager_.prewarm.prewarmOrderSources.end() &&
                           source->second == StripPlacement::FirstVisitOrderSource::automatic;
    std::vector<std::uint32_t> target = savedIDs;
    if (!automatic)
        if (const auto pending = manager_.refreshing.pendingArrangement.find(live.key);
            pending != manager_.refreshing.pendingArrangement.end())
            target = pending->second;

    struct Extra {
        std::uint32_t id = 0;
        std::optional<LaneID> lane;
        std::optional<StackID> stack;
        std::optional<double> fraction;
        std::optional<GroupID> group;
    };
    std::vector<Extra> extras;
    for (const auto& window : live.windows) {
        if (savedSet.contains(window->windowID)) continue;
        Extra extra{window->windowID, {}, {}, {}, {}};
        if (const auto lane = live.laneOf.find(extra.id); lane != live.laneOf.end()) extra.lane = lane->second;
        if (const auto stack = live.stackOf.find(extra.id); stack != live.stackOf.end()) extra.stack = stack->second;
        if (const auto fraction = live.stackFraction.find(extra.id); fraction != live.stackFraction.end())
            extra.fraction = fraction->second;
        if (const auto group = live.groupOf.find(extra.id); group != live.groupOf.end()) extra.group = group->second;
        extras.push_back(std::move(extra));
    }
    struct StripLook {
        std::optional<std::string> name;
        std::optional<CenteringMode> centering;
        std::optional<double> height;
    };
    std::map<LaneID, StripLook> looks;
    for (const LaneID& lane : live.laneOrder) {
        if (looks.contains(lane)) continue;
        StripLook look;
        if (const auto name = live.laneNames.find(lane); name != live.laneNames.end()) look.name = name->second;
        if (const auto mode = live.laneCentering.find(lane); mode != live.laneCentering.end())
            look.centering = mode->second;
        if (const auto height = live.laneHeight.find(lane); height != live.laneHeight.end()) look.height = height->second;
        looks.emplace(lane, look);
    }

    live.windows = StripReorder::applyOrder(
        live.windows, [](const Canvas::WindowRef& window) { return window->windowID; },
        [&](const Canvas::WindowRef& window) { return savedSet.contains(window->windowID); }, target);

    live.lanesEnabled = saved.lanesEnabled;
    live.laneOrder.clear();
    for (const auto& strip : saved.board.lanes) live.laneOrder.emplace_back(strip.id);
    live.laneOf.clear();
    live.laneNames.clear();
    live.laneScroll.clear();
    live.laneCentering.clear();
    live.stackOf.clear();
    live.stackFraction.clear();
    live.stackScroll.clear();

    for (const auto& strip : saved.board.lanes) {
        const LaneID lane(strip.id);
        if (strip.name) live.laneNames[lane] = *strip.name;
        live.laneScroll[lane] = strip.scrollOffset;
        if (const auto mode = strip.centeringMode ? parseCenteringMode(*strip.centeringMode) : std::nullopt)
            live.laneCentering[lane] = *mode;
        live.laneHeight[lane] = strip.heightFraction.value_or(1.0);
        for (std::uint32_t id : strip.windowIDs) live.laneOf[id] = lane;
        if (!strip.stacks) continue;
        for (const auto& stack : *strip.stacks) {
            const StackID id(stack.id);
            live.stackScroll[id] = stack.scrollOffset;
            for (std::size_t k = 0; k < stack.windowIDs.size(); ++k) {
                const std::uint32_t member = stack.windowIDs[k];
                live.stackOf[member] = id;
                if (const auto fraction = stack.fraction(static_cast<std::int64_t>(k)))
                    live.stackFraction[member] = *fraction;
            }
        }
    }
    for (const Extra& extra : extras) {
        if (!extra.lane) continue;
        live.laneOf[extra.id] = *extra.lane;
        if (std::find(live.laneOrder.begin(), live.laneOrder.end(), *extra.lane) != live.laneOrder.end()) continue;
        const auto look = looks.find(*extra.lane);
        if (look == looks.end()) continue;
        live.laneOrder.push_back(*extra.lane);
        if (look->second.name) live.laneNames[*extra.lane] = *look->second.name;
        else live.laneNames.erase(*extra.lane);
        if (look->second.centering) live.laneCentering[*extra.lane] = *look->second.centering;
        else live.laneCentering.erase(*extra.lane);
        if (look->second.height) live.laneHeight[*extra.lane] = *look->second.height;
        else live.laneHeight.erase(*extra.lane);
    }
    for (const Extra& extra : extras) {
        if (!extra.stack) continue;
        live.stackOf[extra.id] = *extra.stack;
        if (extra.fraction) live.stackFraction[extra.id] = *extra.fraction;
        else live.stackFraction.erase(extra.id);
    }

    // A saved height is what a full-height strip returns to. The checkpoint's
    // edits write a strip's height and not its saved height, so a strip made
    // shorter again while it was frozen can record both: such a strip takes
    // its height alone, or its next full-height toggle would return nowhere.
    live.laneSavedHeight.clear();
    for (const auto& [lane, height] : saved.laneSavedHeight)
        if (const LaneID id(lane); LaneHeights::height(live, id) >= 1) live.laneSavedHeight[id] = height;
    live.laneSelected.clear();
    for (const auto& [lane, window] : saved.laneSelected) live.laneSelected[LaneID(lane)] = window;
    live.stackWidth.clear();
    for (const auto& [stack, width] : saved.stackWidth) live.stackWidth[StackID(stack)] = width;
    live.stackSavedFraction = saved.stackSavedFraction;
    live.stackSelected.clear();
    for (const auto& [stack, window] : saved.stackSelected) live.stackSelected[StackID(stack)] = window;
    live.groupOf.clear();
    for (const auto& [window, group] : saved.groups) live.groupOf[window] = GroupID(group);
    for (const Extra& extra : extras)
        if (extra.group) live.groupOf[extra.id] = *extra.group;

    // With strips on, the setter would write the strip active now, which the
    // saved active strip replaces below: the offset belongs to the saved one.
    if (!live.lanesEnabled) live.setScrollOffset(saved.scrollOffset);
    else if (saved.activeLane) live.laneScroll[LaneID(*saved.activeLane)] = saved.scrollOffset;
    live.verticalOffset = saved.verticalOffset;

    // A window the checkpoint still records may have closed while it was
    // frozen: only the windows the strip holds can be selected.
    live.selection = StripSelection();
    for (std::uint32_t id : saved.selected)
        if (live.containsWindow(id)) live.selection.toggle(id);

    if (saved.activeLane) {
        const LaneID active(*saved.activeLane);
        if (const auto selected = saved.laneSelected.find(*saved.activeLane); selected != saved.laneSelected.end()) {
            const auto tiled = live.tiledWindows();
            const auto at = std::find_if(tiled.begin(), tiled.end(),
                                         [&](const auto& window) { return window->windowID == selected->second; });
            if (at != tiled.end()) {
                live.focusedIndex = at - tiled.begin();
                live.recordFocusSelection();
            }
        }
        live.storedActiveLane = active;
    }
    if (automatic) manager_.clearPendingArrangement(live.key);
    live.recoveryMetadataRestored = true;
    live.recoverySeatedWindows.clear();
    for (const auto& window : live.windows)
        if (savedSet.contains(window->windowID) && (window->isTiled() || window->nativeFullscreenSuspended) &&
            !notSeated.contains(window->windowID))
            live.recoverySeatedWindows.insert(window->windowID);
    manager_.refreshing.pendingLaneBoards.erase(live.key);
    manager_.refreshing.pendingNativeStackRestoreSince.erase(live.key);
}

// The checkpoint's strip selection follows edits alone, so a window focused
// since the last one (a new window, a click, an activation) is not in it: a
// restore in the running session would hand the strip's focus back to the
// older window while the keyboard's stays on the newer one.
void CheckpointKeeper::keepSystemFocus(Canvas& live) {
    const auto& system = manager_.focus.lastObservedSystemFocus;
    if (!system) return;
    const auto tiled = live.tiledWindows();
    const auto at = std::find_if(tiled.begin(), tiled.end(),
                                 [&](const auto& window) { return window->windowID == system->windowID; });
    if (at == tiled.end() || live.focusedIndex == at - tiled.begin()) return;
    live.focusedIndex = at - tiled.begin();
    live.recordFocusSelection();
    live.storedActiveLane = live.activeLane();
}

}  // namespace kestrune
