/*
 * Changes strip heights by writing fractions into the canvas's laneHeight table, then packs and
 * applies the layout again so that the screen follows. The preset step and the full-height toggle
 * both start from activeStrip, which turns the desktop under the pointer into one strip and its
 * present height, and they do nothing when it yields none. laneSavedHeight remembers the height
 * the toggle can go back to, so a change to laneHeight has to consider that table too. Full height
 * for all strips works from a given desktop key instead of the pointer.
 */
#include "Kestrune/Lanes/LanePresets.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/LaneHeights.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

namespace kestrune {

namespace {

const char* presetDirectionName(WindowSizePresetCycler::Direction direction) {
    switch (direction) {
        case WindowSizePresetCycler::Direction::up: return "up";
        case WindowSizePresetCycler::Direction::down: return "down";
        case WindowSizePresetCycler::Direction::next: return "next";
    }
    // Reached for a direction value that no case names.
    return "next";
}

}  // namespace

// The fold runs before the strip tests, so they judge the canvas as the fold leaves it. The result
// shares ownership of the canvas, which keeps it alive while the caller writes to it.
std::optional<LanePresets::ActiveStrip> LanePresets::activeStrip() {
    const auto under = DisplayInfo::underPointer(manager_.context().displayModel());
    if (!under) return std::nullopt;
    const auto current = manager_.currentCanvas(*under);
    if (!current) return std::nullopt;
    const std::shared_ptr<Canvas> canvas = current->first;
    const DisplayInfo display = current->second;
    manager_.foldLanes(*canvas, display);
    // laneOrder also counts strips without windows. Three strips of which one holds windows pass
    // this test and are stopped by the occupied count further down.
    if (!canvas->lanesEnabled || canvas->laneOrder.size() <= 1) {
        manager_.notes.lastActionNote = "lanes inactive";
        return std::nullopt;
    }
    if (!manager_.lanesAvailable(display)) return std::nullopt;
    if (canvas->occupiedLanes().size() < 2) {
        manager_.notes.lastActionNote = "one visible lane; height unchanged";
        return std::nullopt;
    }
    const LaneID lane = canvas->activeLane();
    return ActiveStrip{canvas, display, lane, LaneHeights::height(*canvas, lane)};
}

// The order matters: packing comes first so that scrolling and revealing work with the changed
// heights, and applyLayout comes last so that it places windows with the final offsets.
void LanePresets::relayout(Canvas& canvas, const DisplayInfo& display) {
    ProcessContext& context = manager_.context();
    pack(canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    manager_.scrollToFocus(canvas, display);
    manager_.revealActiveLane(canvas, display);
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
}

bool LanePresets::cycle(WindowSizePresetCycler::Direction direction) {
    const auto active = activeStrip();
    if (!active) return false;
    const double target =
        WindowSizePresetCycler::targetFraction(active->height, manager_.settings().laneHeightPresets(), direction);
    // Leaving before the writes also keeps the saved height when the step goes nowhere.
    if (LaneHeights::same(target, active->height)) return false;
    Canvas& canvas = *active->canvas;
    canvas.laneHeight[active->lane] = target;
    // A height saved earlier would otherwise be handed to the next full-height toggle, although
    // the user has since chosen a preset.
    canvas.laneSavedHeight.erase(active->lane);
    relayout(canvas, active->display);
    manager_.context().logger().log(LogLevel::info, std::string("lanes: height preset ") +
                                                        presetDirectionName(direction) + " lane '" +
                                                        active->lane.raw + "' \u2192 " + logNumberText(target));
    return true;
}

bool LanePresets::toggleFullHeight() {
    const auto active = activeStrip();
    if (!active) return false;
    Canvas& canvas = *active->canvas;
    std::optional<double> saved;
    if (const auto found = canvas.laneSavedHeight.find(active->lane); found != canvas.laneSavedHeight.end())
        saved = found->second;
    const LaneLayout::HeightToggle toggle = LaneLayout::fullHeightToggle(active->height, saved);
    if (LaneHeights::same(toggle.fraction, active->height)) return false;
    canvas.laneHeight[active->lane] = toggle.fraction;
    // The rule's answer replaces the saved entry completely: a value is stored, and no value
    // removes the entry, so an old height can't linger.
    if (toggle.saved)
        canvas.laneSavedHeight[active->lane] = *toggle.saved;
    else
        canvas.laneSavedHeight.erase(active->lane);
    relayout(canvas, active->display);
    manager_.context().logger().log(LogLevel::info, "lanes: full height toggle lane '" + active->lane.raw +
                                                        "' \u2192 " + logNumberText(toggle.fraction));
    return true;
}

// Unlike activeStrip, this asks only that strips are enabled, so it also runs when a single strip
// holds windows.
bool LanePresets::makeStripFullHeight() {
    const auto under = DisplayInfo::underPointer(manager_.context().displayModel());
    if (!under) return false;
    const auto current = manager_.currentCanvas(*under);
    if (!current) return false;
    Canvas& canvas = *current->first;
    manager_.foldLanes(canvas, current->second);
    if (!canvas.lanesEnabled) {
        manager_.notes.lastActionNote = "lanes inactive";
        return false;
    }
    const LaneID lane = canvas.activeLane();
    if (manager_.setStripHeight(1.0, lane, canvas.key)) return true;
    // setStripHeight gives no reason when it returns false, so the table tells the cases apart. An
    // entry of 0.5 means something else refused, and no note is set here; an entry of 1.0, or
    // none, counts as already full.
    if (const auto height = canvas.laneHeight.find(lane); height != canvas.laneHeight.end() && height->second != 1.0)
        return false;
    manager_.notes.lastActionNote = "already full height";
    return false;
}

bool LanePresets::makeAllStripsFullHeight(const SpaceKey& key) {
    const auto located = manager_.laneContext(key, std::nullopt);
    if (!located) return false;
    // Asked for from the overview's own menus too: it closes either way.
    if (manager_.zoomOverviewActive()) manager_.exitZoom("All Strips full height");
    Canvas& canvas = *located->first;
    bool changed = false;
    for (const LaneID& lane : canvas.laneOrder) {
        // Strips without windows keep the height they have.
        if (canvas.laneMembers(lane).empty()) continue;
        const double height = LaneHeights::height(canvas, lane);
        if (height == 1.0) continue;
        // Only a height below full is worth returning to. Strips at 0.5, 1.0 and 1.5 all end at
        // 1.0, but only 0.5 is saved; the second is skipped.
        if (height < 1) canvas.laneSavedHeight[lane] = height;
        canvas.laneHeight[lane] = 1.0;
        changed = true;
    }
    if (!changed) {
        manager_.notes.lastActionNote = "already full height";
        return false;
    }
    relayout(canvas, located->second);
    manager_.context().logger().log(LogLevel::info, "lanes: all strips full height");
    return true;
}

}  // namespace kestrune
